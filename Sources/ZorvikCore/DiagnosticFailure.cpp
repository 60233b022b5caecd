#include "DiagnosticFailure.h"

#include "CancellationError.h"
#include "FileError.h"
#include "Json.h"

#include <cerrno>
#include <system_error>

namespace zorvik {

namespace {
const char* const kKindNames[DiagnosticFailure::kKindCount] = {
    "cancelled", "network",  "timeout",         "http",          "permission", "validation",
    "storage",   "keychain", "invalidResponse", "configuration", "unknown",
};
}

QString DiagnosticFailure::kindRawValue(Kind kind) { return QString::fromLatin1(kKindNames[int(kind)]); }

std::optional<DiagnosticFailure::Kind> DiagnosticFailure::kindFromRawValue(const QString& text)
{
    for (int i = 0; i < kKindCount; ++i)
        if (text == QLatin1String(kKindNames[i]))
            return Kind(i);
    return std::nullopt;
}

QJsonObject DiagnosticFailure::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("kind"), kindRawValue(kind));
    Json::putOptional(object, QStringLiteral("code"), code);
    return object;
}

DiagnosticFailure DiagnosticFailure::fromJson(const QJsonObject& object)
{
    const Kind kind = Json::requireEnum<Kind>(object, QStringLiteral("kind"), kindFromRawValue);
    return DiagnosticFailure(kind, Json::optionalInt(object, QStringLiteral("code")));
}

DiagnosticFailure DiagnosticFailure::store(StoreCase storeCase, int code)
{
    switch (storeCase) {
    case StoreCase::fileSystem:
    case StoreCase::database:
        return DiagnosticFailure(Kind::storage, qint64(code));
    case StoreCase::unsupportedSchema:
    case StoreCase::readOnly:
        return DiagnosticFailure(Kind::storage);
    case StoreCase::invalidLocation:
    case StoreCase::invalidDate:
    case StoreCase::invalidPayload:
    case StoreCase::invalidCursor:
        return DiagnosticFailure(Kind::validation);
    }
    return DiagnosticFailure(Kind::unknown);
}

DiagnosticFailure DiagnosticFailure::posix(int errorNumber)
{
    switch (errorNumber) {
    case EPERM:
    case EACCES:
        return DiagnosticFailure(Kind::permission, errorNumber);
    case ETIMEDOUT:
        return DiagnosticFailure(Kind::timeout, errorNumber);
    case ECANCELED:
        return DiagnosticFailure(Kind::cancelled, errorNumber);
    default:
        return DiagnosticFailure(Kind::storage, errorNumber);
    }
}

DiagnosticFailure DiagnosticFailure::network(int networkError)
{
    if (networkError == kNetworkOperationCanceled)
        return DiagnosticFailure(Kind::cancelled, networkError);
    if (networkError == kNetworkTimeoutError)
        return DiagnosticFailure(Kind::timeout, networkError);
    return DiagnosticFailure(Kind::network, networkError);
}

DiagnosticFailure DiagnosticFailure::keychain(qint64 status) { return DiagnosticFailure(Kind::keychain, status); }

DiagnosticFailure DiagnosticFailure::classify(const std::exception& error)
{
    if (dynamic_cast<const CancellationError*>(&error))
        return DiagnosticFailure(Kind::cancelled);
    if (const auto* known = dynamic_cast<const DiagnosticClassifiable*>(&error))
        return known->diagnosticFailure();
    if (const auto* file = dynamic_cast<const FileError*>(&error))
        return posix(file->code());
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_category& category = system->code().category();
        if (category == std::generic_category() || category == std::system_category())
            return posix(system->code().value());
    }
    return DiagnosticFailure(Kind::unknown);
}

DiagnosticFailure DiagnosticFailure::classify(std::exception_ptr error)
{
    if (!error)
        return DiagnosticFailure(Kind::unknown);
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& known) {
        return classify(known);
    } catch (...) {
        return DiagnosticFailure(Kind::unknown);
    }
}

} // namespace zorvik
