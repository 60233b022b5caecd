#pragma once

#include "SettingsPageActions.h"
#include "SettingsPageState.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zorvik {

/// One settings section drawn from one snapshot. Built once and never updated:
/// every change on screen is a new page. Controls report through `actions`.
class SettingsPageView : public QWidget {
    Q_OBJECT
public:
    /// `mcpView` (the MCP settings page) is shown in the agent section only; the
    /// page holds it in its widget tree but does not own it.
    SettingsPageView(SettingsPageState state, SettingsPageActions actions, QWidget* mcpView = nullptr,
                     QWidget* parent = nullptr);
    /// Gives `mcpView` back (hidden, without parent) when it is still in this page:
    /// it outlives the pages it is shown in, and a newer page may hold it already.
    ~SettingsPageView() override;

    const SettingsPageState& state() const { return m_state; }

    /// An optional title over a rounded card of rows separated by hairlines.
    static QWidget* group(const std::optional<QString>& title, const QList<QWidget*>& rows);
    /// A symbol and a wrapping text in one colour.
    static QWidget* note(const QString& text, const QString& icon, const QColor& color);
    /// The views in a card with 12 px padding.
    static QWidget* guidance(const QList<QWidget*>& views);
    /// A small titled button of a row's accessory.
    static QWidget* compactButton(const QString& title, bool enabled, std::function<void()> handler);

private:
    void add(QWidget* block);
    void makeMainPage();
    void makeCapturePage();
    void makeAgentPage();
    void makeDiagnosticsPage();
    QWidget* openAtLoginRow();
    QList<QWidget*> appshotRows();
    QWidget* shortcutRow();
    QWidget* switchRow(const QString& title, const QString& icon, const QColor& tint,
                       const std::optional<QString>& subtitle, bool on, bool enabled, std::function<void(bool)> handler,
                       const QString& identifier = QString());
    bool notPreview() const { return !m_state.isPreview; }
    bool ready() const { return !m_state.isPreview && m_state.isReady; }

    SettingsPageState m_state;
    SettingsPageActions m_actions;
    QPointer<QWidget> m_mcpView;
    QVBoxLayout* m_content = nullptr;
};

} // namespace zorvik
