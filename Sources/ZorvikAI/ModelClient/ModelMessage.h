#pragma once

#include "ModelToolCall.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// One chat-completions message.
struct ModelMessage {
    enum class Role { system, user, assistant, tool };

    Role role = Role::user;
    /// Absent only on an assistant message that carries tool calls alone.
    std::optional<QString> content;
    /// The calls of an assistant message.
    QList<ModelToolCall> toolCalls;
    /// The call a tool message answers.
    QString toolCallID;

    static ModelMessage system(const QString& text) { return { Role::system, text, {}, {} }; }
    static ModelMessage user(const QString& text) { return { Role::user, text, {}, {} }; }

    /// The wire form: {"role", "content"} plus "tool_calls" or "tool_call_id".
    QJsonObject toJson() const;
    /// The same as compact JSON with its keys in ascending order, appended to `out`.
    void appendJson(QByteArray& out) const;
};

} // namespace zorvik
