#include "SettingsSection.h"

#include "L10n.h"

namespace zorvik {

QString settingsSectionTitle(SettingsSection section)
{
    switch (section) {
    case SettingsSection::main: return L10n::tr("Settings");
    case SettingsSection::capture: return L10n::tr("Recording scope");
    case SettingsSection::agent: return L10n::tr("Connect your agent");
    case SettingsSection::diagnostics: return L10n::tr("Diagnostics");
    }
    return QString();
}

} // namespace zorvik
