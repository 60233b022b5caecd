#include "SettingsPickerStyle.h"

#include "Theme.h"

#include <QComboBox>

namespace zorvik {

void applySettingsPickerStyle(QComboBox& picker)
{
    picker.setFont(Theme::font(12));
    picker.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker.setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: 0.5px solid %3;"
                                        " border-radius: 6px; padding: 2px 8px; min-height: 18px; }"
                                        "QComboBox:disabled { color: %4; }"
                                        "QComboBox::drop-down { border: none; width: 16px; }"
                                        // The list is a window of its own: its surface must be opaque.
                                        "QComboBox QAbstractItemView { background: %5; color: %2;"
                                        " border: 1px solid %7; outline: none;"
                                        " selection-background-color: %6; selection-color: %2; }")
                             .arg(Theme::Surface::input().name(QColor::HexArgb), Theme::text().name(QColor::HexArgb),
                                  Theme::border().name(QColor::HexArgb), Theme::muted().name(QColor::HexArgb),
                                  Theme::opaque(Theme::Surface::input()).name(QColor::HexRgb),
                                  Theme::opaque(Theme::Surface::selected()).name(QColor::HexRgb),
                                  Theme::opaque(Theme::Border::selected()).name(QColor::HexRgb)));
}

} // namespace zorvik
