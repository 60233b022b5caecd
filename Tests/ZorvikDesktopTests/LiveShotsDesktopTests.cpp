// The real program's screens that need history or a model behind them, reached
// as a user reaches them: a day written through the app's own store before it
// starts, a chat answer from a local stand-in endpoint, an appshot of a test
// window. With ZORVIK_LIVE_SHOTS set to a folder the pictures are kept there
// (scripts/live-shots does that; the first run's steps are kept by
// LiveAgreementDesktopTests).

#include "DesktopSession.h"
#include "FakeModelServer.h"
#include "LiveScreen.h"
#include "TestWindow.h"
#include "TrayMenu.h"

#include "AI/AIService.h"
#include "Appshots/AppshotToast.h"
#include "Home/HomeWidgetConfiguration.h"
#include "Home/HomeWidgetStore.h"
#include "Keys/KeyCombination.h"
#include "Keys/ShortcutModifier.h"
#include "Recording/ActivityService.h"
#include "Recording/AppshotShortcut.h"

#include "ActivityStore.h"
#include "AppEnvironment.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "EventID.h"
#include "KeychainAICredentials.h"
#include "L10n.h"
#include "UserDefaults.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

using namespace zorvik;
using namespace zorvik::test::live;

namespace {

/// The ids of the sample day's events the shots point at.
struct SampleDay {
    QString momentID;
};

/// A JPEG of a small window, for the sample appshot.
QByteArray sampleImage()
{
    QImage image(640, 400, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 232));
    QPainter painter(&image);
    painter.fillRect(0, 0, 640, 36, QColor(54, 58, 66));
    painter.fillRect(24, 64, 380, 18, QColor(90, 96, 110));
    for (int row = 0; row < 8; ++row)
        painter.fillRect(24, 104 + row * 30, 560 - (row % 3) * 90, 12, QColor(160, 164, 172));
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return data;
}

/// Writes a day of history into the app's store in `home`: switches between
/// a few programs, a window's text, a saved moment and an appshot, all between
/// the start of today and now, under one capture span.
SampleDay writeSampleDay(const test::AppHome& home)
{
    ActivityStore store(QUrl::fromLocalFile(home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite")),
                        ActivityStore::AccessMode::readWrite);
    const Instant now = Clock::system()->now();
    const Instant start = DayCalendar::system().startOfDay(now);
    // Spread over the day so far, the last one a minute ago.
    const auto at = [&](double fraction) { return start + (now - 60 - start) * fraction; };
    const auto event = [](ActivityKind kind, Instant when, const char* id, const char* name, const QString& title) {
        ActivityEvent e;
        e.id = EventID::make();
        e.occurredAt = when;
        e.kind = kind;
        e.context = ActivityContext { QString::fromUtf8(id), QString::fromUtf8(name), title, std::nullopt };
        return e;
    };
    store.beginCaptureSpan(at(0.05));
    store.append(event(ActivityKind::appActivated, at(0.1), "org.gnome.TextEditor", "Text Editor",
                       QStringLiteral("quarterly-report.md")));
    ActivityEvent report = event(ActivityKind::contentChanged, at(0.2), "org.gnome.TextEditor", "Text Editor",
                                 QStringLiteral("quarterly-report.md"));
    report.content = ContentSnapshot(QStringLiteral("Quarterly report\n\nRevenue grew 12% over the last quarter, driven "
                                                    "by the new subscription plans. The budget review with finance "
                                                    "is on Thursday."),
                                     20, false, ContentLimits::automatic);
    store.append(report);
    store.append(event(ActivityKind::appActivated, at(0.35), "org.mozilla.Thunderbird", "Thunderbird",
                       QStringLiteral("Re: Budget review — Thursday 10:00")));
    store.append(event(ActivityKind::windowChanged, at(0.45), "org.mozilla.firefox", "Firefox",
                       QStringLiteral("Budget dashboard — Mozilla Firefox")));
    ActivityEvent moment = event(ActivityKind::moment, at(0.6), "org.gnome.TextEditor", "Text Editor",
                                 QStringLiteral("quarterly-report.md"));
    moment.note = QStringLiteral("Finished the quarterly report draft");
    store.append(moment);
    ActivityEvent shot = event(ActivityKind::appshot, at(0.8), "org.mozilla.firefox", "Firefox",
                               QStringLiteral("Budget dashboard — Mozilla Firefox"));
    shot.appshot = Appshot { 640, 400, std::nullopt, std::nullopt };
    shot.content = ContentSnapshot(QStringLiteral("Budget dashboard\nQ3 budget: 1.2 M\nHiring: flat"), 9, false,
                                   ContentLimits::automatic);
    store.appendAppshot(shot, sampleImage());
    store.extendCaptureSpan(now);
    return SampleDay { moment.id };
}

/// `panel` with the app's windows that were not in `before` (pop-ups, menus).
QRect withPopups(qint64 pid, const QRect& panel, const QList<QRect>& before)
{
    QRect shown = panel;
    for (const QRect& window : windowsOf(pid))
        if (!before.contains(window))
            shown |= window;
    return shown;
}

/// A frame of process `pid` that was not in `before`.
std::optional<QRect> newWindow(qint64 pid, const QList<QRect>& before)
{
    for (const QRect& window : windowsOf(pid))
        if (!before.contains(window))
            return window;
    return std::nullopt;
}

void activateTray(qint64 pid)
{
    const QString service = test::trayItemOf(pid);
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.kde.StatusNotifierItem"),
                                                       QStringLiteral("Activate"));
    call << 0 << 0;
    QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}

