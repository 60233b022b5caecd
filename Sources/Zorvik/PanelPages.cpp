#include "PanelPages.h"

#include "PlaceholderPage.h"

#include "Chat/AISettingsPage.h"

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

class PlaceholderSettingsPage final : public SettingsPage {
public:
    explicit PlaceholderSettingsPage(DiagnosticLog& diagnostics) : m_diagnostics(diagnostics) {}
    QWidget* makeView(QWidget*) override { return new PlaceholderPage(settingsSectionTitle(m_section)); }
    SettingsSection section() const override { return m_section; }
    void setSection(SettingsSection section) override { m_section = section; }
    void showSection(SettingsSection section) override
    {
        if (section == m_section)
            return;
        switch (section) {
        case SettingsSection::main: break;
        case SettingsSection::capture:
            m_diagnostics.record(DiagnosticOperation::settingsCapture, DiagnosticOutcome::changed);
            break;
        case SettingsSection::agent:
            m_diagnostics.record(DiagnosticOperation::settingsAgent, DiagnosticOutcome::changed);
            break;
        case SettingsSection::diagnostics:
            m_diagnostics.record(DiagnosticOperation::settingsDiagnostics, DiagnosticOutcome::changed);
            break;
        }
        m_section = section;
        if (onChange)
            onChange(Change::section);
    }
    void goBack() override
    {
        if (m_section != SettingsSection::main)
            showSection(SettingsSection::main);
        else if (onClose)
            onClose();
    }

private:
    DiagnosticLog& m_diagnostics;
    SettingsSection m_section = SettingsSection::main;
};

} // namespace

PanelPages PanelPages::available()
{
    // Each screen joins here with its factory once it exists.
    PanelPages pages;
    pages.makeDay = [](const PanelPageSetup&) { return std::make_unique<PlaceholderDayPage>(); };
    pages.makeChat = [](const ChatPageSetup& setup) { return std::make_unique<PlaceholderChatPage>(setup.day); };
    pages.makeSettings = [](const PanelPageSetup& setup) {
        return std::make_unique<PlaceholderSettingsPage>(setup.diagnostics);
    };
    pages.makeAI = [](const PanelPageSetup& setup) {
        return std::make_unique<AISettingsPage>(AISettingsPage::sharedService(setup.activity));
    };
    pages.makePreviewTimeline = [](int) {
        return std::make_unique<PlaceholderPage>(L10n::tr("Timeline"));
    };
    return pages;
}

} // namespace zorvik
