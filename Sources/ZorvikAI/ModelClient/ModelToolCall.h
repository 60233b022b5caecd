#pragma once

#include <QString>

namespace zorvik {

/// One tool call the model asked for: the endpoint's call id, the tool name
/// and the arguments exactly as sent (normally a JSON object as text).
struct ModelToolCall {
    QString id;
    QString name;
    QString arguments;

    friend bool operator==(const ModelToolCall&, const ModelToolCall&) = default;
};

} // namespace zorvik
