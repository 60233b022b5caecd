#pragma once

#include "FakeModelServer.h"
#include "ModelClient/ChatModel.h"
#include "ModelClient/OpenAICompatibleProvider.h"

#include <QJsonDocument>

#include <exception>
#include <optional>

namespace zorvik {

inline const QString kTestKey = QStringLiteral("sk-test-3f9a1c0b7e2d");

inline ChatModel chatModelFor(const FakeModelServer& server, const QString& model = QStringLiteral("test-model"))
{
    return OpenAICompatibleProvider(QStringLiteral("zorvik"), server.baseURL(), kTestKey, true).chatModel(model);
}

/// The error `body` throws, or none.
template <typename Body>
std::exception_ptr failureOf(Body&& body)
{
    try {
        body();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

/// The error as an `E`, or none when it is another type.
template <typename E>
std::optional<E> errorAs(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const E& typed) {
        return typed;
    } catch (...) {
        return std::nullopt;
    }
}

inline QJsonObject parsedObject(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

} // namespace zorvik
