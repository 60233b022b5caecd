#include "ShortcutModifier.h"

namespace zorvik::ShortcutModifiers {

namespace {
struct ModifierConstants {
    const char* rawValue;
    const char* keycap;
    std::uint64_t eventFlag;
    std::uint32_t carbonMask;
    std::uint64_t leftKeyBit;
    std::uint64_t rightKeyBit;
    std::uint64_t blockingFlags;
};

const ModifierConstants& constants(ShortcutModifier modifier)
{
    static const ModifierConstants table[] = {
        { "control", "Super", 0x40000, 4096, 0x1, 0x2000, 0x9A0000 },
        { "option", "Alt", 0x80000, 2048, 0x20, 0x40, 0x960000 },
        { "shift", "Shift", 0x20000, 512, 0x2, 0x4, 0x9C0000 },
        { "command", "Ctrl", 0x100000, 256, 0x8, 0x10, 0x8E0000 },
    };
    return table[static_cast<int>(modifier)];
}
} // namespace

QString rawValue(ShortcutModifier modifier) { return QString::fromLatin1(constants(modifier).rawValue); }

std::optional<ShortcutModifier> fromRawValue(const QString& rawValue)
{
    for (ShortcutModifier modifier : allCases) {
        if (rawValue == QLatin1String(constants(modifier).rawValue))
            return modifier;
    }
    return std::nullopt;
}

QString keycap(ShortcutModifier modifier) { return QString::fromLatin1(constants(modifier).keycap); }
std::uint64_t eventFlag(ShortcutModifier modifier) { return constants(modifier).eventFlag; }
std::uint32_t carbonMask(ShortcutModifier modifier) { return constants(modifier).carbonMask; }
std::uint64_t leftKeyBit(ShortcutModifier modifier) { return constants(modifier).leftKeyBit; }
std::uint64_t rightKeyBit(ShortcutModifier modifier) { return constants(modifier).rightKeyBit; }
std::uint64_t blockingFlags(ShortcutModifier modifier) { return constants(modifier).blockingFlags; }

} // namespace zorvik::ShortcutModifiers
