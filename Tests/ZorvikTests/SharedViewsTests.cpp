#include "KitTestSupport.h"

#include "ActionButton.h"
#include "CardView.h"
#include "ContentActionButton.h"
#include "ElidedLabel.h"
#include "FeaturedCardBackgroundView.h"
#include "HomeWidgetHeading.h"
#include "HomeWidgetSurface.h"
#include "SharedViews.h"
#include "SymbolIcons.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

QStringList listedSymbols()
{
    QFile list(QDir(QStringLiteral(ZORVIK_FIXTURES_DIR)).filePath(QStringLiteral("../../Resources/icons/symbols/symbols.txt")));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList names;
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('#')))
            names.append(name);
    }
    return names;
}

} // namespace

TEST(SymbolIcons, EveryListedSymbolIsEmbeddedAndDrawsInItsTint)
{
    const QStringList names = listedSymbols();
    ASSERT_GT(names.size(), 50);
    EXPECT_EQ(SymbolIcons::names(), names);
    const QColor tint = Theme::amber();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QImage image = SymbolIcons::image(name, 24, tint, 2);
        ASSERT_EQ(image.size(), QSize(48, 48));
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() == 255) {
                    ++inked;
                    EXPECT_EQ(pixel.rgb(), tint.rgb());
                }
            }
        EXPECT_GT(inked, 20);
    }
    const QImage unknown = SymbolIcons::image(QStringLiteral("no.such.symbol"), 13, tint);
    EXPECT_EQ(unknown.size(), QSize(13, 13));
    EXPECT_TRUE(unknown.allGray() && unknown.pixelColor(6, 6).alpha() == 0);
    EXPECT_FALSE(SymbolIcons::contains(QStringLiteral("../symbols/clock")));
    EXPECT_TRUE(SymbolIcons::icon(QStringLiteral("no.such.symbol"), tint).isNull());
}

TEST(SharedViews, SymbolsAndButtonsKeepTheirSizesWithoutAnImage)
{
    struct Case {
        const char* name;
        bool known;
    };
    for (const Case& c : { Case { "clock", true }, Case { "no.such.symbol", false } }) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SymbolView> view(symbol(QString::fromLatin1(c.name), 13, Theme::amber()));
        EXPECT_EQ(view->size(), QSize(16, 16));
        EXPECT_EQ(view->hasImage(), c.known);
        ActionButton surfaced(QString::fromLatin1(c.name), QStringLiteral("Add a note"), Theme::secondary(), true);
        ActionButton bare(QString::fromLatin1(c.name), QStringLiteral("Back"), Theme::secondary(), false);
        EXPECT_EQ(surfaced.size(), QSize(36, 36));
        EXPECT_EQ(bare.size(), QSize(28, 28));
    }
}

TEST(SharedViews, ActionButtonSpeaksItsHelpAndDrawsThePressedFillOnlyWhileHeld)
{
    QWidget window;
    auto* button = new ActionButton(QStringLiteral("plus"), QStringLiteral("Add a note"), Theme::secondary(), true, &window);
    test::showActive(window);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Add a note"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Add a note"));
    EXPECT_EQ(accessible->role(), QAccessible::Button);

    int calls = 0;
    button->actionHandler = [&] { ++calls; };
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(18, 18));
    EXPECT_EQ(calls, 1);

    auto fillNearCorner = [&] { return button->grab().toImage().pixelColor(6, 18); };
    const QColor resting = fillNearCorner();
    button->setDown(true);
    const QColor held = fillNearCorner();
    button->setDown(false);
    EXPECT_GT(held.lightness(), resting.lightness());
    EXPECT_EQ(fillNearCorner(), resting);
}

