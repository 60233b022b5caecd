#pragma once

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace zorvik {

class SettingsRow;

/// A whole settings row that acts as one button: a click on its icon, title,
/// subtitle or chevron calls the handler. Drawn at 45 % opacity when disabled.
/// Its accessible name is the title and its description the subtitle.
class SettingsNavigationRow : public QAbstractButton {
    Q_OBJECT
public:
    SettingsNavigationRow(const QString& title, const QString& icon, const QColor& tint,
                          const std::optional<QString>& subtitle, bool enabled, std::function<void()> handler,
                          const QString& chevron = QStringLiteral("chevron.right"), QWidget* parent = nullptr);

    SettingsRow* row() const { return m_row; }
    /// The opacity the row is drawn at.
    qreal rowOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateOpacity();

    std::function<void()> m_handler;
    SettingsRow* m_row = nullptr;
};

} // namespace zorvik
