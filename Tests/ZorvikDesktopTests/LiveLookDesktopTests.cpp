// The running app as a user sees it: the real program in the session, its panel
// found through the accessibility tree and measured on screenshots of the screen.
// With ZORVIK_LIVE_SHOTS set to a folder, the pictures of every state are kept
// there (scripts/live-shots does that).

#include "AppHome.h"
#include "DesktopSession.h"
#include "LiveScreen.h"
#include "TestWindow.h"

#include "Platform/AccessibilityJob.h"
#include "Platform/Linux/AtspiThread.h"

#include "AppLanguage.h"
#include "L10n.h"
#include "Theme.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QThread>

#include <cmath>
#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

using namespace zorvik;
using namespace zorvik::test::live;

namespace {

/// Clicks the tray item of process `pid`, as the tray host does on a click.
void activateTrayItem(qint64 pid)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QString service;
    waitFor([&] {
        QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                               QStringLiteral("org.kde.StatusNotifierWatcher"), bus);
        for (const QString& item : watcher.property("RegisteredStatusNotifierItems").toStringList()) {
            const QDBusReply<uint> owner = bus.interface()->servicePid(item.section(QLatin1Char('/'), 0, 0));
            if (owner.isValid() && qint64(owner.value()) == pid)
                service = item.section(QLatin1Char('/'), 0, 0);
        }
        return !service.isEmpty();
    });
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.kde.StatusNotifierItem"),
                                                       QStringLiteral("Activate"));
    call << 0 << 0;
    bus.call(call, QDBus::Block, 5000);
}

/// WCAG 2 relative luminance of an sRGB colour.
double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

/// The contrast of a text's box: its background is the box's most common
/// colour, its text the pixel that differs most from that in luminance (the
/// core of a glyph). Nothing but background: no text, nullopt.
std::optional<double> contrastOf(const QImage& box)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            ++counts[box.pixel(x, y) & 0xffffff];
    if (counts.size() < 2)
        return std::nullopt;
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            background = colour;
        }
    const double b = luminance(background);
    double best = 1.0;
    for (const auto& [colour, count] : counts) {
        const double l = luminance(colour);
        best = std::max(best, (std::max(l, b) + 0.05) / (std::min(l, b) + 0.05));
    }
    return best;
}

bool isText(AccessibilityRole role)
{
    return role == AccessibilityRole::label || role == AccessibilityRole::staticText
        || role == AccessibilityRole::paragraph;
}

/// The real program with a home of its own, showing its panel.
/// The real program in a home of its own where onboarding is done, its panel shown.
struct OnboardedHome {
    OnboardedHome() { home.onboarded(); }
    test::AppHome home;
};
class LookApp : private OnboardedHome, public LiveApp {
public:
    explicit LookApp(AppLanguage language)
        : LiveApp(home, language, { QStringLiteral("--show") })
    {
    }
};

/// What one look at a state found wrong, in words.
struct Findings {
    QStringList lowContrast;
    QStringList tooTall;
};

/// Measures every text of the panel: its contrast on the screen, and that a text
/// that fits its width on one line is one line tall.
Findings look(const QList<Element>& elements, const QRect& panel, const QString& state, bool settingsPage)
{
    Findings findings;
    const QImage screen = grab(panel);
    const QFontMetrics metrics(Theme::font(12));
    for (const Element& element : elements) {
        if (!isText(element.role) || !panel.contains(element.box))
            continue;
        const QRect box = element.box.translated(-panel.topLeft());
        const std::optional<double> contrast = contrastOf(screen.copy(box));
        if (contrast && *contrast < 4.5)
            findings.lowContrast.append(
                QStringLiteral("%1: \"%2\" %3:1").arg(state, element.name).arg(*contrast, 0, 'f', 2));
        // The settings pages set every text at 12 px: one that fits its width is one line tall.
        const bool oneLine = settingsPage && !element.name.contains(QLatin1Char('\n'))
            && metrics.horizontalAdvance(element.name) + 4 < element.box.width();
        if (oneLine && element.box.height() > metrics.lineSpacing() * 3 / 2)
            findings.tooTall.append(QStringLiteral("%1: \"%2\" %3 px tall at %4 px wide")
                                        .arg(state, element.name)
                                        .arg(element.box.height())
                                        .arg(element.box.width()));
    }
    return findings;
}

} // namespace

