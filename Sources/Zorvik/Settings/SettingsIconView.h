#pragma once

#include <QColor>
#include <QWidget>

namespace zorvik {

/// The 28 x 28 badge before a settings row's title: the symbol at 14 px on a
/// rounded square of the tint at 10 % opacity. Not an accessibility element.
class SettingsIconView : public QWidget {
    Q_OBJECT
public:
    SettingsIconView(const QString& icon, const QColor& tint, QWidget* parent = nullptr);
    static constexpr int side = 28;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint;
};

} // namespace zorvik
