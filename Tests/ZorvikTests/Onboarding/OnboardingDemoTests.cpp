#include "Onboarding/OnboardingAgentScene.h"
#include "Onboarding/OnboardingDemoAnimation.h"
#include "Onboarding/OnboardingDoneDemo.h"
#include "Onboarding/OnboardingMenuBarScene.h"
#include "Onboarding/OnboardingModelForm.h"
#include "Onboarding/OnboardingModelPreset.h"
#include "Onboarding/OnboardingBackdropWindow.h"
#include "Onboarding/OnboardingPanelReplica.h"
#include "Onboarding/OnboardingTimelineRow.h"
#include "Onboarding/OnboardingPermissionCard.h"

#include "AI/AIService.h"
#include "Motion.h"
#include "Theme.h"
#include "WorkerThreads.h"

#include <QImage>
#include <QPushButton>

#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace zorvik::test {
namespace {

using Animation = OnboardingDemoAnimation;
using P = Animation::Property;

/// Motion on (or off) for one test, and the animation's clock in the test's hand.
class OnboardingDemoTest : public ::testing::Test {
protected:
    void SetUp() override { Motion::setReduceMotionOverride(false); }
    void TearDown() override
    {
        Motion::setReduceMotionOverride(std::nullopt);
        Motion::setSnapshotMode(false);
    }
    void drive(Animation& animation) { animation.setClock([this] { return now; }); }
    double now = 100;
};

TEST_F(OnboardingDemoTest, KeyframeTracksHoldTheirEndsAndReplaceEachOther)
{
    QWidget owner;
    Animation a(&owner);
    drive(a);
    a.keyframes(1, P::opacity, { 1.0 }, { 0.5 }, now);              // one time: last not after first
    a.keyframes(1, P::opacity, { 1.0, 0.0 }, { 0.5, 0.5 }, now);    // equal times
    a.keyframes(1, P::opacity, {}, {}, now);                        // empty
    a.keyframes(1, P::opacity, { 1.0, 0.0 }, { 0, 1, 2 }, now);     // counts differ
    EXPECT_EQ(a.trackCount(), 0);

    const QEasingCurve linear(QEasingCurve::Linear);
    a.keyframes(1, P::opacity, { 0.0, 0.0, 1.0 }, { 0, 1, 2 }, now, linear);
    a.offset(2, { { -10, 20 }, { 0, 0 } }, { 1, 2 }, now, linear);
    struct Case {
        double at;
        double opacity;
        QPointF offset;
    };
    const Case cases[] = { { -5, 0, { -10, 20 } }, { 1, 0, { -10, 20 } }, { 1.5, 0.5, { -5, 10 } }, { 9, 1, { 0, 0 } } };
    const double origin = now;
    for (const Case& c : cases) {
        now = origin + c.at;
        EXPECT_DOUBLE_EQ(a.opacity(1), c.opacity) << c.at;
        EXPECT_EQ(a.translation(2), c.offset) << c.at;
    }
    EXPECT_FALSE(a.isRunning());
    EXPECT_DOUBLE_EQ(a.opacity(7, 0.25), 0.25); // no track: the resting value

    // A second track of the same part and property replaces the first.
    a.keyframes(1, P::opacity, { 0.3, 0.6 }, { 0, 1 }, now);
    EXPECT_EQ(a.trackCount(), 2);
    EXPECT_DOUBLE_EQ(a.opacity(1), 0.3);
    EXPECT_TRUE(a.isRunning());
}

TEST_F(OnboardingDemoTest, PulsesRunOnceAndReduceMotionLeavesEverythingStill)
{
    QWidget owner;
    Animation a(&owner);
    drive(a);
    a.setPulsing(3, true);
    const double started = now;
    now += 0.45;
    a.setPulsing(3, true); // keeps the running pulse
    now = started + 0.9;
    EXPECT_NEAR(a.opacity(3), 0.35, 1e-9);
    now = started + 1.8;
    EXPECT_NEAR(a.opacity(3), 1.0, 1e-9);
    EXPECT_EQ(a.trackCount(), 1);
    EXPECT_TRUE(a.isRunning());

    Motion::setReduceMotionOverride(true);
    a.setPulsing(3, true);
    EXPECT_FALSE(a.isPulsing(3));
    EXPECT_DOUBLE_EQ(a.opacity(3), 1);
    a.staggerIn({ 0, 1, 2 }, 0.1, 0.09);
    EXPECT_EQ(a.trackCount(), 0);
}

TEST(OnboardingMenuBarSceneGeometry, ThePanelHangsUnderTheIconInsideTheDesktop)
{
    struct Case {
        qreal width;
        qreal statusLeft;
        qreal panelX;
        qreal panelWidth;
    };
    // Face centre = statusLeft − 23.
    const Case cases[] = {
        { 456, 420, 456 - 12 - 272, 272 }, // near the right edge: pushed in to 12 from it
        { 320, 250, 320 - 12 - 272, 272 }, // 320 wide: 272, never closer than 12 to either side
        { 600, 300, 277 - 0.62 * 272, 272 }, // room on both sides: 62 % of it left of the icon
        { 600, 150, 12, 272 },             // icon far left: 12 from the left edge
        { 280, 240, 12, 256 },             // narrower than 296: W − 24 wide at 12
    };
    for (const Case& c : cases) {
        const auto g = OnboardingMenuBarScene::geometry(QSizeF(c.width, 236), c.statusLeft);
        EXPECT_EQ(g.face, QRectF(c.statusLeft - 32, 3.5, 18, 17)) << c.width;
        EXPECT_EQ(g.highlight, QRectF(c.statusLeft - 37, 2, 28, 20)) << c.width;
        EXPECT_DOUBLE_EQ(g.panel.x(), c.panelX) << c.width;
        EXPECT_DOUBLE_EQ(g.panel.width(), c.panelWidth) << c.width;
        EXPECT_DOUBLE_EQ(g.panel.top(), 25);
        EXPECT_DOUBLE_EQ(g.panel.height(), 236 - 25 + 40);
        EXPECT_DOUBLE_EQ(g.panel.x() + g.arrowX, g.face.center().x()) << c.width;
        EXPECT_EQ(g.pointer, QRectF(g.face.center().x() - 4, g.face.center().y() - 3, 21, 29));
    }

    const QRectF body(10, 7, 200, 100);
    struct Arrow {
        qreal asked;
        qreal tip;
    };
    for (const Arrow& arrow : { Arrow { 0, 31 }, Arrow { 500, 189 }, Arrow { 100, 100 } }) {
        EXPECT_DOUBLE_EQ(OnboardingPanelReplica::clampedArrowX(body, arrow.asked), arrow.tip) << arrow.asked;
        const QRectF bounds = OnboardingPanelReplica::popoverPath(body, arrow.asked, 7).boundingRect();
        EXPECT_EQ(bounds, QRectF(10, 0, 200, 107)) << arrow.asked;
    }
}

TEST(OnboardingPanelReplicaGeometry, RowsRailAndHeaderSitWhereThePanelHasThem)
{
    // A row: its parts by width; narrower than 54 leaves no room for the text.
    struct RowCase {
        qreal width;
        qreal body;
        qreal textWidth;
        qreal bodyHeight;
    };
    for (const RowCase& c : { RowCase { 240, 20, 186, 20 }, RowCase { 240, 40, 186, 28 }, RowCase { 40, 12, 0, 12 } }) {
        const auto f = OnboardingTimelineRow::layout(c.width, c.body, 2);
        EXPECT_EQ(f.start, QRectF(-4, 1, 38, 14));
        EXPECT_EQ(f.end, QRectF(-4, 16, 38, 14));
        EXPECT_EQ(f.dot, QRectF(41.5, 5.5, 5, 5));
        EXPECT_EQ(f.title, QRectF(54, 0, c.textWidth, 16)) << c.width;
        EXPECT_EQ(f.body, QRectF(54, 19, c.textWidth, c.bodyHeight)) << c.width;
        ASSERT_EQ(f.icons.size(), 2);
        EXPECT_EQ(f.icons[1], QRectF(74, 19 + c.bodyHeight + 6, 15, 15)) << c.width;
    }
    // A long body is cut at two lines; a short one keeps its one line.
    OnboardingTimelineEntry entry = OnboardingTimelineEntry::samples().first();
    const qreal twoLines = OnboardingTimelineRow(entry).bodyHeight(186);
    entry.body = entry.body + QLatin1Char(' ') + entry.body + QLatin1Char(' ') + entry.body;
    EXPECT_DOUBLE_EQ(OnboardingTimelineRow(entry).bodyHeight(186), twoLines);
    EXPECT_LE(twoLines, OnboardingTimelineRow::maximumBodyHeight);
    entry.body = QStringLiteral("Short.");
    const qreal oneLine = OnboardingTimelineRow(entry).bodyHeight(186);
    EXPECT_GT(oneLine, 0);
    EXPECT_LT(oneLine, twoLines);

    OnboardingPanelReplica replica;
    const auto f = replica.layout(QSizeF(272, 251));
    EXPECT_EQ(f.body, QRectF(0, 7, 272, 244));
    EXPECT_EQ(f.gear, QRectF(272 - 23, 18.5, 13, 13));
    EXPECT_EQ(f.tabs, QRectF(272 - 23 - 8 - 54, 14, 54, 22));
    EXPECT_EQ(f.selection, QRectF(27, 2, 25, 18));
    EXPECT_EQ(f.timelineIcon, QRectF(33, 4.5, 13, 13));
    EXPECT_EQ(f.card, QRectF(8, 42, 256, 251 - 42 - 8));
    EXPECT_EQ(f.add, QRectF(256 - 20, 7, 12, 12));
    ASSERT_EQ(f.rows.size(), 3);
    qreal y = 22;
    for (qsizetype i = 0; i < f.rows.size(); ++i) {
        EXPECT_EQ(f.rows[i].topLeft(), QPointF(10, y)) << i;
        EXPECT_DOUBLE_EQ(f.rows[i].width(), 236) << i;
        EXPECT_DOUBLE_EQ(f.rows[i].height(), replica.rows()[i].bodyHeight(236 - 54) + 19 + 6 + 15 + 14) << i;
        y += f.rows[i].height();
    }
    EXPECT_EQ(f.rail, QRectF(53.5, 22 + 13, 1, y - 35));

    // The editor lines of the window behind.
    EXPECT_EQ(OnboardingBackdropWindow::lines().size(), 10);
    EXPECT_EQ(OnboardingBackdropWindow::lineRect(0, QSizeF(282, 236)), QRectF(70, 38, 200 * 0.42, 4));
    EXPECT_EQ(OnboardingBackdropWindow::lineRect(4, QSizeF(282, 236)), QRectF(94, 90, 200 * 0.28, 4));
}

TEST_F(OnboardingDemoTest, TheScenesEndAtRestAndStayStillWithoutMotion)
{
    OnboardingMenuBarScene scene;
    scene.resize(456, 236);
    drive(scene.animation());
    scene.playEntrance();
    const double T = now + 0.15;
    now = T + 0.5;
    EXPECT_GT(scene.animation().opacity(OnboardingMenuBarScene::pointer, 0), 0);
    EXPECT_DOUBLE_EQ(scene.animation().opacity(OnboardingMenuBarScene::panel), 0);
    now = T + 1.35; // the first row is on its way, the third not yet
    EXPECT_GT(scene.animation().opacity(OnboardingMenuBarScene::firstRow), 0);
    EXPECT_DOUBLE_EQ(scene.animation().opacity(OnboardingMenuBarScene::firstRow + 2), 0);
    now = T + 2.4;
    EXPECT_FALSE(scene.animation().isRunning());
    EXPECT_DOUBLE_EQ(scene.animation().opacity(OnboardingMenuBarScene::pointer, 0), 0);
    EXPECT_DOUBLE_EQ(scene.animation().opacity(OnboardingMenuBarScene::panel), 1);
    EXPECT_EQ(scene.animation().translation(OnboardingMenuBarScene::firstRow + 2), QPointF());
    const int tracks = scene.animation().trackCount();
    scene.playEntrance(); // again: the same tracks, restarted
    EXPECT_EQ(scene.animation().trackCount(), tracks);
    EXPECT_DOUBLE_EQ(scene.animation().opacity(OnboardingMenuBarScene::panel), 0);

    OnboardingAgentScene agent;
    drive(agent.animation());
    agent.playEntrance();
    const double A = now + 0.2;
    now = A + 0.5; // half typed; the pending dot not yet there
    EXPECT_NEAR(agent.animation().width(OnboardingAgentScene::promptMask, 1), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(agent.animation().opacity(OnboardingAgentScene::toolPending, 0), 0);
    now = A + 1.15;
    EXPECT_DOUBLE_EQ(agent.animation().opacity(OnboardingAgentScene::toolPending, 0), 1);
    for (int beat = 0; beat < OnboardingAgentScene::beatCount; ++beat) {
        now = A + OnboardingAgentScene::beatStart(beat);
        EXPECT_DOUBLE_EQ(agent.animation().opacity(beat), 0) << beat;
        now += 0.4;
        EXPECT_DOUBLE_EQ(agent.animation().opacity(beat), 1) << beat;
    }
    now = A + 2.95;
    EXPECT_FALSE(agent.animation().isRunning());
    EXPECT_DOUBLE_EQ(agent.animation().opacity(OnboardingAgentScene::toolPending, 0), 0);
    EXPECT_DOUBLE_EQ(agent.animation().opacity(OnboardingAgentScene::toolDone), 1);
    EXPECT_DOUBLE_EQ(agent.animation().scale(OnboardingAgentScene::toolDone), 1);

    Motion::setReduceMotionOverride(true);
    OnboardingMenuBarScene stillScene;
    OnboardingAgentScene stillAgent;
    stillScene.playEntrance();
    stillAgent.playEntrance();
    EXPECT_EQ(stillScene.animation().trackCount() + stillAgent.animation().trackCount(), 0);
}

// The agent's answer and its source chips name each program alike, in either language.
TEST(OnboardingAgentSceneTexts, EverySourceChipNamesAProgramTheAnswerNames)
{
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        const QString answer = OnboardingAgentScene::answerText(language);
        const QList<OnboardingAgentScene::Source> sources = OnboardingAgentScene::sources(language);
        ASSERT_EQ(sources.size(), 3);
        for (const OnboardingAgentScene::Source& source : sources)
            EXPECT_TRUE(answer.contains(source.name)) << source.name.toStdString() << " is not in: " << answer.toStdString();
    }
}

TEST_F(OnboardingDemoTest, ThePermissionCardClicksItsSwitchOnAndOffAndRingsIt)
{
    using Card = OnboardingPermissionCard;
    Card card(Card::Permission::accessibility, AppshotShortcut::defaultShortcut());
    card.resize(456, 206);
    drive(card.animation());
    card.playEntrance();
    const double t0 = now + 0.25;
    struct Case {
        double at;
        qreal knob;
        qreal ring;
    };
    for (const Case& c : { Case { 0.5, 0, 0 }, Case { 1.5, Card::knobTravel, 0 }, Case { 2.4, 0, 1 } }) {
        now = t0 + c.at;
        EXPECT_DOUBLE_EQ(card.animation().translation(Card::knob).x(), c.knob) << c.at;
        EXPECT_DOUBLE_EQ(card.animation().opacity(Card::ring), c.ring) << c.at;
    }
    EXPECT_EQ(card.animation().color(Card::track, Qt::black), QColor::fromRgbF(1, 1, 1, 0.16f));
    EXPECT_DOUBLE_EQ(card.animation().opacity(Card::pointer, 0), 0);
    EXPECT_DOUBLE_EQ(Card::knobTravel, 14);
    EXPECT_EQ(card.pointerRect().topLeft(), card.switchRect().center() + QPointF(2, -2));

    // Waiting pulses the ring; a granted card plays nothing.
    card.setGranted(false, true);
    EXPECT_TRUE(card.animation().isPulsing(Card::ring));
    card.setGranted(false, false);
    EXPECT_FALSE(card.animation().isPulsing(Card::ring));
    Card granted(Card::Permission::accessibility, AppshotShortcut::defaultShortcut());
    granted.setGranted(true, false); // not in a window: no slide
    EXPECT_EQ(granted.animation().trackCount(), 0);
    granted.playEntrance();
    EXPECT_EQ(granted.animation().trackCount(), 0);

    // In a window the knob slides over in 0.25 s; the same state again moves nothing.
    Card shown(Card::Permission::accessibility, AppshotShortcut::defaultShortcut());
    shown.resize(456, 206);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    drive(shown.animation());
    shown.setGranted(true, false);
    EXPECT_DOUBLE_EQ(shown.animation().translation(Card::knob).x(), -Card::knobTravel);
    EXPECT_EQ(shown.animation().color(Card::track, Qt::black), QColor::fromRgbF(1, 1, 1, 0.16f));
    now += 0.25;
    EXPECT_DOUBLE_EQ(shown.animation().translation(Card::knob).x(), 0);
    EXPECT_EQ(shown.animation().color(Card::track, Qt::black), Theme::mint());
    shown.setGranted(true, false);
    EXPECT_DOUBLE_EQ(shown.animation().translation(Card::knob).x(), 0); // not slid again
    EXPECT_TRUE(shown.isSwitchOn());
}

// The ring pulses for as long as the user takes to grant the permission. Once
// a pulse has been drawn, its frames copy kept pixels (the card, the switch,
// the ring) and hand no work to Qt's worker threads.
TEST_F(OnboardingDemoTest, ThePermissionCardsWaitingPulseWakesNoWorkerThread)
{
    using Card = OnboardingPermissionCard;
    Card card(Card::Permission::screenRecording, AppshotShortcut::defaultShortcut());
    card.resize(456, 206);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    drive(card.animation());
    card.setGranted(false, true);
    ASSERT_TRUE(card.animation().isPulsing(Card::ring));
    const double start = now;
    const auto playPulse = [&] {
        for (now = start; now < start + 1.8; now += 1.0 / 60)
            card.repaint();
    };
    playPulse();
    const QImage first = card.grab().toImage();
    const qint64 before = workerThreadSwitches();
    playPulse();
    EXPECT_EQ(workerThreadSwitches(), before);
    EXPECT_EQ(card.grab().toImage(), first); // the same frames, from kept pixels
}

TEST_F(OnboardingDemoTest, TheDoneListBringsInOnlyItsRows)
{
    OnboardingDoneDemo demo;
    drive(demo.animation());
    demo.show({ { "Activity recording", "On", true }, { "Model", "Not set", false }, { "Agent access", "Off", false } });
    demo.playEntrance();
    EXPECT_EQ(demo.animation().trackCount(), 3 * 2); // opacity and rise per row, none for separators
    const double t0 = now;
    now = t0 + 0.1 + 2 * 0.09;
    EXPECT_DOUBLE_EQ(demo.animation().opacity(2), 0);
    EXPECT_EQ(demo.animation().translation(2), QPointF(0, 8)); // rises into place
    now += 0.38;
    EXPECT_NEAR(demo.animation().opacity(2), 1, 1e-9);
}

TEST_F(OnboardingDemoTest, TheModelTilesRiseInOneAfterAnother)
{
    OnboardingModelForm form(AIService::defaultConfiguration(), false);
    form.resize(456, 248);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QList<QPushButton*> tiles;
    for (auto preset : { OnboardingModelPreset::deepseek, OnboardingModelPreset::openai, OnboardingModelPreset::ollama,
                         OnboardingModelPreset::custom })
        tiles.append(form.tile(preset));
    QList<QPoint> rest;
    for (QPushButton* tile : tiles)
        rest.append(tile->pos());
    form.playEntrance();
    form.playEntrance(); // again: one run, from the start
    for (QPushButton* tile : tiles)
        EXPECT_EQ(Motion::alpha(tile), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Motion::alpha(tiles.last()) == 1; }, 2000));
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(Motion::alpha(tiles[i]), 1) << i;
        EXPECT_EQ(tiles[i]->pos(), rest[i]) << i;
    }

    Motion::setReduceMotionOverride(true);
    form.playEntrance();
    EXPECT_EQ(Motion::alpha(tiles.first()), 1);
}