/// Waits for the app's panel, opening it from the tray when it is not up.
std::optional<QRect> openPanel(const LiveApp& app)
{
    if (waitFor([&] { return app.panel().has_value(); }, 8000))
        return app.panel();
    activateTray(app.pid());
    waitFor([&] { return app.panel().has_value(); }, 10000);
    return app.panel();
}

QString envelope(const QString& text, const QString& source)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject { { "text", text },
                                                         { "sourceEventIDs", QJsonArray { source } },
                                                         { "evidenceStatus", "supported" } })
                                 .toJson(QJsonDocument::Compact));
}

/// The text (its text interface) of the first showing element of process
/// `pid` named `name`; nothing when there is none.
std::optional<QString> shownText(qint64 pid, const QString& name)
{
    return readShown<QString>(pid, name, [](const AccessibilityElementRef& element) {
        return element->text(0, element->characterCount().optional().value_or(0)).optional();
    });
}

/// Lets fades and reveals end before a picture is taken.
void settle() { QThread::msleep(500); }

/// The element named `name` of the panel's page once the page, scrolled
/// under the pointer, shows it clear of the panel's header and bottom edge.
std::optional<Element> scrolledIntoView(qint64 pid, const QRect& panel, const QString& name)
{
    std::optional<Element> element;
    waitFor(
        [&] {
            element = find(elementsOf(pid), name);
            if (element && panel.adjusted(0, 90, 0, -40).contains(element->box))
                return true;
            output(QStringLiteral("xdotool"), { "mousemove", QString::number(panel.center().x()),
                                                QString::number(panel.center().y()), "click", "5" });
            return false;
        },
        15000);
    if (element && !panel.adjusted(0, 90, 0, -40).contains(element->box))
        return std::nullopt;
    return element;
}

} // namespace

TEST(LiveShotsDesktop, TheDayWithHistorySearchTheCalendarAndTheCapturedContentWindow)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        test::AppHome home;
        home.onboarded();
        writeSampleDay(home);
        LiveApp app(home, language, { QStringLiteral("--show") });
        const std::optional<QRect> panel = openPanel(app);
        ASSERT_TRUE(panel.has_value()) << "no panel";

        // The Timeline tab lists the written day.
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Timeline")));
        ASSERT_TRUE(waitFor([&] {
            return findFormatted(elementsOf(app.pid()), text("View appshot of %@ at %@")).has_value();
        })) << "the timeline shows no written event";
        settle();
        keep(grab(*panel), QStringLiteral("timeline-history"), language);

        // A screen reader reads the saved moment's delete button as one Chinese sentence.
        if (language == AppLanguage::simplifiedChinese) {
            static const QRegularExpression spoken(QStringLiteral("^删除 \\d\\d:\\d\\d 的记录：已保存一个时刻$"));
            QStringList deletes;
            for (const Element& element : elementsOf(app.pid()))
                if (element.name.startsWith(QStringLiteral("删除")))
                    deletes.append(element.name);
            EXPECT_TRUE(std::any_of(deletes.begin(), deletes.end(),
                                    [](const QString& name) { return spoken.match(name).hasMatch(); }))
                << deletes.join(QStringLiteral(" | ")).toStdString();
        }

        // The note editor from the timeline's plus, its hint whole.
        const QList<QRect> beforeNote = windowsOf(app.pid());
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Add a note"), AccessibilityRole::pushButton));
        std::optional<QRect> note;
        ASSERT_TRUE(waitFor([&] { return (note = newWindow(app.pid(), beforeNote)).has_value(); })) << "no note editor";
        settle();
        keep(grab(*note), QStringLiteral("moment-note"), language);
        pressKey(QStringLiteral("Escape"));
        ASSERT_TRUE(waitFor([&] { return windowsOf(app.pid()).size() == beforeNote.size(); })) << "the editor stayed";

        // The calendar pop-up from the day button, opened a second time: it
        // keeps the size of its first opening.
        const QList<QRect> beforeCalendar = windowsOf(app.pid());
        std::optional<QRect> firstCalendar;
        for (int opening = 1; opening <= 2; ++opening) {
            SCOPED_TRACE(opening);
            ASSERT_TRUE(clickWhenShown(app.pid(), text("Timeline day"), AccessibilityRole::pushButton));
            std::optional<QRect> calendar;
            ASSERT_TRUE(waitFor([&] { return (calendar = newWindow(app.pid(), beforeCalendar)).has_value(); }))
                << "no calendar";
            settle();
            if (!firstCalendar) {
                firstCalendar = calendar;
            } else {
                EXPECT_EQ(newWindow(app.pid(), beforeCalendar)->size(), firstCalendar->size())
                    << "the calendar opened again at another size";
                keep(grab(withPopups(app.pid(), *panel, beforeCalendar)), QStringLiteral("calendar"), language);
            }
            pressKey(QStringLiteral("Escape"));
            ASSERT_TRUE(waitFor([&] { return windowsOf(app.pid()).size() == beforeCalendar.size(); }))
                << "the calendar stayed open";
            ASSERT_TRUE(app.panel().has_value()) << "closing the calendar closed the panel";
        }

        // The captured-content window of the appshot.
        const std::optional<Element> inspect = findFormatted(elementsOf(app.pid()), text("View appshot of %@ at %@"));
        ASSERT_TRUE(inspect.has_value());
        const QList<QRect> beforeInspect = windowsOf(app.pid());
        click(inspect->box.center());
        std::optional<QRect> captured;
        ASSERT_TRUE(waitFor([&] { return (captured = newWindow(app.pid(), beforeInspect)).has_value(); }))
            << "no captured-content window";
        settle();
        keep(grab(*captured), QStringLiteral("captured-content"), language);
        pressKey(QStringLiteral("ctrl+w"));
        if (!waitFor([&] { return !newWindow(app.pid(), beforeInspect).has_value(); }, 3000))
            pressKey(QStringLiteral("Escape"));

        // Search with results: the written report and mail match.
        if (!app.panel()) {
            activateTray(app.pid());
            ASSERT_TRUE(waitFor([&] { return app.panel().has_value(); }));
        }
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Search history")));
        typeText(QStringLiteral("budget"));
        ASSERT_TRUE(waitFor([&] { return find(elementsOf(app.pid()), text("Matching history")).has_value(); }))
            << "no results";
        settle();
        keep(grab(*app.panel()), QStringLiteral("search-results"), language);
        parkPointer();
        // From its start to its end the program said nothing on standard error:
        // no line of Qt's or of a library's that is not its own.
        app.quit();
        EXPECT_EQ(app.standardError().toStdString(), "");
    }
}

