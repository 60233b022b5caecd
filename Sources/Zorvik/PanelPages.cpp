#include "PanelPages.h"

#include "PlaceholderPage.h"
#include "ZorvikSettingsCoordinator.h"

#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "L10n.h"

#include <QPointer>

namespace zorvik {

namespace {

Instant today()
{
    return DayCalendar::system().startOfDay(Clock::system()->now());
}

// The pages below stand in for screens that are not part of this build: each
// shows its title and keeps only the state the panel reads back.

class PlaceholderDayPage final : public DayPage {
public:
    QWidget* view() override
    {
        if (!m_view)
            m_view = new PlaceholderPage(L10n::tr("Timeline"));
        return m_view;
    }
    Instant selectedDate() const override { return m_day.value_or(today()); }
    void showToday() override { select(today()); }
    void showState(const QString& name) override
    {
        if (name == QLatin1String("yesterday"))
            select(DayCalendar::system().startOfDay(today(), -1));
    }

private:
    void select(Instant day)
    {
        m_day = day;
        if (onDateChange)
            onDateChange(day);
    }

    QPointer<QWidget> m_view;
    std::optional<Instant> m_day;
};

class PlaceholderChatPage final : public ChatPage {
public:
    explicit PlaceholderChatPage(Instant day) : m_day(day) {}
    QWidget* view() override
    {
        if (!m_view)
            m_view = new PlaceholderPage(L10n::tr("Chat"));
        return m_view;
    }
    Instant day() const override { return m_day; }
    void setDay(Instant day) override { m_day = day; }

private:
    QPointer<QWidget> m_view;
    Instant m_day;
};

class PlaceholderAIPage final : public AIPage {
public:
    QWidget* view() override
    {
        if (!m_view) {
            m_view = new PlaceholderPage(L10n::tr("AI settings"));
            applyBackTitle();
        }
        return m_view;
    }
    void setBackTitle(const QString& title) override
    {
        m_backTitle = title;
        applyBackTitle();
    }

private:
    void applyBackTitle()
    {
        if (m_view && !m_backTitle.isEmpty())
            m_view->setAction(m_backTitle, [this] {
                if (onBack)
                    onBack();
            });
    }

    QPointer<PlaceholderPage> m_view;
    QString m_backTitle;
};

} // namespace

PanelPages PanelPages::available()
{
    // Each screen joins here with its factory once it exists.
    PanelPages pages;
    pages.makeDay = [](const PanelPageSetup&) { return std::make_unique<PlaceholderDayPage>(); };
    pages.makeChat = [](const ChatPageSetup& setup) { return std::make_unique<PlaceholderChatPage>(setup.day); };
    pages.makeSettings = [](const PanelPageSetup& setup) -> std::unique_ptr<SettingsPage> {
        return std::make_unique<ZorvikSettingsCoordinator>(setup.activity, setup.launchAtLogin, nullptr,
                                                           setup.diagnostics, nullptr);
    };
    pages.makeAI = [](const PanelPageSetup&) { return std::make_unique<PlaceholderAIPage>(); };
    pages.makePreviewTimeline = [](int) {
        return std::make_unique<PlaceholderPage>(L10n::tr("Timeline"));
    };
    return pages;
}

} // namespace zorvik
