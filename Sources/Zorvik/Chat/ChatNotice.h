#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace zorvik {

class SymbolView;

/// One notice line of the transcript: a symbol, a selectable text and an
/// optional action button, on a faint wash of the tint (none for a muted tint).
class ChatNotice final : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString title;
        std::function<void()> perform;
    };

    ChatNotice(const QString& symbol, const QString& text, const QColor& tint, std::optional<Action> action = {},
               QWidget* parent = nullptr);

    void update(const QString& symbol, const QString& text, const QColor& tint, std::optional<Action> action);

    QLabel* textLabel() const { return m_text; }
    /// The action's button; null without an action.
    QPushButton* actionButton() const { return m_button; }
    bool hasBackground() const { return m_tint != mutedTint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QColor mutedTint();

    SymbolView* m_symbol;
    QLabel* m_text;
    QPushButton* m_button = nullptr;
    QColor m_tint;
    std::function<void()> m_perform;
};

} // namespace zorvik
