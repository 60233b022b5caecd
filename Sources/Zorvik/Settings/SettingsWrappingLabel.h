#pragma once

#include <QColor>
#include <QLabel>

namespace zorvik {

/// A wrapping 12 px text of the settings pages that is exactly as tall as its
/// lines at the width it gets (height for width).
class SettingsWrappingLabel : public QLabel {
    Q_OBJECT
public:
    SettingsWrappingLabel(const QString& text, const QColor& color, bool selectable = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace zorvik