TEST_F(OnboardingDemoTest, SnapshotsShowTheDemosAtRest)
{
    // Motion is on, but a snapshot runs no frames: nothing may start half-way.
    Motion::setSnapshotMode(true);
    QWidget owner;
    Animation a(&owner);
    a.setPulsing(3, true);
    a.staggerIn({ 0, 1, 2 }, 0.1, 0.09);
    EXPECT_FALSE(a.isPulsing(3));
    OnboardingMenuBarScene scene;
    OnboardingAgentScene agent;
    OnboardingPermissionCard card(OnboardingPermissionCard::Permission::accessibility,
                                  AppshotShortcut::defaultShortcut());
    scene.playEntrance();
    agent.playEntrance();
    card.playEntrance();
    EXPECT_EQ(a.trackCount() + scene.animation().trackCount() + agent.animation().trackCount()
                  + card.animation().trackCount(),
              0);
    OnboardingModelForm form(AIService::defaultConfiguration(), false);
    form.playEntrance();
    for (auto preset : onboardingModelPresets())
        EXPECT_EQ(Motion::alpha(form.tile(preset)), 1) << onboardingModelPresetName(preset).toStdString();
}

/// Counts the pixels of the band `rows` of `image` between `from` and `to`
/// that are bright (value above `bright`) or strongly coloured.
struct BandCount {
    int bright = 0;
    int coloured = 0;
};
BandCount countBand(const QImage& image, std::pair<int, int> rows, int from, int to, qreal bright)
{
    BandCount count;
    for (int y = rows.first; y < rows.second; ++y)
        for (int x = from; x < to; ++x) {
            const QColor colour = QColor::fromRgb(image.pixel(x, y));
            if (colour.valueF() > bright)
                ++count.bright;
            if (colour.hsvSaturationF() > 0.4 && colour.valueF() > 0.3)
                ++count.coloured;
        }
    return count;
}

