// The offscreen snapshots (`Zorvik --snapshot`, what scripts/snapshots renders)
// and the running app on the session's screen draw the same window alike: for
// each state both can show with the same content, the two pictures differ in
// at most 3 % of their pixels. With ZORVIK_LIVE_SHOTS set, the live picture,
// the snapshot and a picture of their differences (red) are kept there.

#include "DesktopSession.h"
#include "LiveScreen.h"

#include "L10n.h"
#include "UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test::live;

namespace {

/// A channel further apart than this makes a pixel count as different.
constexpr int kChannelTolerance = 24;
constexpr double kMostDifferent = 0.03;

/// What the app's snapshot mode renders of `state`, offscreen, in a home set up as `prepare` says.
QImage snapshot(const QString& state, AppLanguage language, const std::function<void(const test::AppHome&)>& prepare)
{
    test::AppHome home;
    prepare(home);
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), language.rawValue());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
    const QString path = home.path() + QStringLiteral("/snapshot.png");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kProgram, { QStringLiteral("--snapshot"), path, QStringLiteral("--snapshot-state"), state });
    process.waitForFinished(30000);
    // Premultiplied: a translucent surface shows as drawn over the session's black root.
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct Comparison {
    double differing = 1.0;
    QImage differences;
};

/// The share of pixels that differ, counted where the snapshot is mostly
/// opaque (outside its rounded corners, which show the desktop behind on the
/// screen) and outside `ignored` (boxes in the pictures' coordinates).
Comparison compare(const QImage& rendered, const QImage& live, const QList<QRect>& ignored)
{
    Comparison result;
    if (rendered.size() != live.size() || rendered.isNull())
        return result;
    result.differences = QImage(rendered.size(), QImage::Format_RGB32);
    result.differences.fill(Qt::black);
    qint64 counted = 0;
    qint64 different = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x) {
            const QRgb a = rendered.pixel(x, y);
            if (qAlpha(a) < 200 || std::any_of(ignored.begin(), ignored.end(), [&](const QRect& box) {
                    return box.contains(x, y);
                }))
                continue;
            const QRgb b = live.pixel(x, y);
            ++counted;
            const int channel = std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                           std::abs(qBlue(a) - qBlue(b)) });
            if (channel > kChannelTolerance) {
                ++different;
                result.differences.setPixel(x, y, qRgb(255, 64, 64));
            } else {
                result.differences.setPixel(x, y, qRgb(qGray(a) / 3, qGray(a) / 3, qGray(a) / 3));
            }
        }
    result.differing = counted ? double(different) / double(counted) : 1.0;
    return result;
}

/// The boxes of the app's moving mascot inside `frame`, in the frame's coordinates.
QList<QRect> mascotBoxes(const QList<Element>& elements, const QRect& frame)
{
    QList<QRect> boxes;
    // The window itself carries the app's name too: only a box well inside it is the mascot.
    for (const Element& element : elements)
        if (element.name == QLatin1String("Zorvik") && frame.contains(element.box)
            && element.box.width() < frame.width() / 2 && element.box.height() < frame.height() / 2)
            boxes.append(element.box.translated(-frame.topLeft()));
    return boxes;
}

/// Compares the two pictures of `state`; they are kept as `shot`, `shot`-snapshot and `shot`-differences.
void expectAgreement(const QString& state, const QString& shot, AppLanguage language, const QImage& rendered,
                     const QImage& live, const QList<QRect>& ignored)
{
    ASSERT_FALSE(rendered.isNull()) << state.toStdString() << ": no snapshot";
    ASSERT_EQ(rendered.size(), live.size()) << state.toStdString();
    const Comparison comparison = compare(rendered, live, ignored);
    keep(live, shot, language);
    keep(rendered.convertToFormat(QImage::Format_RGB32), shot + QStringLiteral("-snapshot"), language);
    keep(comparison.differences, shot + QStringLiteral("-differences"), language);
    EXPECT_LE(comparison.differing, kMostDifferent)
        << state.toStdString() << ": " << comparison.differing * 100 << " % of the pixels differ";
}

} // namespace