TEST(LiveLookDesktop, EveryTextOfThePanelIsReadableAndRowsKeepTheirHeightInBothLanguages)
{
    ZORVIK_REQUIRE_DESKTOP();
    // Two windows for the recorder to see, one of each toolkit: the day has entries.
    test::TestWindow qt(test::TestWindow::Toolkit::qt);
    test::TestWindow gtk(test::TestWindow::Toolkit::gtk);
    ASSERT_TRUE(qt.start()) << qt.errorString().toStdString();
    ASSERT_TRUE(gtk.start()) << gtk.errorString().toStdString();

    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        LookApp app(language);
        ASSERT_TRUE(waitFor([&] { return app.panel().has_value(); }, 15000)) << "no panel";
        // The recorder notes both windows; the panel closes as they take the focus.
        ASSERT_TRUE(qt.command(QStringLiteral("focus edit")));
        ASSERT_TRUE(gtk.command(QStringLiteral("focus edit")));
        QThread::msleep(500);
        if (!app.panel())
            activateTrayItem(app.pid());
        ASSERT_TRUE(waitFor([&] { return app.panel().has_value(); }, 10000)) << "no panel after the tray click";
        const QRect panel = *app.panel();

        Findings all;
        const auto visit = [&](const QString& state, const std::function<bool(const QList<Element>&)>& arrived) {
            QList<Element> elements;
            const bool there = waitFor(
                [&] {
                    elements = elementsOf(app.pid());
                    return arrived(elements);
                },
                10000);
            EXPECT_TRUE(there) << state.toStdString() << " did not show";
            // Let fades end before measuring.
            QThread::msleep(400);
            elements = elementsOf(app.pid());
            keep(grab(panel), state, language);
            const bool settingsPage = state.startsWith(QLatin1String("settings")) || state == QLatin1String("agent")
                || state == QLatin1String("recording-scope");
            const Findings found = look(elements, panel, state, settingsPage);
            all.lowContrast += found.lowContrast;
            all.tooTall += found.tooTall;
            return elements;
        };
        const auto open = [&](const QList<Element>& elements, const QString& name) {
            const std::optional<Element> target = find(elements, name);
            EXPECT_TRUE(target.has_value()) << "no " << name.toStdString();
            if (target)
                click(target->box.center());
        };

        QList<Element> elements = visit(QStringLiteral("panel"), [](const QList<Element>& e) { return !e.isEmpty(); });
        open(elements, text("Timeline"));
        elements = visit(QStringLiteral("timeline"), [](const QList<Element>& e) { return !e.isEmpty(); });
        open(elements, text("Chat"));
        elements = visit(QStringLiteral("chat"), [&](const QList<Element>& e) {
            return find(e, text("Message to AI")).has_value();
        });
        open(elements, text("Settings"));
        elements = visit(QStringLiteral("settings"), [&](const QList<Element>& e) {
            return find(e, text("Recording scope")).has_value();
        });

        // An open drop-down, drawn in the app's look; a second click closes it.
        std::optional<Element> picker;
        for (const Element& element : elements)
            if (element.role == AccessibilityRole::comboBox && panel.contains(element.box)) {
                picker = element;
                break;
            }
        ASSERT_TRUE(picker.has_value()) << "no drop-down on the settings page";
        const int windows = windowsOf(app.pid()).size();
        click(picker->box.center());
        ASSERT_TRUE(waitFor([&] { return windowsOf(app.pid()).size() > windows; })) << "the list did not open";
        QThread::msleep(300);
        QRect shown = panel;
        for (const QRect& window : windowsOf(app.pid()))
            if (window.width() < 1000 && window.height() < 1000)
                shown |= window;
        keep(grab(shown), QStringLiteral("settings-drop-down"), language);
        click(picker->box.center());
        EXPECT_TRUE(waitFor([&] { return windowsOf(app.pid()).size() == windows; })) << "the list stayed open";
        ASSERT_TRUE(app.panel().has_value()) << "closing the list closed the panel";

        open(elements, text("Recording scope"));
        elements = visit(QStringLiteral("recording-scope"), [&](const QList<Element>& e) {
            return find(e, text("Excluded apps")).has_value();
        });
        open(elements, text("Back"));
        elements = visit(QStringLiteral("settings-again"), [&](const QList<Element>& e) {
            return find(e, text("Connect your agent")).has_value();
        });
        open(elements, text("Connect your agent"));
        visit(QStringLiteral("agent"), [&](const QList<Element>& e) {
            return find(e, text("Back")).has_value() && !find(e, text("Recording scope")).has_value();
        });

        // The pointer back where no tray is, for the tests that follow.
        output(QStringLiteral("xdotool"), { "mousemove", "960", "540" });
        EXPECT_TRUE(all.lowContrast.isEmpty()) << all.lowContrast.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(all.tooTall.isEmpty()) << all.tooTall.join(QLatin1Char('\n')).toStdString();
    }
}

