#pragma once

#include <QColor>
#include <QLabel>

namespace zorvik {

/// A wrapping 12 px text of the settings pages that is exactly as tall as its
/// lines at the width it gets, and lays its page out again when that changes.
class SettingsWrappingLabel : public QLabel {
    Q_OBJECT
public:
    SettingsWrappingLabel(const QString& text, const QColor& color, bool selectable = false, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
};

} // namespace zorvik