TEST(LiveAgreementDesktop, EachOnboardingStepLooksAsItsSnapshotInBothLanguages)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        const auto firstRun = [](const test::AppHome& home) {
            UserDefaults defaults(home.settingsPath());
            defaults.setBool(QStringLiteral("hasShownInitialPopover"), true);
        };
        test::AppHome home;
        firstRun(home);
        LiveApp app(home, language);
        const auto onboarding = [&] {
            for (const QRect& window : windowsOf(app.pid()))
                if (window.size() == QSize(560, 600))
                    return std::optional<QRect>(window);
            return std::optional<QRect>();
        };
        std::optional<QRect> frame;
        ASSERT_TRUE(waitFor([&] { return (frame = onboarding()).has_value(); }, 20000)) << "no onboarding window";

        struct Step {
            const char* state;
            QString advance; // the button that moves on
            // Whether the snapshot shows the same content: offscreen there is no
            // accessibility and no recorder, so the permission step offers "Allow"
            // and the last step says recording is off, where the session's are on.
            bool sameContent;
        };
        const Step steps[] = {
            { "onboarding-welcome", text("Get started"), true },
            { "onboarding-permission", text("Continue"), false },
            { "onboarding-capture", text("Continue"), true },
            { "onboarding-agent", text("Continue"), true },
            { "onboarding-model", text("Later"), true },
            { "onboarding-done", text("Done"), false },
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.state);
            std::optional<Element> button;
            ASSERT_TRUE(waitFor(
                [&] { return (button = find(elementsOf(app.pid()), step.advance, AccessibilityRole::pushButton)).has_value(); },
                15000));
            // The step's entrance comes to rest; the pointer off the window, so nothing shows hover.
            parkPointer();
            QThread::msleep(std::string_view(step.state) == "onboarding-welcome" ? 3000 : 1500);
            const QImage live = grab(*frame);
            if (step.sameContent) {
                const QList<QRect> mascot = mascotBoxes(elementsOf(app.pid()), *frame);
                const QImage rendered = snapshot(QString::fromUtf8(step.state), language, firstRun);
                expectAgreement(QString::fromUtf8(step.state), QString::fromUtf8(step.state), language, rendered, live,
                                mascot);
            } else {
                keep(live, QString::fromUtf8(step.state), language);
            }
            if (std::string_view(step.state) == "onboarding-done") {
                // The whole first run, and the end of the program, said nothing on standard error.
                app.quit();
                EXPECT_EQ(app.standardError().toStdString(), "");
                break;
            }
            ASSERT_TRUE(waitFor([&] {
                return (button = find(elementsOf(app.pid()), step.advance, AccessibilityRole::pushButton)).has_value();
            }));
            click(button->box.center());
            QThread::msleep(400);
        }
    }
}

TEST(LiveAgreementDesktop, TheSettingsPageLooksAsItsSnapshotInBothLanguages)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const auto text = [&](const char* key) { return L10n::text(QString::fromUtf8(key), language); };
        const auto onboarded = [](const test::AppHome& home) { home.onboarded(); };
        test::AppHome home;
        onboarded(home);
        LiveApp app(home, language, { QStringLiteral("--show") });
        ASSERT_TRUE(waitFor([&] { return app.panel().has_value(); }, 15000)) << "no panel";
        const QRect panel = *app.panel();
        ASSERT_TRUE(clickWhenShown(app.pid(), text("Settings")));
        ASSERT_TRUE(waitFor([&] { return find(elementsOf(app.pid()), text("Recording scope")).has_value(); }));
        parkPointer();
        QThread::msleep(800);
        const QImage live = grab(panel);
        const QImage rendered = snapshot(QStringLiteral("settings"), language, onboarded);
        expectAgreement(QStringLiteral("settings"), QStringLiteral("settings-agreement"), language, rendered, live,
                        mascotBoxes(elementsOf(app.pid()), panel));
    }
}