namespace {

/// One element of the app's accessibility tree, named or not, with its parent's
/// place in the list (-1 for the application).
struct Node {
    AccessibilityRole role;
    QString name;
    QRect box;
    int parent;
};

QList<Node> treeOf(qint64 pid)
{
    QObject receiver;
    std::optional<std::optional<QList<Node>>> answer;
    AtspiThread::shared().run<QList<Node>>(
        20.0, &receiver,
        [pid](AccessibilityJob& job) {
            QList<Node> nodes;
            QList<std::tuple<AccessibilityElementRef, int, int>> pending;
            if (AccessibilityElementRef application = job.desktop().application(pid))
                pending.append({ application, -1, 0 });
            while (!pending.isEmpty() && nodes.size() < 6000 && !job.expired()) {
                auto [element, parent, depth] = pending.takeFirst();
                const AccessibilityStates states = element->states().optional().value_or(AccessibilityStates {});
                if (!states.showing && depth > 1)
                    continue;
                nodes.append({ element->role().optional().value_or(AccessibilityRole {}),
                               element->name().optional().value_or(QString()),
                               element->extents().optional().value_or(QRect()), parent });
                const int index = int(nodes.size()) - 1;
                const int children = std::min(element->childCount().optional().value_or(0), 300);
                for (int i = 0; i < children && depth < 40; ++i)
                    if (auto child = element->child(i).optional(); child && *child)
                        pending.append({ *child, index, depth + 1 });
            }
            return nodes;
        },
        [&](std::optional<QList<Node>> nodes) { answer = nodes; });
    waitFor([&] { return answer.has_value(); }, 25000);
    return answer && *answer ? **answer : QList<Node>();
}

/// A settings row as the accessibility tree shows it: the row, its text column's
/// title and optional subtitle, and the control at its end.
struct MeasuredRow {
    QRect row;
    QString title;
    QRect titleBox;
    QString subtitle;
    std::optional<QRect> subtitleBox;
    std::optional<QRect> accessory;
};

/// The settings rows among `nodes`: a text column of one or two texts whose
/// leading edge sits 46 px into its row (10 margin, the 28 px badge, 8 gap).
QList<MeasuredRow> settingsRows(const QList<Node>& nodes)
{
    QMap<int, QList<int>> children;
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].parent >= 0)
            children[nodes[i].parent].append(i);
    QList<MeasuredRow> rows;
    for (auto column = children.constBegin(); column != children.constEnd(); ++column) {
        const Node& text = nodes[column.key()];
        if (text.parent < 0 || text.box.isEmpty())
            continue;
        QList<int> texts;
        for (int child : column.value())
            if (isText(nodes[child].role) && !nodes[child].name.isEmpty() && !nodes[child].box.isEmpty())
                texts.append(child);
        if (texts.isEmpty() || texts.size() > 2 || texts.size() != column.value().size())
            continue;
        const Node& row = nodes[text.parent];
        if (std::abs(text.box.left() - row.box.left() - 46) > 1 || row.box.height() > 400)
            continue;
        MeasuredRow measured;
        measured.row = row.box;
        measured.title = nodes[texts[0]].name;
        measured.titleBox = nodes[texts[0]].box;
        if (texts.size() == 2) {
            measured.subtitle = nodes[texts[1]].name;
            measured.subtitleBox = nodes[texts[1]].box;
        }
        for (int sibling : children.value(text.parent))
            if (sibling != column.key() && nodes[sibling].box.left() > text.box.left() && !nodes[sibling].box.isEmpty())
                measured.accessory = nodes[sibling].box;
        rows.append(measured);
    }
    return rows;
}

