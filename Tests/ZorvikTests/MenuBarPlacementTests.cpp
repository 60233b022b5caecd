// Where the panel goes: the anchor screen of a tray icon and the panel frames.

#include "Panel/MenuBarPlacement.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zorvik;

namespace {
constexpr qreal notANumber = std::numeric_limits<qreal>::quiet_NaN();
constexpr qreal inf = std::numeric_limits<qreal>::infinity();
const QSizeF panel(432, 728);
} // namespace

TEST(MenuBarPlacement, AnchorScreenIsTheFirstWhoseTopBandHoldsTheIcon)
{
    const QRectF left(0, 0, 1920, 1080);
    const QRectF right(1920, 0, 2560, 1440);
    struct Case {
        const char* name;
        QRectF anchor;
        QList<QRectF> screens;
        std::optional<int> expected;
    };
    const Case cases[] = {
        { "icon in the top bar", QRectF(1800, 4, 22, 22), { left }, 0 },
        { "second monitor", QRectF(4000, 2, 22, 22), { left, right }, 1 },
        { "bottom edge exactly on the band", QRectF(100, 42, 22, 22), { left }, 0 },
        { "just below the band", QRectF(100, 43, 22, 22), { left }, std::nullopt },
        { "bottom panel", QRectF(1800, 1056, 22, 22), { left }, std::nullopt },
        { "half outside the screen", QRectF(1910, 4, 22, 22), { left }, std::nullopt },
        { "empty geometry (StatusNotifierItem)", QRectF(0, 0, 0, 0), { left }, std::nullopt },
        { "zero width", QRectF(10, 4, 0, 22), { left }, std::nullopt },
        { "not a number", QRectF(notANumber, 4, 22, 22), { left }, std::nullopt },
        { "infinite", QRectF(10, 4, inf, 22), { left }, std::nullopt },
        { "an invalid screen is skipped", QRectF(4000, 2, 22, 22), { QRectF(0, 0, notANumber, 10), right }, 1 },
        { "no screens", QRectF(10, 4, 22, 22), {}, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarPlacement::visibleAnchorScreen(c.anchor, c.screens), c.expected) << c.name;
}

TEST(MenuBarPlacement, FallbackFrameSitsInTheTopRightCornerAndShrinksToFit)
{
    struct Case {
        const char* name;
        QSizeF size;
        QRectF visible;
        QRectF expected;
    };
    const Case cases[] = {
        { "large screen", panel, QRectF(0, 0, 1920, 1080), QRectF(1920 - 12 - 432, 12, 432, 728) },
        { "below a top bar, second monitor", panel, QRectF(1920, 28, 2560, 1412),
          QRectF(1920 + 2560 - 12 - 432, 28 + 12, 432, 728) },
        { "small screen shrinks by the margins", panel, QRectF(0, 0, 400, 700), QRectF(12, 12, 376, 676) },
        { "exactly the panel plus margins", panel, QRectF(0, 0, 456, 752), QRectF(12, 12, 432, 728) },
        { "24 wide: no horizontal margin", panel, QRectF(0, 0, 24, 900), QRectF(0, 12, 24, 728) },
        { "25 wide: the margin again", panel, QRectF(0, 0, 25, 900), QRectF(12, 12, 1, 728) },
        { "negative size counts as zero", QSizeF(-5, -5), QRectF(0, 0, 800, 800), QRectF(788, 12, 0, 0) },
        { "infinite size fills the screen", QSizeF(inf, inf), QRectF(0, 0, 800, 600), QRectF(12, 12, 776, 576) },
        { "invalid frame", panel, QRectF(0, 0, 0, 600), QRectF() },
        { "frame not a number", panel, QRectF(notANumber, 0, 800, 600), QRectF() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarPlacement::fallbackFrame(c.size, c.visible), c.expected) << c.name;
}

TEST(MenuBarPlacement, AnchoredFrameHangsUnderTheIconAndStaysOnScreen)
{
    const QRectF screen(0, 0, 1920, 1080);
    struct Case {
        const char* name;
        QRectF anchor;
        QRectF visible;
        QRectF expected;
    };
    const Case cases[] = {
        { "centred under the icon", QRectF(900, 0, 24, 24), screen, QRectF(912 - 216, 24, 432, 728) },
        { "icon at the right edge: kept 12 inside", QRectF(1890, 0, 24, 24), screen, QRectF(1920 - 12 - 432, 24, 432, 728) },
        { "icon at the left edge", QRectF(0, 0, 24, 24), screen, QRectF(12, 24, 432, 728) },
        { "short screen: the height shrinks", QRectF(900, 0, 24, 24), QRectF(0, 0, 1920, 600),
          QRectF(912 - 216, 24, 432, 600 - 12 - 24) },
        { "invalid anchor: the corner", QRectF(), screen, QRectF(1920 - 12 - 432, 12, 432, 728) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuBarPlacement::anchoredFrame(panel, c.anchor, c.visible), c.expected) << c.name;
}

// A host that tells no icon geometry: the pointer at the click stands for the icon.
TEST(MenuBarPlacement, PointerFrameHangsFromATopTrayAndStandsOnABottomOne)
{
    const QRectF screen(0, 0, 1920, 1080);
    const QRectF topFree(0, 28, 1920, 1052);    // a top panel 28 high
    const QRectF bottomFree(0, 0, 1920, 1040);  // a bottom panel 40 high
    struct Case {
        const char* name;
        QPointF pointer;
        QRectF visible;
        std::optional<QRectF> expected;
    };
    const Case cases[] = {
        { "top tray: under the icon", QPointF(1000, 14), topFree, QRectF(1000 - 216, 40, 432, 728) },
        { "top tray at the right end: kept inside", QPointF(1910, 14), topFree, QRectF(1920 - 12 - 432, 40, 432, 728) },
        { "bottom tray: above the icon", QPointF(1000, 1060), bottomFree, QRectF(1000 - 216, 1028 - 728, 432, 728) },
        { "bottom tray at the left end", QPointF(5, 1060), bottomFree, QRectF(12, 1028 - 728, 432, 728) },
        { "bottom tray on a short screen: shrunk", QPointF(1000, 1060), QRectF(0, 0, 1920, 600),
          QRectF(784, 12, 432, 576) },
        { "pointer in the middle of the screen", QPointF(960, 540), topFree, std::nullopt },
        { "pointer off the screen", QPointF(3000, 10), topFree, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuBarPlacement::pointerFrame(panel, c.pointer, screen, c.visible), c.expected);
    }
}
