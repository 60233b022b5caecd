#include "Onboarding/OnboardingIntroView.h"
#include "Onboarding/OnboardingView.h"

#include "Motion.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace zorvik::test {
namespace {

using Intro = OnboardingIntroView;

TEST(OnboardingIntroTrack, ValuesHoldAtTheEndsAndEaseBetweenBeats)
{
    const Intro::Track empty { Intro::rig, Intro::Channel::x, {}, Intro::Easing::settle };
    EXPECT_FALSE(empty.value(0.5).has_value());

    struct Case {
        Intro::Easing easing;
        std::vector<Intro::Beat> beats;
        double t;
        double expected;
    };
    const double settleHalf = 1.0 - (1.0 - 0.35 * 0.5) * std::pow(0.5, 3.2);
    const Case cases[] = {
        { Intro::Easing::fall, { { 1, 10 }, { 2, 20 } }, 0.0, 10 },          // before the first beat
        { Intro::Easing::fall, { { 1, 10 }, { 2, 20 } }, 3.0, 20 },          // after the last
        { Intro::Easing::fall, { { 1, 10 }, { 2, 20 } }, 1.5, 12.5 },        // p² at the middle
        { Intro::Easing::release, { { 0, 0 }, { 1, 1 } }, 0.5, 1.0 - std::pow(0.5, 2.2) },
        { Intro::Easing::settle, { { 0, 0 }, { 1, 1 } }, 0.5, settleHalf },
        { Intro::Easing::settle, { { 0, 0 }, { 1, 4 }, { 2, 0 } }, 1.5, 4 - 4 * settleHalf }, // second segment
        { Intro::Easing::settle, { { 0, 0 }, { 1, 3 }, { 1, 7 }, { 2, 7 } }, 1.0, 7 },       // the later of two beats at one time
    };
    for (const Case& c : cases) {
        const Intro::Track track { Intro::rig, Intro::Channel::x, c.beats, c.easing };
        EXPECT_NEAR(*track.value(c.t), c.expected, 1e-9) << "t " << c.t;
    }
    for (auto easing : { Intro::Easing::settle, Intro::Easing::fall, Intro::Easing::release }) {
        EXPECT_NEAR(Intro::ease(easing, 0), 0, 1e-12);
        EXPECT_NEAR(Intro::ease(easing, 1), 1, 1e-12);
    }
}

TEST(OnboardingIntroTimeline, PosesTellTheStory)
{
    const QPointF rest(280, 300);
    const QRectF target(232, 380, 96, 96); // y-up
    const qreal H = 600;
    const std::vector<Intro::Track> tracks = Intro::timeline(6, rest, target, H);
    ASSERT_EQ(tracks.size(), size_t(18 + 6 * 4));
    auto pose = [&](int layer, double t, Intro::Pose from = {}) {
        std::vector<const Intro::Track*> mine;
        for (const auto& track : tracks)
            if (track.layer == layer)
                mine.push_back(&track);
        return Intro::pose(from, mine, t);
    };
    const Intro::Pose flightRest { rest.x(), rest.y() };

    struct Case {
        const char* what;
        double actual;
        double expected;
    };
    const int lastLetter = Intro::firstGlyph + 5;
    const Case cases[] = {
        // The fall: from 0.62 × H above, stretched (both scaleY tracks multiply), tilted, invisible.
        { "rig offset at 0", pose(Intro::rig, 0).offsetY, 0.62 * H },
        { "rig scaleY at 0", pose(Intro::rig, 0).scaleY, 1.22 },
        { "rig rotation at 0", pose(Intro::rig, 0).rotation, -0.1 },
        { "rig opacity at 0", pose(Intro::rig, 0).opacity, 0 },
        { "rig landed", pose(Intro::rig, 0.42).offsetY, 0 },
        { "squash at 0.49", pose(Intro::rig, 0.49).scaleY, 0.8 },
        { "squash at 0.49 wide", pose(Intro::rig, 0.49).scaleX, 1.18 },
        { "blink closes", pose(Intro::leftEye, 1.07).scaleY, 0.06 },
        { "blink opens", pose(Intro::rightEye, 1.15).scaleY, 1 },
        // The flight stays at the rest centre until 1.28 s, arcs, and ends on the target.
        { "flight x before take-off", pose(Intro::flight, 1.0, flightRest).x, rest.x() },
        { "flight y before take-off", pose(Intro::flight, 1.27, flightRest).y, rest.y() },
        { "flight x mid-arc", pose(Intro::flight, 1.577, flightRest).x, target.center().x() },
        { "flight y mid-arc", pose(Intro::flight, 1.577, flightRest).y, (rest.y() + target.center().y()) / 2 + 16 },
        { "flight overshoot", pose(Intro::flight, 1.55, flightRest).scaleX, 1.06 * 96 / 108.0 },
        { "flight y at hand-off", pose(Intro::flight, 1.82, flightRest).y, target.center().y() },
        { "flight scale at hand-off", pose(Intro::flight, 1.82, flightRest).scaleY, 96 / 108.0 },
        { "glow gone", pose(Intro::glow, 1.56).opacity, 0 },
        { "backdrop at hand-off", pose(Intro::backdrop, 1.82).opacity, 1 },
        { "backdrop at the end", pose(Intro::backdrop, 2.04).opacity, 0 },
        // Letters: invisible before their start; the sixth arrives at 0.77 s and leaves from 1.305 s.
        { "first letter before 0.52", pose(Intro::firstGlyph, 0.5).opacity, 0 },
        { "last letter before 0.77", pose(lastLetter, 0.76).opacity, 0 },
        { "last letter drop", pose(lastLetter, 0.77).offsetY, 18 },
        { "last letter grown", pose(lastLetter, 0.77).scaleX, 0.34 },
        { "last letter in", pose(lastLetter, 0.86).opacity, 1 },
        { "last letter still in", pose(lastLetter, 1.305).opacity, 1 },
        { "last letter gone", pose(lastLetter, 1.465).opacity, 0 },
        { "last letter sunk", pose(lastLetter, 1.465).offsetY, -8 },
        { "colours before", Intro::tintFactor(1.415), 0 },
        { "colours after", Intro::tintFactor(1.82), 1 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-9) << c.what;
}

TEST(OnboardingIntroView, TheWordmarkShrinksToFitButNeverBelowTwentyPoints)
{
    EXPECT_EQ(Intro::wordmarkPointSize(QStringLiteral("Zorvik")), 44);
    for (const QString& name : { QStringLiteral("Zorvik Activity Recorder for Linux"),
                                 QStringLiteral("Zorvik Activity Recorder") }) {
        const qreal size = Intro::wordmarkPointSize(name);
        ASSERT_LT(size, 44) << name.toStdString();
        ASSERT_GE(size, 22) << name.toStdString();
        EXPECT_LE(Intro::wordmarkWidth(name, size), 500);
        EXPECT_GT(Intro::wordmarkWidth(name, size + 2), 500);
    }
    EXPECT_EQ(Intro::wordmarkPointSize(QString(120, QLatin1Char('W'))), 20);

    // One letter per user-perceived character, and an empty name falls back.
    Intro flag(QStringLiteral("Zo\u0308rvik \U0001F1E9\U0001F1EA"), true);
    EXPECT_EQ(Intro::characters(flag.wordmark()).size(), 8);
    Intro blank(QStringLiteral("   "), true);
    EXPECT_EQ(blank.wordmark(), QStringLiteral("Zorvik"));
}

TEST(OnboardingIntroView, TheBlockIsCentredAndNeverBelowTheBottomEdge)
{
    Intro tall(QStringLiteral("Zorvik"), true);
    tall.resize(560, 600);
    const qreal h = tall.lineHeight();
    EXPECT_DOUBLE_EQ(tall.restCenter().x(), 280);
    EXPECT_DOUBLE_EQ(tall.restCenter().y(), (600 - (h + 128)) / 2 + h + 20 + 54);
    Intro shortView(QStringLiteral("Zorvik"), true);
    shortView.resize(560, 100);
    EXPECT_DOUBLE_EQ(shortView.restCenter().y(), h + 20 + 54);
}

struct Calls {
    int handoffs = 0;
    int finishes = 0;
    int handoffsAtFinish = -1;
};

void play(Intro& intro, Calls& calls)
{
    intro.play(QRectF(232, 100, 96, 96), [&calls] { ++calls.handoffs; },
               [&calls] {
                   ++calls.finishes;
                   calls.handoffsAtFinish = calls.handoffs;
               });
}

TEST(OnboardingIntroView, ReduceMotionCompletesBeforePlayReturns)
{
    QWidget page;
    page.resize(560, 600);
    QPointer<Intro> intro = new Intro(QStringLiteral("Zorvik"), true, &page);
    Calls calls;
    play(*intro, calls);
    EXPECT_EQ(calls.handoffs, 1);
    EXPECT_EQ(calls.finishes, 1);
    EXPECT_EQ(calls.handoffsAtFinish, 1);
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->parentWidget(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(intro);
}

TEST(OnboardingIntroView, SkippingAndPlayingThroughEachFinishExactlyOnce)
{
    QWidget page;
    page.resize(560, 600);
    auto* skipped = new Intro(QStringLiteral("Zorvik"), false, &page);
    auto* played = new Intro(QStringLiteral("Zorvik"), false, &page);
    Calls skip, through, second;
    play(*skipped, skip);
    play(*played, through);
    play(*played, second); // ignored while the first play runs
    EXPECT_TRUE(played->isPlaying());
    EXPECT_EQ(through.handoffs, 0);

    QTest::keyClick(skipped, Qt::Key_Space);
    EXPECT_EQ(skip.handoffs, 1);
    EXPECT_EQ(skip.finishes, 1);
    EXPECT_EQ(skip.handoffsAtFinish, 1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return through.handoffs == 1; }, 3000));
    EXPECT_EQ(through.finishes, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return through.finishes == 1; }, 3000));
    QTest::qWait(100);
    EXPECT_EQ(skip.handoffs, 1);
    EXPECT_EQ(skip.finishes, 1);
    EXPECT_EQ(through.handoffs, 1);
    EXPECT_EQ(through.finishes, 1);
    EXPECT_EQ(second.handoffs + second.finishes, 0);
}

TEST(OnboardingIntroView, ThePageHidesItsMascotUntilTheHandOff)
{
    Motion::setReduceMotionOverride(false);
    OnboardingView view;
    OnboardingPage cover;
    cover.title = "Title";
    cover.primaryTitle = "Go";
    cover.isCover = true;
    view.render(cover, 1, 7);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    int finished = 0;
    view.playEntrance([&] { ++finished; });
    ASSERT_NE(view.intro(), nullptr);
    EXPECT_EQ(view.intro()->geometry(), view.rect());
    EXPECT_EQ(Motion::alpha(view.mascot()), 0);
    view.playEntrance([&] { finished += 100; });
    QTest::mouseClick(view.intro(), Qt::LeftButton);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Motion::alpha(view.mascot()), 1);

    Motion::setReduceMotionOverride(true);
    view.playEntrance([&] { ++finished; });
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(Motion::alpha(view.mascot()), 1);
    Motion::setReduceMotionOverride(std::nullopt);
}

} // namespace
} // namespace zorvik::test
