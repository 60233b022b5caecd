#include "SettingsSection.h"

#include "L10n.h"

namespace zorvik {

QString settingsSectionTitle(SettingsSection section)
{
    switch (section) {
    case SettingsSection::main: return L10n::tr(QStringLiteral("Settings"));
    case SettingsSection::capture: return L10n::tr(QStringLiteral("Recording scope"));
    case SettingsSection::agent: return L10n::tr(QStringLiteral("Connect your agent"));
    case SettingsSection::diagnostics: return L10n::tr(QStringLiteral("Diagnostics"));
    }
    return QString();
}

} // namespace zorvik
