#pragma once

#include "AppshotShortcut.h"
#include "AppshotShortcutProblem.h"
#include "ModifierPairDetector.h"

#include <QList>

#include <optional>
#include <variant>

namespace zorvik {

/// Turns the key events of one recording into a new shortcut, a refusal or a cancellation.
class ShortcutRecording {
public:
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    using Outcome = std::variant<AppshotShortcut, AppshotShortcutProblem, Cancelled>;

    ShortcutRecording();

    /// A key press: repeats and modifier keys give nothing; Escape alone cancels.
    std::optional<Outcome> keyDown(std::uint16_t keyCode, std::uint64_t flags, bool isRepeat) const;
    /// A modifier change: both keys of one modifier record that pair.
    std::optional<Outcome> flagsChanged(std::uint64_t flags);

private:
    QList<ModifierPairDetector> m_pairs;
};

} // namespace zorvik