TEST(SharedViews, LabelsUsePixelSizesAndTruncateTheirTail)
{
    QWidget window;
    auto* narrow = label(QStringLiteral("A label that is far too long for its room"), 12, QFont::Medium, Theme::secondary());
    narrow->setParent(&window);
    narrow->setFixedWidth(100);
    test::showActive(window);
    EXPECT_EQ(QFontInfo(narrow->font()).pixelSize(), 12);
    EXPECT_TRUE(narrow->isElided());
    EXPECT_EQ(narrow->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_LT(narrow->minimumSizeHint().width(), 30); // a layout may squeeze it
    narrow->setFixedWidth(400);
    EXPECT_FALSE(narrow->isElided());
}

TEST(SharedViews, InsetPinsTheViewOnAllSides)
{
    QWidget container;
    auto* view = new QWidget;
    inset(view, &container, 12);
    container.resize(200, 100);
    test::showActive(container);
    EXPECT_EQ(view->parentWidget(), &container);
    EXPECT_EQ(view->geometry(), QRect(12, 12, 176, 76));

    CardView card(new QWidget, 8);
    card.resize(100, 50);
    test::showActive(card);
    EXPECT_EQ(card.content()->geometry(), QRect(8, 8, 84, 34));
    EXPECT_EQ(card.background(), Theme::card());
}

TEST(SharedViews, ContentActionButtonCallsItsHandler)
{
    int calls = 0;
    QWidget window;
    auto* button = new ContentActionButton(QStringLiteral("Copy prompt"), [&] { ++calls; }, &window);
    button->resize(button->sizeHint());
    test::showActive(window);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), QStringLiteral("Copy prompt"));
}

TEST(CardSurfaces, ClicksPassThroughTheFeaturedBackground)
{
    // A button under the background and one over it; the background covers both.
    class Recorder : public QWidget {
    public:
        int presses = 0;

    protected:
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } host;
    host.resize(300, 200);
    auto* below = new QPushButton(QStringLiteral("below"), &host);
    below->setGeometry(20, 20, 80, 30);
    auto* background = new FeaturedCardBackgroundView(&host);
    background->setGeometry(0, 0, 300, 200);
    auto* above = new QPushButton(QStringLiteral("above"), &host);
    above->setGeometry(20, 100, 80, 30);
    test::showActive(host);

    QSignalSpy belowClicks(below, &QPushButton::clicked);
    QSignalSpy aboveClicks(above, &QPushButton::clicked);
    // Through the window, as the pointer would: the widget under the point gets the click.
    QWindow* window = host.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(60, 35));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(60, 115));
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(250, 170));
    EXPECT_EQ(belowClicks.count(), 1);
    EXPECT_EQ(aboveClicks.count(), 1);
    EXPECT_EQ(host.presses, 1);
    EXPECT_EQ(host.childAt(QPoint(250, 170)), nullptr);
}

TEST(CardSurfaces, SurfaceGivesTheContentTheFullWidthInsideItsMargin)
{
    auto* narrow = new QWidget;
    narrow->setFixedHeight(20);
    narrow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    HomeWidgetSurface surface(Theme::mint(), narrow);
    surface.resize(300, 44);
    test::showActive(surface);
    EXPECT_EQ(narrow->geometry(), QRect(12, 12, 276, 20));
}

TEST(CardSurfaces, ALongHeadingTitleLeavesRoomBeforeTheTrailingText)
{
    HomeWidgetHeading heading(QStringLiteral("A very long heading title that cannot possibly fit on one line"),
                              QStringLiteral("bookmark"), Theme::mint(), QStringLiteral("5 moments"));
    heading.resize(220, 20);
    test::showActive(heading);
    ASSERT_NE(heading.trailingLabel(), nullptr);
    const QRect title = heading.titleLabel()->geometry();
    const QRect trailing = heading.trailingLabel()->geometry();
    EXPECT_GE(trailing.left() - (title.right() + 1), HomeWidgetHeading::minimumGap);
    EXPECT_EQ(trailing.right(), 219);
    EXPECT_TRUE(heading.titleLabel()->isElided());
    EXPECT_GE(trailing.width(), trailing.width() > 0 ? heading.trailingLabel()->sizeHint().width() : 1);

    HomeWidgetHeading bare(QStringLiteral("Where the day went"), QStringLiteral("square.grid.2x2"), Theme::blue(), QString());
    EXPECT_EQ(bare.trailingLabel(), nullptr);
}
