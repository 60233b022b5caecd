// The UI kit's own states: the mascot, the tray icons, the symbol set.
#include "GalleryRegistry.h"

#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace {

using namespace zorvik;

// A dark panel background that the states sit on.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QColor colour = QColor::fromRgbF(0.105f, 0.103f, 0.095f)) : m_colour(colour) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_colour);
    }

private:
    QColor m_colour;
};

std::unique_ptr<QWidget> mascot(int side, bool dark)
{
    auto backdrop = std::make_unique<Backdrop>(dark ? QColor::fromRgbF(0.105f, 0.103f, 0.095f) : QColor(236, 236, 236));
    if (!dark)
        backdrop->setProperty("zorvikForcedDark", false);
    auto* layout = new QGridLayout(backdrop.get());
    layout->setContentsMargins(8, 8, 8, 8);
    auto* view = new PaperSpiritView(true);
    view->setFixedSize(side, side);
    layout->addWidget(view, 0, 0, Qt::AlignCenter);
    return backdrop;
}

// The three tray icons at `side` pixels, on a dark and on a mid-grey bar.
class TrayIcons : public QWidget {
public:
    explicit TrayIcons(int side) : m_side(side) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int cell = m_side + 16;
        const QColor bars[] = { QColor(24, 24, 24), QColor(96, 96, 100) };
        for (int row = 0; row < 2; ++row) {
            painter.fillRect(QRect(0, row * cell, width(), cell), bars[row]);
            int column = 0;
            for (auto indicator : { RecordingIndicator::recording, RecordingIndicator::paused, RecordingIndicator::unavailable }) {
                painter.drawImage(QPoint(8 + column * cell, row * cell + 8), PaperSpiritView::trayImage(indicator, m_side));
                ++column;
            }
        }
    }

private:
    int m_side;
};

// Every symbol of the set with its name, at 13 and 24 px.
class SymbolSheet : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0.105f, 0.103f, 0.095f));
        const QStringList names = SymbolIcons::names();
        const int columns = 4, cellW = width() / columns, cellH = 34;
        painter.setFont(Theme::font(10));
        for (int i = 0; i < names.size(); ++i) {
            const int x = (i % columns) * cellW, y = (i / columns) * cellH;
            SymbolIcons::paint(painter, QRectF(x + 4, y + 5, 24, 24), names.at(i), Theme::text());
            SymbolIcons::paint(painter, QRectF(x + 32, y + 10, 13, 13), names.at(i), Theme::amber());
            painter.setPen(Theme::secondary());
            painter.drawText(QRectF(x + 50, y, cellW - 52, cellH), Qt::AlignVCenter | Qt::TextWrapAnywhere, names.at(i));
        }
    }
};

} // namespace

ZORVIK_GALLERY_STATE("kit-mascot-28", QSize(44, 44), [] { return mascot(28, true); });
ZORVIK_GALLERY_STATE("kit-mascot-200", QSize(216, 216), [] { return mascot(200, true); });
ZORVIK_GALLERY_STATE("kit-mascot-200-light", QSize(216, 216), [] { return mascot(200, false); });
ZORVIK_GALLERY_STATE("kit-tray-22", QSize(3 * 38, 2 * 38), [] { return std::make_unique<TrayIcons>(22); });
ZORVIK_GALLERY_STATE("kit-tray-44", QSize(3 * 60, 2 * 60), [] { return std::make_unique<TrayIcons>(44); });
ZORVIK_GALLERY_STATE("kit-symbols", QSize(640, 34 * 21), [] { return std::make_unique<SymbolSheet>(); });

// ---- Shared views, tab control and card surfaces -------------------------

#include "ActionButton.h"
#include "CardView.h"
#include "ContentActionButton.h"
#include "ElidedLabel.h"
#include "FeaturedCardBackgroundView.h"
#include "HomeWidgetHeading.h"
#include "HomeWidgetSurface.h"
#include "MainTabControl.h"
#include "SharedViews.h"
#include "SymbolView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QVBoxLayout* column(QWidget* owner, int margin = 16, int spacing = 12)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* row(std::initializer_list<QWidget*> items, int spacing = 10)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items)
        layout->addWidget(item, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return holder;
}