// The pictured windows (the permission list, the agent's client) are Linux
// windows: their title-bar buttons sit at the right in neutral tones, with no
// red, yellow and green dots and nothing at the left.
TEST(OnboardingPicturedWindows, TheTitleBarButtonsAreNeutralAndAtTheRight)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        QSize size;
        int top, left, right; // the buttons' row and the title bar's ends
    };
    // The permission list: 320 × 152, centred, its content 12 inside; the agent's card: content 14 inside.
    const int listTop = (260 - (152 + 18 + 34)) / 2 + 12;
    const Case cases[] = {
        { "accessibility list",
          [] {
              return std::make_unique<OnboardingPermissionCard>(OnboardingPermissionCard::Permission::accessibility,
                                                                AppshotShortcut::defaultShortcut());
          },
          { 520, 260 }, listTop, 100 + 12, 100 + 320 - 12 },
        { "screen recording list",
          [] {
              return std::make_unique<OnboardingPermissionCard>(OnboardingPermissionCard::Permission::screenRecording,
                                                                AppshotShortcut::defaultShortcut());
          },
          { 520, 260 }, listTop, 100 + 12, 100 + 320 - 12 },
        { "agent", [] { return std::make_unique<OnboardingAgentScene>(); }, { 456, 186 }, 15, 15, 456 - 15 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> widget = c.make();
        widget->resize(c.size);
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        widget->render(&image);
        const std::pair<int, int> rows { c.top + 3, c.top + 11 };
        // Three 8-px buttons 14 apart take 36 px at one end.
        const BandCount left = countBand(image, rows, c.left, c.left + 36, 0.15);
        const BandCount right = countBand(image, rows, c.right - 36, c.right, 0.15);
        EXPECT_EQ(left.bright + left.coloured + right.coloured, 0);
        EXPECT_GT(right.bright, 20);
    }
}

} // namespace
} // namespace zorvik::test
