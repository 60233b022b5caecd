#pragma once

#include <QJsonValue>
#include <QString>

namespace zorvik {

/// What one tool call gave back to the model. `isError` is set when the call
/// never reached the tool (unknown name, arguments that do not decode) or the
/// tool threw; `content` is then the error text sent in place of a result.
struct ModelToolResult {
    QString callID;
    QString toolName;
    /// The tool's output (undefined for an error).
    QJsonValue output;
    bool isError = false;
    /// The text of the tool message: the output as compact JSON (a string
    /// output as it stands), or the error text.
    QString content;
};

} // namespace zorvik