// Escape and Return close the confirmation and clear nothing, then or later:
// once the app has ended (which first runs every store write it queued), its
// log holds exactly one clearing, the one "Clear history" asked for.
TEST(LiveShotsDesktop, TheClearHistoryConfirmationKeepsTheHistoryOnEscapeAndReturnAndClearsOnPurpose)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        test::AppHome home;
        home.onboarded();
        const SampleDay day = writeSampleDay(home);
        const auto kept = [&] {
            ActivityStore history(QUrl::fromLocalFile(home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite")),
                                  ActivityStore::AccessMode::readOnly);
            return history.event(day.momentID).has_value();
        };
        {
            LiveApp app(home, language, { QStringLiteral("--show") });
            const std::optional<QRect> panel = openPanel(app);
            ASSERT_TRUE(panel.has_value()) << "no panel";
            ASSERT_TRUE(clickWhenShown(app.pid(), text("Settings")));

            const std::optional<Element> clear = scrolledIntoView(app.pid(), *panel, text("Clear local history…"));
            ASSERT_TRUE(clear.has_value()) << "no \"Clear…\" button in view";
            const QList<QRect> withoutDialog = windowsOf(app.pid());
            const auto openConfirmation = [&]() -> std::optional<QRect> {
                click(clear->box.center());
                std::optional<QRect> dialog;
                waitFor([&] { return (dialog = newWindow(app.pid(), withoutDialog)).has_value(); });
                settle();
                return dialog;
            };
            const auto closedOverThePanel = [&] {
                return waitFor([&] { return !newWindow(app.pid(), withoutDialog).has_value(); }, 5000)
                    && windowsOf(app.pid()).contains(*panel);
            };

            // Escape closes the confirmation alone: the panel behind stays, nothing is deleted.
            ASSERT_TRUE(openConfirmation().has_value()) << "no confirmation";
            keep(grab(withPopups(app.pid(), *panel, withoutDialog)), QStringLiteral("clear-history"), language);
            pressKey(QStringLiteral("Escape"));
            EXPECT_TRUE(closedOverThePanel()) << "Escape left the confirmation open or closed the panel";
            EXPECT_TRUE(kept()) << "Escape cleared the history";

            // Return answers Cancel, the default button.
            ASSERT_TRUE(openConfirmation().has_value()) << "no confirmation the second time";
            pressKey(QStringLiteral("Return"));
            EXPECT_TRUE(closedOverThePanel()) << "Return left the confirmation open or closed the panel";
            EXPECT_TRUE(kept()) << "Return cleared the history";

            // Only "Clear history" itself clears.
            ASSERT_TRUE(openConfirmation().has_value()) << "no confirmation the third time";
            ASSERT_TRUE(clickWhenShown(app.pid(), text("Clear history"), AccessibilityRole::pushButton));
            EXPECT_TRUE(waitFor([&] { return !kept(); })) << "\"Clear history\" kept the history";
            parkPointer();
            ASSERT_TRUE(app.quit()) << "the app did not end";
        }
        EXPECT_EQ(diagnosticOperations(home).count(QStringLiteral("historyClear")), 1)
            << diagnosticOperations(home).join(QStringLiteral(", ")).toStdString();
    }
}