// A widget that shows its bounds, to see that a symbol keeps its size.
class Outlined : public QWidget {
public:
    explicit Outlined(QWidget* inner)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(inner);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor(255, 80, 80, 140), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

MainTabControl* tabControl(int selected)
{
    auto* tabs = new MainTabControl;
    tabs->setFixedSize(80, 28);
    tabs->setImage(0, QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("Chat"));
    tabs->setImage(1, QStringLiteral("clock"), QStringLiteral("Timeline"));
    tabs->setSegmentToolTip(0, QStringLiteral("Chat"));
    tabs->setSegmentToolTip(1, QStringLiteral("Timeline"));
    tabs->setSelectedSegment(selected);
    return tabs;
}

void hover(QWidget* widget, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

void press(QWidget* widget, QPointF at)
{
    QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &down);
}

// The tab control in both states, hovering the other segment, pressed and disabled, at 1× and 3×.
class TabStates : public Backdrop {
public:
    TabStates()
    {
        auto* layout = column(this, 14, 10);
        auto caption = [](const char* text) { return label(QString::fromUtf8(text), 11, QFont::Normal, Theme::muted()); };
        MainTabControl* hovered = tabControl(0);
        MainTabControl* hoveredSelected = tabControl(1);
        MainTabControl* pressed = tabControl(0);
        MainTabControl* disabled = tabControl(1);
        disabled->setEnabled(false);
        layout->addWidget(row({ tabControl(0), caption("segment 0 (Chat)") }));
        layout->addWidget(row({ tabControl(1), caption("segment 1 (Timeline)") }));
        layout->addWidget(row({ hovered, caption("segment 0, hovering segment 1") }));
        layout->addWidget(row({ hoveredSelected, caption("hovering the selected segment") }));
        layout->addWidget(row({ pressed, caption("pressing segment 1") }));
        layout->addWidget(row({ disabled, caption("disabled") }));
        layout->addStretch(1);
        m_hovered = hovered;
        m_hoveredSelected = hoveredSelected;
        m_pressed = pressed;
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        Backdrop::showEvent(event);
        hover(m_hovered, QPointF(60, 14));
        hover(m_hoveredSelected, QPointF(60, 14));
        hover(m_pressed, QPointF(60, 14));
        press(m_pressed, QPointF(60, 14));
    }

private:
    QWidget* m_hovered;
    QWidget* m_hoveredSelected;
    QWidget* m_pressed;
};

// The same control magnified, to check the pill, shadow and icons closely.
class TabZoom : public Backdrop {
public:
    TabZoom() : m_tabs(tabControl(1)) { m_tabs->setParent(this); m_tabs->move(-1000, -1000); }

protected:
    void showEvent(QShowEvent* event) override
    {
        Backdrop::showEvent(event);
        hover(m_tabs, QPointF(20, 14));
    }
    void paintEvent(QPaintEvent* event) override
    {
        Backdrop::paintEvent(event);
        QImage image(QSize(80, 28) * 4, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(4);
        image.fill(QColor::fromRgbF(0.105f, 0.103f, 0.095f));
        m_tabs->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        image.setDevicePixelRatio(1);
        QPainter painter(this);
        painter.drawImage(QPoint(10, 10), image);
    }

private:
    MainTabControl* m_tabs;
};

std::unique_ptr<QWidget> kitGallery()
{
    auto gallery = std::make_unique<Backdrop>();
    auto* layout = column(gallery.get());

    layout->addWidget(label(QStringLiteral("Zorvik — The quick brown fox jumps over the lazy dog"), 13, QFont::DemiBold, Theme::text()));
    layout->addWidget(label(QStringLiteral("今天的活动记录 · 简体中文的显示效果"), 13, QFont::Normal, Theme::text()));

    // Labels truncating at 100 px, a 12 px label, the secondary and muted colours.
    auto* narrow = label(QStringLiteral("A label that is far too long for its room"), 12, QFont::Medium, Theme::secondary());
    narrow->setFixedWidth(100);
    auto* narrowCjk = label(QStringLiteral("一段放不下的很长很长的中文标签"), 12, QFont::Normal, Theme::muted());
    narrowCjk->setFixedWidth(100);
    layout->addWidget(row({ new Outlined(narrow), new Outlined(narrowCjk), label(QStringLiteral("12 px"), 12, QFont::Normal, Theme::amber()) }));

    // Symbols: known ones in the palette's accents, and an unknown name keeping its 16 px square.
    layout->addWidget(row({ new Outlined(symbol(QStringLiteral("sparkles"), 13, Theme::amber())),
                            new Outlined(symbol(QStringLiteral("clock.arrow.circlepath"), 13, Theme::mint())),
                            new Outlined(symbol(QStringLiteral("magnifyingglass"), 27, Theme::blue())),
                            new Outlined(symbol(QStringLiteral("no.such.symbol"), 13, Theme::text())) }));

    // Action buttons with and without a surface, one held down, one disabled.
    auto* held = new ActionButton(QStringLiteral("plus"), QStringLiteral("Add a note"), Theme::secondary(), true);
    held->setDown(true);
    auto* disabledButton = new ActionButton(QStringLiteral("trash"), QStringLiteral("Delete"), Theme::muted(), true);
    disabledButton->setEnabled(false);
    layout->addWidget(row({ new ActionButton(QStringLiteral("plus"), QStringLiteral("Add a note"), Theme::secondary(), true), held,
                            disabledButton, new ActionButton(QStringLiteral("gearshape"), QStringLiteral("Settings"), Theme::secondary(), false),
                            new ActionButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Back to today"), Theme::amber(), false),
                            new Outlined(new ActionButton(QStringLiteral("no.such.symbol"), QStringLiteral("Unknown"), Theme::text(), false)) }));

    // Titled buttons.
    auto* back = new ContentActionButton(QStringLiteral("Back"), [] {});
    back->setSymbol(QStringLiteral("chevron.left"), 10);
    back->setTint(Theme::amber());
    auto* inspect = new ContentActionButton(QStringLiteral("Read captured text"), [] {});
    inspect->setSymbol(QStringLiteral("arrow.up.right"), 8, ContentActionButton::SymbolPlacement::trailing);
    inspect->setTint(Theme::mint());
    inspect->setDrawsSurface(false);
    inspect->setFont(Theme::font(12, QFont::Medium));
    auto* pressedTitled = new ContentActionButton(QStringLiteral("Open folder"), [] {});
    pressedTitled->setDown(true);
    layout->addWidget(row({ new ContentActionButton(QStringLiteral("Copy prompt"), [] {}), pressedTitled, back, inspect }));

    // Cards: plain and tinted.
    auto* plainContent = label(QStringLiteral("CardView without a tint"), 12, QFont::Medium, Theme::text());
    auto* tintedContent = label(QStringLiteral("CardView with Surface.accent"), 12, QFont::Medium, Theme::text());
    layout->addWidget(new CardView(plainContent, 12));
    layout->addWidget(new CardView(tintedContent, 12, Theme::Surface::accent()));

    auto* tabs = row({ tabControl(0), tabControl(1) });
    layout->addWidget(tabs);
    layout->addStretch(1);
    return gallery;
}

QWidget* surface(const QColor& tint, const QString& title, const QString& symbolName, const QString& trailing, const QString& body)
{
    auto* content = new QWidget;
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(8);
    inner->addWidget(new HomeWidgetHeading(title, symbolName, tint, trailing));
    auto* text = label(body, 12, QFont::Normal, Theme::secondary());
    inner->addWidget(text);
    return new HomeWidgetSurface(tint, content);
}

// Home widget cards: tinted surfaces with headings with and without trailing
// texts, long titles, and a narrow content that still gives a full-width card.
std::unique_ptr<QWidget> surfaces()
{
    auto page = std::make_unique<Backdrop>();
    auto* layout = column(page.get(), 16, 12);
    layout->addWidget(surface(Theme::mint(), QStringLiteral("Small things worth keeping"), QStringLiteral("bookmark"),
                              QStringLiteral("5 moments"), QStringLiteral("Tinted mint, with a trailing text.")));
    layout->addWidget(surface(Theme::blue(), QStringLiteral("Where the day went"), QStringLiteral("square.grid.2x2"), QString(),
                              QStringLiteral("Tinted blue, no trailing text.")));
    layout->addWidget(surface(Theme::amber(),
                              QStringLiteral("A very long heading title that cannot possibly fit on one line of the card"),
                              QStringLiteral("sparkles"), QStringLiteral("12 clips"), QStringLiteral("The long title elides before the trailing text.")));
    layout->addWidget(surface(Theme::amber(), QStringLiteral("一个非常长的中文标题，无法在卡片的一行中完整显示出来的标题"),
                              QStringLiteral("lightbulb"), QStringLiteral("3 条"), QStringLiteral("中文标题同样在尾随文字之前截断。")));
    auto* narrow = new QWidget;
    auto* narrowLayout = new QHBoxLayout(narrow);
    narrowLayout->setContentsMargins(0, 0, 0, 0);
    narrowLayout->addWidget(label(QStringLiteral("Narrow"), 12, QFont::Medium, Theme::text()));
    narrowLayout->addStretch(1);
    layout->addWidget(new HomeWidgetSurface(Theme::blue(), narrow));
    layout->addWidget(new HomeWidgetSurface(Theme::Surface::subtle(), label(QStringLiteral("Surface without a visible tint"), 12, QFont::Medium, Theme::text())));
    layout->addStretch(1);
    return page;
}

// The featured card background with a button placed over it.
std::unique_ptr<QWidget> featured()
{
    auto page = std::make_unique<Backdrop>();
    auto* background = new FeaturedCardBackgroundView(page.get());
    background->setGeometry(16, 16, 400, 180);
    auto* content = new QWidget(page.get());
    content->setGeometry(32, 32, 368, 148);
    auto* inner = column(content, 0, 8);
    inner->addWidget(label(QStringLiteral("Featured"), 15, QFont::DemiBold, Theme::text()));
    inner->addWidget(label(QStringLiteral("The gradient runs down and to the right."), 12, QFont::Normal, Theme::secondary()));
    inner->addStretch(1);
    inner->addWidget(row({ new ContentActionButton(QStringLiteral("Open"), [] {}) }));
    auto* mascotView = new PaperSpiritView(true, page.get());
    mascotView->setGeometry(340, 40, 56, 56);
    return page;
}

} // namespace

ZORVIK_GALLERY_STATE("kit-gallery", QSize(432, 728), kitGallery);
ZORVIK_GALLERY_STATE("kit-tabs", QSize(300, 260), [] { return std::make_unique<TabStates>(); });
ZORVIK_GALLERY_STATE("kit-tabs-zoom", QSize(340, 132), [] { return std::make_unique<TabZoom>(); });
ZORVIK_GALLERY_STATE("kit-surfaces", QSize(432, 560), surfaces);
ZORVIK_GALLERY_STATE("kit-featured", QSize(432, 212), featured);
