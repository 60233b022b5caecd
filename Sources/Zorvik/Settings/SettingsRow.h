#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;

namespace zorvik {

class ElidedLabel;

/// One row of a settings card: icon badge, a title with an optional wrapping
/// subtitle, and an accessory at the trailing edge. At least 40 px high; a
/// subtitle that wraps makes it taller, keeping 6 px above and below the text.
/// Texts are shown as given (already localized).
class SettingsRow : public QWidget {
    Q_OBJECT
public:
    SettingsRow(const QString& title, const QString& icon, const QColor& tint, const std::optional<QString>& subtitle,
                QWidget* accessory, const QColor& subtitleColor, QWidget* parent = nullptr);

    static constexpr int minimumRowHeight = 40;

    ElidedLabel* titleLabel() const { return m_title; }
    /// Null without a subtitle.
    QLabel* subtitleLabel() const { return m_subtitle; }
    QWidget* accessory() const { return m_accessory; }

private:
    ElidedLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QWidget* m_accessory = nullptr;
};

} // namespace zorvik