namespace {

/// The lightest pixel of `image` in `area`: a text's own colour.
qreal lightestIn(const QImage& image, const QRect& area)
{
    qreal lightest = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            lightest = std::max(lightest, qreal(QColor(image.pixel(x, y)).lightnessF()));
    return lightest;
}

} // namespace

TEST(LiveShotsDesktop, TheSavedMomentsMenuAndTheMCPSectionWithADisabledCheckBox)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        test::AppHome home;
        UserDefaults defaults = home.onboarded();
        // The cards: "Today", the to-dos and the day's saved moments.
        QJsonArray widgets;
        for (HomeWidgetConfiguration card : HomeWidgetStore::defaultLayout())
            widgets.append(card.toJson());
        widgets.append(HomeWidgetConfiguration { QStringLiteral("builtin.savedMoments"),
                                                 HomeWidgetKind(HomeWidgetKind::Case::savedMoments), true, 2 }
                           .toJson());
        defaults.setValue(QString::fromLatin1(HomeWidgetStore::layoutKey),
                          QJsonDocument(QJsonObject { { "version", HomeWidgetStore::currentVersion },
                                                      { "widgets", widgets } })
                              .toJson(QJsonDocument::Compact));
        writeSampleDay(home);
        LiveApp app(home, language, { QStringLiteral("--show") });
        const std::optional<QRect> panel = openPanel(app);
        ASSERT_TRUE(panel.has_value()) << "no panel";

        // The chat's cards list the day's saved moment; its ellipsis opens the
        // moment's menu, whose "Delete this event" is drawn in red.
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Chat")));
        const std::optional<Element> actions = scrolledIntoView(app.pid(), *panel, text("Moment actions"));
        ASSERT_TRUE(actions.has_value()) << "no saved moment in the cards";
        const QList<QRect> beforeMenu = windowsOf(app.pid());
        click(actions->box.center());
        std::optional<QRect> menu;
        ASSERT_TRUE(waitFor([&] { return (menu = newWindow(app.pid(), beforeMenu)).has_value(); })) << "no menu";
        settle();
        keep(grab(withPopups(app.pid(), *panel, beforeMenu)), QStringLiteral("moment-menu"), language);
        const QImage shown = grab(*menu);
        qreal reddest = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor color = shown.pixelColor(x, y);
                reddest = std::max(reddest, qreal(color.redF() - color.greenF()));
            }
        EXPECT_GT(reddest, 0.4) << "\"Delete this event\" is not drawn in red";
        pressKey(QStringLiteral("Escape"));
        ASSERT_TRUE(waitFor([&] { return !newWindow(app.pid(), beforeMenu).has_value(); })) << "the menu stayed";

        // Settings, Connect your agent, MCP: with access off, "Share captured
        // app text" is disabled and drawn dimmer than "Enable MCP access".
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Settings")));
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Connect your agent")));
        ASSERT_TRUE(clickWhenShown(app.pid(), QStringLiteral("MCP")));
        const std::optional<Element> share = scrolledIntoView(app.pid(), *panel, text("Share captured app text"));
        ASSERT_TRUE(share.has_value()) << "no MCP check boxes";
        const std::optional<Element> enable = find(elementsOf(app.pid()), text("Enable MCP access"));
        ASSERT_TRUE(enable.has_value());
        parkPointer();
        settle();
        const QImage page = grab(*panel);
        keep(page, QStringLiteral("mcp-settings"), language);
        const QPoint origin = panel->topLeft();
        EXPECT_LT(lightestIn(page, share->box.translated(-origin)), lightestIn(page, enable->box.translated(-origin)) - 0.1)
            << "the disabled check box is as bright as the enabled one";
    }
}

TEST(LiveShotsDesktop, TheDiagnosticsExportAsksInTheAppsLookStartingInDocuments)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        test::AppHome home;
        home.onboarded();
        const QString documents = home.path() + QStringLiteral("/Documents");
        ASSERT_TRUE(QDir().mkpath(documents));
        LiveApp app(home, language, { QStringLiteral("--show") });
        const std::optional<QRect> panel = openPanel(app);
        ASSERT_TRUE(panel.has_value()) << "no panel";
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Settings")));
        const std::optional<Element> diagnostics = scrolledIntoView(app.pid(), *panel, text("Diagnostics"));
        ASSERT_TRUE(diagnostics.has_value()) << "no Diagnostics row in view";
        click(diagnostics->box.center());
        const QList<QRect> before = windowsOf(app.pid());
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Export…"), AccessibilityRole::pushButton));
        std::optional<QRect> dialog;
        ASSERT_TRUE(waitFor([&] { return (dialog = newWindow(app.pid(), before)).has_value(); })) << "no save dialog";
        settle();
        const QImage shot = grab(*dialog);
        keep(shot, QStringLiteral("diagnostics-export"), language);
        // The app's dark look, not a light default one.
        qint64 lightness = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                lightness += QColor(shot.pixel(x, y)).lightness();
        EXPECT_LT(lightness / ((shot.height() / 4 + 1) * (shot.width() / 4 + 1)), 100) << "a light dialog";
        // It looks into Documents (the folder list's current entry), not the working folder.
        EXPECT_TRUE(waitFor([&] {
            for (const Element& element : elementsOf(app.pid()))
                if (element.role == AccessibilityRole::comboBox && element.name == documents)
                    return true;
            return false;
        }, 5000)) << "the dialog does not start in " << documents.toStdString();
        // Working in the dialog leaves the panel open behind it.
        click(dialog->center());
        settle();
        EXPECT_TRUE(windowsOf(app.pid()).contains(*panel)) << "a click into the dialog closed the panel";
        pressKey(QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor([&] { return !newWindow(app.pid(), before).has_value(); })) << "the dialog stayed open";
        EXPECT_TRUE(windowsOf(app.pid()).contains(*panel)) << "the panel closed with the dialog";
        parkPointer();
    }
}