/// What is off in one row against the settings row's geometry: at least 40 px
/// high, 40 exactly for one line beside a control of at most 30 px; a 12 px
/// medium title one line tall; the subtitle as tall as its wrapped lines, 2 px
/// under the title; at least 6 px above and below the text and 5 px beside the
/// control; text and control centred. Each measure within 2 px.
QStringList rowFaults(const MeasuredRow& row)
{
    QStringList faults;
    const auto off = [&](const char* what, int measured, int expected) {
        if (std::abs(measured - expected) > 2)
            faults.append(QStringLiteral("\"%1\": %2 %3 px, expected %4").arg(row.title, QLatin1String(what)).arg(measured).arg(expected));
    };
    // Line heights of the texts themselves: Chinese lines take the taller fallback font.
    const QFontMetrics title(Theme::font(12, QFont::Medium));
    const QFontMetrics subtitle(Theme::font(12));
    const int titleLine = title.boundingRect(QRect(0, 0, 100000, 1000), Qt::AlignLeft | Qt::TextSingleLine, row.title)
                              .height();
    off("title height", row.titleBox.height(), titleLine);
    int text = titleLine;
    if (row.subtitleBox) {
        const int lines = subtitle.boundingRect(QRect(0, 0, row.subtitleBox->width(), 100000),
                                                Qt::AlignLeft | Qt::TextWordWrap, row.subtitle)
                              .height();
        off("subtitle height", row.subtitleBox->height(), lines);
        off("gap under the title", row.subtitleBox->top() - row.titleBox.bottom() - 1, 2);
        text += 2 + lines;
    }
    int expected = std::max(40, text + 12);
    if (row.accessory)
        expected = std::max(expected, row.accessory->height() + 10);
    off("row height", row.row.height(), expected);
    const int textTop = row.titleBox.top();
    const int textBottom = row.subtitleBox ? row.subtitleBox->bottom() : row.titleBox.bottom();
    off("text centre", (textTop + textBottom + 1) / 2 - row.row.top(), row.row.height() / 2);
    if (row.accessory)
        off("control centre", row.accessory->center().y() - row.row.top(), row.row.height() / 2);
    return faults;
}

} // namespace

