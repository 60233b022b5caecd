#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// One MCP tool result (CallToolResult): content items, optional structured
/// content and the error flag.
struct MCPToolResult {
    struct Content {
        enum class Type { text, image };
        Type type = Type::text;
        /// The text of a text item.
        QString text;
        /// The bytes and mime type of an image item (sent as Base64).
        QByteArray data;
        QString mimeType;
    };

    QList<Content> content;
    std::optional<QJsonObject> structuredContent;
    bool isError = false;

    /// A success: one text item with `json` and the same JSON as structured content.
    static MCPToolResult success(const QByteArray& json);
    /// A failure: one text item with the message, no structured content.
    static MCPToolResult failure(const QString& message);

    /// The result's text item (the last one), or an empty text.
    QString text() const;

    /// The result object of a tools/call response.
    QJsonObject toJson() const;
};

} // namespace zorvik