TEST(LiveShotsDesktop, AChatAnswersSourcesMenuFromALocalEndpoint)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        test::AppHome home;
        UserDefaults defaults = home.onboarded();
        // Recaps wait for a click: the endpoint hears only the chat.
        defaults.setBool(QStringLiteral("automaticAISummariesEnabled"), false);
        const SampleDay day = writeSampleDay(home);

        // The model settings go where the app reads them, the key into the session's keyring.
        FakeModelServer endpoint;
        AIConfiguration configuration;
        configuration.baseURL = endpoint.baseURL();
        configuration.model = QStringLiteral("test-model");
        configuration.cloudEnabled = true;
        configuration = configuration.validated();
        defaults.setValue(QString::fromLatin1(AIService::configurationKey),
                          QJsonDocument(configuration.toJson()).toJson(QJsonDocument::Compact));
        KeychainAICredentials(AppEnvironment(AppEnvironment::Flavor::production).keychainService())
            .save(QStringLiteral("sk-live-shots"), configuration.baseURL);

        LiveApp app(home, language, { QStringLiteral("--show") });
        const std::optional<QRect> panel = openPanel(app);
        ASSERT_TRUE(panel.has_value()) << "no panel";
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Chat")));
        ASSERT_TRUE(waitFor([&] { return find(elementsOf(app.pid()), text("Message to AI")).has_value(); }));
        // Whatever the chat page asks at once is answered (with nothing) before the question.
        QThread::msleep(1500);
        const int before = endpoint.requestCount();
        endpoint.enqueue(FakeReply::toolCalls({ ModelToolCall { "call-1", "list_activity", "{}" } }));
        endpoint.enqueue(FakeReply::completion(QStringLiteral("That is enough to answer.")));
        endpoint.enqueue(FakeReply::completion(
            envelope(QStringLiteral("You finished the quarterly report draft in Text Editor."), day.momentID)));

        ASSERT_TRUE(clickWhenShown(app.pid(), text("Message to AI")));
        typeText(QStringLiteral("What did I finish today?"));
        pressKey(QStringLiteral("Return"));
        const QString sources = L10n::text(QStringLiteral("Sources (%d)"), language).replace(QStringLiteral("%d"), "1");
        ASSERT_TRUE(waitFor([&] { return find(elementsOf(app.pid()), sources).has_value(); }, 20000))
            << "no sources button; the endpoint heard " << endpoint.requestCount() - before << " requests";
        settle();
        keep(grab(*panel), QStringLiteral("chat-answer"), language);
        const QList<QRect> beforeMenu = windowsOf(app.pid());
        ASSERT_TRUE(clickWhenShown(app.pid(), sources));
        ASSERT_TRUE(waitFor([&] { return newWindow(app.pid(), beforeMenu).has_value(); })) << "no sources menu";
        settle();
        keep(grab(withPopups(app.pid(), *panel, beforeMenu)), QStringLiteral("chat-sources-menu"), language);
        pressKey(QStringLiteral("Escape"));
        parkPointer();
    }
}