TEST(LiveLookDesktop, SettingsRowsMeasureTheirGeometryInBothLanguages)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        LookApp app(language);
        ASSERT_TRUE(waitFor([&] { return app.panel().has_value(); }, 15000)) << "no panel";
        const auto go = [&](const QString& name, const QString& arrived) {
            QList<Element> elements;
            EXPECT_TRUE(waitFor([&] {
                elements = elementsOf(app.pid());
                return find(elements, name).has_value();
            })) << "no " << name.toStdString();
            if (const std::optional<Element> target = find(elements, name))
                click(target->box.center());
            EXPECT_TRUE(waitFor([&] { return find(elementsOf(app.pid()), arrived).has_value(); }))
                << arrived.toStdString() << " did not show";
        };

        QStringList faults;
        QSet<QString> measured;
        const auto measure = [&](const QString& page) {
            const QList<MeasuredRow> rows = settingsRows(treeOf(app.pid()));
            EXPECT_GE(rows.size(), 2) << page.toStdString() << ": no settings rows found";
            for (const MeasuredRow& row : rows) {
                measured.insert(row.title);
                for (const QString& fault : rowFaults(row))
                    faults.append(page + QStringLiteral(": ") + fault);
            }
        };
        go(text("Settings"), text("Recording scope"));
        measure(QStringLiteral("settings"));
        go(text("Recording scope"), text("Excluded apps"));
        measure(QStringLiteral("recording scope"));
        go(text("Back"), text("Connect your agent"));
        go(text("Connect your agent"), text("History prompt"));
        measure(QStringLiteral("agent"));

        // Rows with and without a subtitle, beside switches, pickers and chevrons.
        for (const char* key : { "Recording", "Summarize every", "Update every", "Language", "Recording scope",
                                 "Connect your agent", "Excluded apps", "History prompt" })
            EXPECT_TRUE(measured.contains(text(key))) << "not measured: " << key;
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(LiveLookDesktop, EscapeInAnOpenDropDownClosesOnlyItsListAndThenThePanel)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        LookApp app(language);
        ASSERT_TRUE(waitFor([&] { return app.panel().has_value(); }, 15000)) << "no panel";
        const QString panelWindow = output(QStringLiteral("xdotool"),
                                           { "search", "--onlyvisible", "--pid", QString::number(app.pid()), "--name",
                                             "^Zorvik$" })
                                        .section(QLatin1Char('\n'), 0, 0)
                                        .trimmed();
        // The panel holds the keyboard: Escape goes to it, not to a window behind.
        const auto panelHasFocus = [&] {
            return app.panel().has_value()
                && output(QStringLiteral("xdotool"), { "getwindowfocus" }).trimmed() == panelWindow;
        };
        ASSERT_TRUE(waitFor(panelHasFocus)) << "the panel never took the focus";
        std::optional<Element> tab;
        ASSERT_TRUE(waitFor([&] { return (tab = find(elementsOf(app.pid()), text("Settings"))).has_value(); }));
        click(tab->box.center());

        const QRect panel = *app.panel();
        const int windows = int(windowsOf(app.pid()).size());
        for (const char* key : { "Summarize every", "Update every", "Language" }) {
            SCOPED_TRACE(key);
            // The picker in view: the page scrolls under the pointer until it is.
            std::optional<Element> picker;
            const bool inView = waitFor(
                [&] {
                    // A combo box's accessible name is its current item: the picker is the one beside its row's title.
                    const QList<Element> elements = elementsOf(app.pid());
                    picker.reset();
                    if (const std::optional<Element> title = find(elements, text(key), AccessibilityRole::label))
                        for (const Element& element : elements)
                            if (element.role == AccessibilityRole::comboBox && element.box.left() > title->box.right()
                                && std::abs(element.box.center().y() - title->box.center().y()) < 20)
                                picker = element;
                    if (picker && panel.adjusted(0, 90, 0, -40).contains(picker->box))
                        return true;
                    output(QStringLiteral("xdotool"), { "mousemove", QString::number(panel.center().x()),
                                                        QString::number(panel.center().y()), "click", "5" });
                    return false;
                },
                15000);
            ASSERT_TRUE(inView) << "the picker did not come into view";
            click(picker->box.center());
            ASSERT_TRUE(waitFor([&] { return windowsOf(app.pid()).size() > windows; })) << "the list did not open";
            pressKey(QStringLiteral("Escape"));
            EXPECT_TRUE(waitFor([&] { return windowsOf(app.pid()).size() == windows; })) << "the list stayed open";
            // The keyboard comes back to the panel, which stays open.
            EXPECT_TRUE(waitFor(panelHasFocus)) << "the panel lost the focus";
            QThread::msleep(300);
            ASSERT_TRUE(app.panel().has_value()) << "Escape in the list closed the panel";
            EXPECT_TRUE(panelHasFocus());
        }
        // With no list open, Escape closes the panel.
        pressKey(QStringLiteral("Escape"));
        EXPECT_TRUE(waitFor([&] { return !app.panel().has_value(); })) << "a second Escape left the panel open";
        output(QStringLiteral("xdotool"), { "mousemove", "960", "540" });
    }
}
