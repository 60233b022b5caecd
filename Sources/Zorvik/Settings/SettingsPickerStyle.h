#pragma once

class QComboBox;

namespace zorvik {

/// The look of the settings pop-ups: small, 12 px, on the input surface.
void applySettingsPickerStyle(QComboBox& picker);

} // namespace zorvik