TEST(LiveShotsDesktop, AnAppshotOfATestWindowShowsTheToastAndItsCapturedContent)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        test::AppHome home;
        UserDefaults defaults = home.onboarded();
        defaults.setBool(QStringLiteral("recordingEnabled"), true);
        defaults.setBool(QStringLiteral("appshotsEnabled"), true);
        // Ctrl+Alt+A takes an appshot too (below).
        defaults.setString(QString::fromLatin1(ActivityService::appshotShortcutKey),
                           AppshotShortcut::keys(KeyCombination(0, { ShortcutModifier::command, ShortcutModifier::option }))
                               .rawValue());
        // An editor with a menu bar: its captured text is its document, not its menus.
        test::TestWindow window(test::TestWindow::Toolkit::gtk,
                                { "--title", "Budget sheet", "--menus", "8", "--editable", "--text",
                                  "Quarterly budget\\nQ3 spend is 1.2 M, on plan.\\nHiring stays flat until "
                                  "January." });
        ASSERT_TRUE(window.start()) << window.errorString().toStdString();
        LiveApp app(home, language);
        const QString tray = test::trayItemOf(app.pid());
        ASSERT_FALSE(tray.isEmpty()) << "no tray item";
        ASSERT_TRUE(window.command(QStringLiteral("focus edit")));

        // "Take an appshot" from the tray's menu, as a tray host clicks it, once
        // the history is open (the menu's "Pause recording" is enabled): before
        // that, which a slow disk can make seconds, an appshot is refused.
        std::optional<int> take;
        ASSERT_TRUE(waitFor([&] {
            bool recording = false;
            if (const auto entries = test::trayMenuEntries(tray))
                for (const test::TrayMenuEntry& entry : *entries) {
                    const QString label = entry.properties.value(QStringLiteral("label")).toString();
                    if (label == text("Take an appshot"))
                        take = entry.id;
                    recording = recording
                        || (label == text("Pause recording")
                            && entry.properties.value(QStringLiteral("enabled"), true).toBool());
                }
            return take.has_value() && recording;
        }, 20000)) << "no \"Take an appshot\" and \"Pause recording\" in the tray menu";
        const QList<QRect> before = windowsOf(app.pid());
        ASSERT_TRUE(test::clickTrayMenuEntry(tray, *take));
        // The toast hides by itself within a few seconds: it is found by its
        // window (not by a walk of the accessibility tree, which a busy machine
        // makes slow) and clicked as soon as its thumbnail has landed.
        std::optional<QRect> toast;
        ASSERT_TRUE(waitFor([&] {
            for (const QRect& frame : windowsOf(app.pid()))
                if (frame.size() == AppshotToast::size && !before.contains(frame))
                    toast = frame;
            return toast.has_value();
        })) << "no toast";
        settle();
        const QList<QRect> withToast = windowsOf(app.pid());
        const QImage shot = grab(*toast);

        // A click on the card opens what was captured.
        click(toast->center());
        keep(shot, QStringLiteral("appshot-toast"), language);
        std::optional<QRect> captured;
        ASSERT_TRUE(waitFor([&] {
            for (const QRect& frame : windowsOf(app.pid()))
                if (frame.width() >= 300 && frame.height() >= 300 && !withToast.contains(frame))
                    captured = frame;
            return captured.has_value();
        })) << "no captured-content window";
        settle();
        keep(grab(*captured), QStringLiteral("appshot-captured"), language);
        const std::optional<QString> shown = shownText(app.pid(), text("Captured app text"));
        ASSERT_TRUE(shown) << "no captured text in the window";
        EXPECT_TRUE(shown->contains(QStringLiteral("Q3 spend is 1.2 M, on plan."))) << shown->toStdString();
        EXPECT_FALSE(shown->contains(QStringLiteral("Closed menu"))) << shown->left(500).toStdString();
        pressKey(QStringLiteral("ctrl+w"));
        ASSERT_TRUE(waitFor([&] { return !windowsOf(app.pid()).contains(*captured); })) << "the window stayed";

        // Ctrl+Alt+A held down over the editor, as a hand holds it while the
        // key grab has the keyboard: the appshot carries the window's title.
        ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
        ASSERT_TRUE(waitFor([&] {
            return output(QStringLiteral("xdotool"), { "getactivewindow", "getwindowpid" }).trimmed()
                == QString::number(window.processId());
        })) << "the editor did not come to the front";
        const QList<QRect> beforeKeys = windowsOf(app.pid());
        output(QStringLiteral("xdotool"), { "keydown", "ctrl+alt+a" });
        std::optional<QRect> keyToast;
        const bool toasted = waitFor([&] {
            for (const QRect& frame : windowsOf(app.pid()))
                if (frame.size() == AppshotToast::size && !beforeKeys.contains(frame))
                    keyToast = frame;
            return keyToast.has_value();
        });
        output(QStringLiteral("xdotool"), { "keyup", "ctrl+alt+a" });
        ASSERT_TRUE(toasted) << "no toast for the key combination";
        const QList<QRect> withKeyToast = windowsOf(app.pid());
        click(keyToast->center());
        std::optional<QRect> keyCaptured;
        ASSERT_TRUE(waitFor([&] {
            for (const QRect& frame : windowsOf(app.pid()))
                if (frame.width() >= 300 && frame.height() >= 300 && !withKeyToast.contains(frame))
                    keyCaptured = frame;
            return keyCaptured.has_value();
        })) << "no captured-content window";
        settle();
        keep(grab(*keyCaptured), QStringLiteral("appshot-shortcut-captured"), language);
        EXPECT_TRUE(find(elementsOf(app.pid()), QStringLiteral("Budget sheet")).has_value())
            << "the appshot of the key combination shows no window title";
        parkPointer();
    }
}

namespace {

/// A fixed-offset zone in which it is now about noon, so that the day has
/// finished recap periods before now whenever the test runs.
QString zoneAtNoon()
{
    const int offset = 12 - QDateTime::currentDateTimeUtc().time().hour(); // -11 … 12
    if (offset == 0)
        return QStringLiteral("Etc/GMT");
    // The Etc zones count the other way round: Etc/GMT-3 is three hours ahead of UTC.
    return QStringLiteral("Etc/GMT%1%2").arg(offset > 0 ? QLatin1Char('-') : QLatin1Char('+')).arg(std::abs(offset));
}

/// How many pixels of `image` differ clearly from its top-left pixel (the surface behind it).
int drawnPixels(const QImage& image)
{
    if (image.isNull())
        return 0;
    const QRgb ground = image.pixel(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::max({ std::abs(qRed(pixel) - qRed(ground)), std::abs(qGreen(pixel) - qGreen(ground)),
                           std::abs(qBlue(pixel) - qBlue(ground)) })
                > 40)
                ++drawn;
        }
    return drawn;
}

} // namespace

