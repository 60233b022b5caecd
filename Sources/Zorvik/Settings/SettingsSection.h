#pragma once

#include <QString>

namespace zorvik {

/// The sections of the settings page.
enum class SettingsSection {
    main,
    capture,
    agent,
    diagnostics,
};

/// The section's title in the panel header, localized.
QString settingsSectionTitle(SettingsSection section);

} // namespace zorvik
