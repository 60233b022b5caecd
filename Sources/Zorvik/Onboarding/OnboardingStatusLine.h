#pragma once

#include <QWidget>

#include <optional>

namespace zorvik {

class ElidedLabel;
class SymbolView;

/// What the model step's status line shows.
enum class OnboardingStatusKind { idle, working, failure, success };

/// A dot or a symbol, then a one-line text that ends in an ellipsis when it
/// does not fit, all in the state's colour.
class OnboardingStatusLine final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingStatusLine(QWidget* parent = nullptr);

    void set(const QString& text, OnboardingStatusKind kind, const std::optional<QString>& symbol = std::nullopt);

    QString text() const;
    OnboardingStatusKind kind() const { return m_kind; }
    /// The symbol shown, or none while the dot shows.
    std::optional<QString> symbolName() const { return m_symbol; }

private:
    QWidget* m_mark = nullptr;
    SymbolView* m_icon = nullptr;
    ElidedLabel* m_text = nullptr;
    OnboardingStatusKind m_kind = OnboardingStatusKind::idle;
    std::optional<QString> m_symbol;
    QColor m_colour;
};

} // namespace zorvik