// A recap row of three programs: one with an icon, a terminal whose desktop
// entry names an icon that resolves to no picture, and one that is not
// installed. Each slot of the row holds an icon: the generic one for the two.
TEST(LiveShotsDesktop, ARecapRowHoldsTheGenericIconForAProgramWithoutOne)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        test::AppHome home;
        UserDefaults defaults = home.onboarded();
        defaults.setBool(QStringLiteral("recordingEnabled"), false);
        // The terminal's entry as Debian installs it, naming "mini.xterm"; the
        // picture of that name here draws nothing (every pixel transparent).
        QDir().mkpath(home.path() + QStringLiteral("/.local/share/applications"));
        QDir().mkpath(home.path() + QStringLiteral("/.local/share/pixmaps"));
        QFile terminal(home.path() + QStringLiteral("/.local/share/applications/xterm.desktop"));
        ASSERT_TRUE(terminal.open(QIODevice::WriteOnly));
        terminal.write("[Desktop Entry]\nType=Application\nName=XTerm\nExec=xterm\nIcon=mini.xterm\n");
        terminal.close();
        QFile picture(home.path() + QStringLiteral("/.local/share/pixmaps/mini.xterm.xpm"));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write("/* XPM */\nstatic char* mini_xterm[] = {\n\"8 8 1 1\",\n\"  c None\",\n");
        for (int row = 0; row < 8; ++row)
            picture.write(row < 7 ? "\"        \",\n" : "\"        \"\n");
        picture.write("};\n");
        picture.close();

        // Three programs an hour and a half ago: a finished recap period.
        const QString first = EventID::make();
        {
            ActivityStore store(QUrl::fromLocalFile(home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite")),
                                ActivityStore::AccessMode::readWrite);
            const Instant at = Clock::system()->now() - 5400;
            const auto switched = [](const QString& id, Instant when, const char* applicationID, const char* name) {
                return ActivityEvent { .id = id, .occurredAt = when, .kind = ActivityKind::appActivated,
                                       .context = { QString::fromUtf8(applicationID), QString::fromUtf8(name),
                                                    std::nullopt, std::nullopt },
                                       .count = 1 };
            };
            store.beginCaptureSpan(at - 60);
            store.append(switched(first, at, "python3.11", "Python 3.11"));
            store.append(switched(EventID::make(), at + 120, "xterm", "XTerm"));
            store.append(switched(EventID::make(), at + 240, "org.gnome.TextEditor", "Text Editor"));
            store.extendCaptureSpan(Clock::system()->now());
        }
        FakeModelServer endpoint;
        AIConfiguration configuration;
        configuration.baseURL = endpoint.baseURL();
        configuration.model = QStringLiteral("test-model");
        configuration.cloudEnabled = true;
        configuration = configuration.validated();
        defaults.setValue(QString::fromLatin1(AIService::configurationKey),
                          QJsonDocument(configuration.toJson()).toJson(QJsonDocument::Compact));
        KeychainAICredentials(AppEnvironment(AppEnvironment::Flavor::production).keychainService())
            .save(QStringLiteral("sk-live-shots"), configuration.baseURL);
        const QString title = QStringLiteral("Tried a script in the terminal");
        const QString narrative = QString::fromUtf8(
            QJsonDocument(QJsonObject { { "title", title },
                                        { "body", QStringLiteral("Ran the report script from XTerm and read it through.") },
                                        { "details", QStringLiteral("Python, then XTerm, then the notes.") },
                                        { "skillSuggestion", QJsonValue::Null },
                                        { "sourceEventIDs", QJsonArray { first } } })
                .toJson(QJsonDocument::Compact));
        for (int reply = 0; reply < 20; ++reply)
            endpoint.enqueue(FakeReply::completion(narrative));

        QProcessEnvironment zone;
        zone.insert(QStringLiteral("TZ"), zoneAtNoon());
        LiveApp app(home, language, { QStringLiteral("--show") }, zone);
        const std::optional<QRect> panel = openPanel(app);
        ASSERT_TRUE(panel.has_value()) << "no panel";
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Timeline")));
        const QString details = L10n::text(QStringLiteral("View details for %@"), language).replace(QStringLiteral("%@"), title);
        ASSERT_TRUE(waitFor([&] { return find(elementsOf(app.pid()), details).has_value(); }, 30000))
            << "no recap row";
        settle();
        const QList<Element> elements = elementsOf(app.pid());
        const QImage shot = grab(*panel);
        keep(shot, QStringLiteral("timeline-recap-icons"), language);
        for (const char* name : { "Python 3.11", "XTerm", "Text Editor" }) {
            SCOPED_TRACE(name);
            std::optional<Element> icon;
            for (const Element& element : elements)
                if (element.name == QLatin1String(name) && element.box.width() <= 24 && element.box.height() <= 24)
                    icon = element;
            ASSERT_TRUE(icon.has_value()) << "no icon in the row";
            EXPECT_GE(drawnPixels(shot.copy(icon->box.translated(-panel->topLeft()))), 12) << "an empty slot";
        }
        parkPointer();
    }
}

