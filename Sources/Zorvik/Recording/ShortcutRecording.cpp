#include "ShortcutRecording.h"

namespace zorvik {

ShortcutRecording::ShortcutRecording()
{
    for (ShortcutModifier modifier : ShortcutModifiers::allCases)
        m_pairs.append(ModifierPairDetector { modifier, true });
}

std::optional<ShortcutRecording::Outcome> ShortcutRecording::keyDown(std::uint16_t keyCode, std::uint64_t flags,
                                                                     bool isRepeat) const
{
    if (isRepeat || KeyCombination::modifierKeyCodes().contains(keyCode))
        return std::nullopt;
    std::uint64_t reduced = 0;
    for (ShortcutModifier modifier : ShortcutModifiers::allCases)
        reduced |= flags & ShortcutModifiers::eventFlag(modifier);
    if (keyCode == 53 && reduced == 0)
        return Outcome(Cancelled {});
    const KeyCombination combination = KeyCombination::fromFlags(keyCode, reduced);
    if (combination.contains(ShortcutModifier::command) || combination.contains(ShortcutModifier::control))
        return Outcome(AppshotShortcut::keys(combination));
    return Outcome(AppshotShortcutProblem(AppshotShortcutProblem::typesText));
}

std::optional<ShortcutRecording::Outcome> ShortcutRecording::flagsChanged(std::uint64_t flags)
{
    std::optional<Outcome> outcome;
    for (ModifierPairDetector& detector : m_pairs) {
        if (detector.feed(flags))
            outcome = Outcome(AppshotShortcut::modifierPair(detector.modifier));
    }
    return outcome;
}

} // namespace zorvik
