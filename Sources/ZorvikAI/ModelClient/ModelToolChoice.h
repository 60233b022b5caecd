#pragma once

#include <QString>

namespace zorvik {

/// The chat-completions `tool_choice` of one step: leave it to the model,
/// insist on at least one tool call, or forbid tools.
enum class ModelToolChoice {
    automatic,
    required,
    none,
};

/// "auto", "required" or "none", as the endpoint expects it.
inline QString wireValue(ModelToolChoice choice)
{
    switch (choice) {
    case ModelToolChoice::required:
        return QStringLiteral("required");
    case ModelToolChoice::none:
        return QStringLiteral("none");
    case ModelToolChoice::automatic:
        break;
    }
    return QStringLiteral("auto");
}

} // namespace zorvik