namespace {

/// The 22-pixel image of the tray item's icon, once it has one.
QImage trayIcon22(const QString& tray)
{
    for (const QImage& image : test::trayIconPixmaps(tray))
        if (image.size() == QSize(22, 22))
            return image;
    return {};
}

/// The tray icon images as a dark tray shows them, each on a strip of the
/// tray and beneath it eight times as large, pixel for pixel.
QImage trayIconsShot(const QList<QImage>& icons)
{
    constexpr int zoom = 8, bar = 28, gap = 16;
    const int cell = 22 * zoom;
    QImage shot(gap + int(icons.size()) * (cell + gap), gap + bar + gap + cell + gap, QImage::Format_RGB32);
    shot.fill(QColor(24, 24, 24));
    QPainter painter(&shot);
    for (int i = 0; i < icons.size(); ++i) {
        const int x = gap + i * (cell + gap);
        painter.fillRect(QRect(x, gap, cell, bar), QColor(48, 48, 48));
        painter.drawImage(QPoint(x + (cell - 22) / 2, gap + (bar - 22) / 2), icons[i]);
        painter.fillRect(QRect(x, gap + bar + gap, cell, cell), QColor(48, 48, 48));
        painter.drawImage(QPoint(x, gap + bar + gap), icons[i].scaled(cell, cell, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    return shot;
}

} // namespace

TEST(LiveShotsDesktop, TheMainMenuOverTheComposersSelectionAndTheTrayIconAt22Pixels)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        test::AppHome home;
        UserDefaults defaults = home.onboarded();
        defaults.setBool(QStringLiteral("recordingEnabled"), true);
        LiveApp app(home, language, { QStringLiteral("--show") });
        const std::optional<QRect> panel = openPanel(app);
        ASSERT_TRUE(panel.has_value()) << "no panel";

        // Text typed and selected in the composer, then a right-click on the
        // panel's background beside the conversation's content: the main menu,
        // its edit items on the composer's selection, Redo disabled.
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Chat")));
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Message to AI")));
        const QString typed = QStringLiteral("notes for %1").arg(language.rawValue());
        typeText(typed);
        pressKey(QStringLiteral("ctrl+a"));
        const std::optional<Element> transcript = find(elementsOf(app.pid()), text("Conversation"));
        ASSERT_TRUE(transcript.has_value()) << "no conversation";
        const QList<QRect> beforeMenu = windowsOf(app.pid());
        rightClick(QPoint(transcript->box.left() + 3, transcript->box.center().y()));
        ASSERT_TRUE(waitFor([&] { return newWindow(app.pid(), beforeMenu).has_value(); })) << "no main menu";
        settle();
        keep(grab(withPopups(app.pid(), *panel, beforeMenu)), QStringLiteral("main-menu"), language);

        // Its Cut takes the composer's text: chosen with the keys (a pop-up
        // menu is not in the accessibility tree), Down past Undo and the
        // disabled Redo.
        pressKey(QStringLiteral("Down"));
        pressKey(QStringLiteral("Down"));
        pressKey(QStringLiteral("Return"));
        EXPECT_TRUE(waitFor([&] { return QGuiApplication::clipboard()->text() == typed; }, 5000))
            << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
        ASSERT_TRUE(waitFor([&] { return windowsOf(app.pid()).size() == beforeMenu.size(); })) << "the menu stayed";

        // The tray icon at 22 pixels, recording (open eyes) and paused (closed eyes).
        const QString tray = test::trayItemOf(app.pid());
        ASSERT_FALSE(tray.isEmpty()) << "no tray item";
        std::optional<int> pause;
        ASSERT_TRUE(waitFor([&] {
            if (const auto entries = test::trayMenuEntries(tray))
                for (const test::TrayMenuEntry& entry : *entries)
                    if (entry.properties.value(QStringLiteral("label")).toString() == text("Pause recording")
                        && entry.properties.value(QStringLiteral("enabled"), true).toBool())
                        pause = entry.id;
            return pause.has_value();
        }, 20000)) << "no enabled \"Pause recording\" in the tray menu";
        QImage recording;
        ASSERT_TRUE(waitFor([&] { return !(recording = trayIcon22(tray)).isNull(); })) << "no 22-pixel tray icon";
        ASSERT_TRUE(test::clickTrayMenuEntry(tray, *pause));
        QImage paused;
        ASSERT_TRUE(waitFor([&] {
            paused = trayIcon22(tray);
            return !paused.isNull() && paused != recording;
        })) << "the icon stayed as it was";
        keep(trayIconsShot({ recording, paused }), QStringLiteral("tray-icon-22"), language);
        parkPointer();
    }
}
