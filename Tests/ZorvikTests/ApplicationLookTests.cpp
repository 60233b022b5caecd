#include "ActionButton.h"
#include "ApplicationLook.h"
#include "Chat/ChatComposer.h"
#include "Chat/ChatMessageRow.h"
#include "Chat/ChatNotice.h"
#include "Home/SavedMomentsWidget.h"
#include "Onboarding/OnboardingView.h"
#include "Settings/MCPSettingsViewController.h"
#include "Settings/SettingsNavigationRow.h"
#include "Settings/SettingsPageView.h"
#include "Settings/SettingsPickerStyle.h"
#include "Settings/SettingsSummaryIntervalPicker.h"
#include "Settings/SettingsSwitch.h"
#include "Theme.h"
#include "Timeline/HistorySearchBarView.h"
#include "Timeline/MomentNoteEditor.h"
#include "Timeline/MomentNoteViewController.h"
#include "Timeline/TimelineCalendarViewController.h"

#include "ActivityEvent.h"
#include "DayCalendar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

/// Installs the application's look for one test and puts the test binary's
/// own style and palette back afterwards, so later suites see what they expect.
class ApplicationLookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_style = QApplication::style()->name();
        m_palette = QApplication::palette();
        m_tipPalette = QToolTip::palette();
        m_font = QApplication::font();
        ApplicationLook::apply(*qApp);
    }
    void TearDown() override
    {
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
        QToolTip::setPalette(m_tipPalette);
        QApplication::setFont(m_font);
        qApp->setProperty("zorvikForcedDark", QVariant());
    }

private:
    QString m_style;
    QPalette m_palette;
    QPalette m_tipPalette;
    QFont m_font;
};

QImage grab(QWidget& widget, QSize size)
{
    widget.resize(size);
    widget.ensurePolished();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white); // what a window system without the app's colours would show
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

qreal meanLightness(const QImage& image)
{
    qreal sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += QColor(image.pixel(x, y)).lightnessF();
    return sum / (image.width() * image.height());
}

} // namespace

// Widgets the app opens as windows of their own, or that a screen builds without
// a palette of its own, are drawn dark: no light stock piece inside the panel.
TEST_F(ApplicationLookTest, StockPiecesAreDrawnDark)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        QSize size;
        /// The part to look at: the widget itself or, for a combo box, its popup list.
        bool list = false;
    };
    auto combo = [](bool picker) {
        auto combo = std::make_unique<QComboBox>();
        combo->addItems({ QStringLiteral("Every hour"), QStringLiteral("Every day") });
        if (picker)
            applySettingsPickerStyle(*combo);
        return std::unique_ptr<QWidget>(std::move(combo));
    };
    const std::vector<Case> cases {
        { "menu",
          [] {
              auto menu = std::make_unique<QMenu>();
              menu->addAction(QStringLiteral("Open source"));
              menu->addAction(QStringLiteral("Copy link"));
              return std::unique_ptr<QWidget>(std::move(menu));
          },
          { 160, 60 } },
        { "combo list", [&] { return combo(false); }, { 160, 60 }, true },
        { "settings picker list", [&] { return combo(true); }, { 160, 60 }, true },
        { "scroll bar", [] { return std::unique_ptr<QWidget>(new QScrollBar(Qt::Vertical)); }, { 12, 120 } },
        { "check box", [] { return std::unique_ptr<QWidget>(new QCheckBox(QStringLiteral("Read history"))); }, { 160, 24 } },
        { "file dialog",
          [] {
              auto dialog = std::make_unique<QFileDialog>();
              dialog->setOption(QFileDialog::DontUseNativeDialog);
              return std::unique_ptr<QWidget>(std::move(dialog));
          },
          { 480, 320 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = c.make();
        QWidget* widget = owner.get();
        if (c.list)
            widget = static_cast<QComboBox*>(owner.get())->view()->window();
        EXPECT_LT(meanLightness(grab(*widget, c.size)), 0.3);
        EXPECT_GT(widget->palette().color(QPalette::Text).lightnessF(), 0.8);
        EXPECT_TRUE(Theme::isDark(*widget));
    }
    EXPECT_LT(QToolTip::palette().color(QPalette::ToolTipBase).lightnessF(), 0.3);
    EXPECT_GT(QToolTip::palette().color(QPalette::ToolTipText).lightnessF(), 0.8);
}

namespace {

/// The text of a widget's rendering in `area`: the pixels that stand out by
/// more than `threshold` from their row's background (read at the area's left
/// edge), and the lightest of them.
struct Ink {
    QSet<std::pair<int, int>> pixels;
    qreal lightest = 0;
};

Ink inkIn(const QImage& image, const QRect& area, qreal threshold)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const qreal background = QColor(image.pixel(area.left(), y)).lightnessF();
        for (int x = area.left(); x <= area.right(); ++x) {
            const qreal l = QColor(image.pixel(x, y)).lightnessF();
            if (std::abs(l - background) > threshold) {
                ink.pixels.insert({ x, y });
                ink.lightest = std::max(ink.lightest, l);
            }
        }
    }
    return ink;
}

} // namespace

// A disabled menu item, button or field shows its text dimmer than the enabled
// one, in the disabled text colour alone: no lighter copy of it beneath.
TEST_F(ApplicationLookTest, DisabledTextIsDimmerThanEnabledTextAndHasNoShadow)
{
    struct Case {
        const char* name;
        /// The widget's rendering, with the item or control enabled or not, and where its text is.
        std::function<std::pair<QImage, QRect>(bool enabled)> render;
    };
    const QString title = QStringLiteral("Copy the link");
    const std::vector<Case> cases {
        { "menu item",
          [&](bool enabled) {
              QMenu menu;
              menu.addAction(title)->setEnabled(enabled);
              menu.ensurePolished();
              const QImage image = grab(menu, menu.sizeHint());
              return std::pair { image, menu.actionGeometry(menu.actions().first()).adjusted(4, 1, -4, -1) };
          } },
        { "button",
          [&](bool enabled) {
              QPushButton button(title);
              button.setEnabled(enabled);
              const QSize size(160, 30);
              return std::pair { grab(button, size), QRect(QPoint(6, 6), size - QSize(12, 12)) };
          } },
        { "field",
          [&](bool enabled) {
              QLineEdit field(title);
              field.setEnabled(enabled);
              const QSize size(160, 28);
              return std::pair { grab(field, size), QRect(QPoint(3, 5), size - QSize(6, 10)) };
          } },
    };
    const QColor text = Theme::opaque(Theme::darkPalette().color(QPalette::Disabled, QPalette::Text));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [on, onArea] = c.render(true);
        const auto [off, offArea] = c.render(false);
        ASSERT_EQ(onArea, offArea);
        const Ink enabled = inkIn(on, onArea, 0.01), disabled = inkIn(off, offArea, 0.01);
        ASSERT_GT(enabled.pixels.size(), 20);
        ASSERT_GT(disabled.pixels.size(), 20);
        EXPECT_LT(disabled.lightest, enabled.lightest - 0.2) << "dimmer";
        // A copy one pixel down-right, of whatever colour, inks pixels beside
        // the text's own: the disabled text covers no more than the enabled.
        EXPECT_TRUE((disabled.pixels - enabled.pixels).isEmpty())
            << (disabled.pixels - enabled.pixels).size() << " pixels of a shadow beside the text";
        EXPECT_LE(disabled.lightest, text.lightnessF() + 0.06) << "something lighter than the text";
    }

    // Nothing a style draws for a disabled control is lighter than its enabled
    // form: a colour the dark palette left out would be the toolkit's light one.
    const QPalette palette = QApplication::palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        if (r == QPalette::NoRole)
            continue;
        SCOPED_TRACE(role);
        EXPECT_LE(Theme::opaque(palette.color(QPalette::Disabled, r)).lightnessF(),
                  Theme::opaque(palette.color(QPalette::Active, r)).lightnessF() + 0.001);
    }
}

namespace {

/// `widget` drawn at its size over the panel's surface, as it shows in the panel.
QImage onPanel(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Theme::darkPalette().color(QPalette::Window));
    QPainter painter(&image);
    widget.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

/// The lightest pixel of a rendering: a control's text, symbol or knob.
qreal lightest(const QImage& image)
{
    qreal result = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            result = std::max(result, qreal(QColor(image.pixel(x, y)).lightnessF()));
    return result;
}

} // namespace

// Every kind of control whose colours the app sets itself (palettes, style
// sheets, its own painting) is drawn dimmer disabled than enabled, as the
// toolkit's own controls are.
TEST_F(ApplicationLookTest, EveryControlWithColoursOfItsOwnIsDimmerDisabled)
{
    struct Case {
        const char* name;
        /// Builds the control's owner enabled or not, and answers the control to draw.
        std::function<QWidget*(bool enabled, std::unique_ptr<QWidget>& owner)> make;
    };
    QTemporaryDir storage;
    ASSERT_TRUE(storage.isValid());
    const auto own = [](std::unique_ptr<QWidget>& owner, QWidget* widget) {
        owner.reset(widget);
        return widget;
    };
    const auto disabledWhen = [](QWidget* widget, bool enabled) {
        widget->setEnabled(enabled);
        return widget;
    };
    const auto child = [](QWidget* widget, bool enabled) {
        EXPECT_NE(widget, nullptr);
        if (widget)
            widget->setEnabled(enabled);
        return widget;
    };
    ActivityEvent moment;
    moment.id = QStringLiteral("moment-1");
    moment.kind = ActivityKind::moment;
    moment.context = ActivityContext { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"),
                                       QStringLiteral("report.md"), std::nullopt };
    moment.note = QStringLiteral("Finished the draft");
    moment.content = ContentSnapshot(QStringLiteral("The draft"), 9, false, ContentLimits::automatic);
    const std::vector<Case> cases {
        // The MCP page's check box: enabled with a history location, disabled in a preview.
        { "check box",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) -> QWidget* {
              auto* page = new MCPSettingsViewController(
                  !enabled, QUrl::fromLocalFile(storage.path() + QStringLiteral("/activity.sqlite")),
                  QGuiApplication::clipboard());
              own(owner, page);
              page->reload();
              return page->findChild<QCheckBox*>(QStringLiteral("mcp-access-enabled"));
          } },
        { "switch",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) { return own(owner, new SettingsSwitch(true, enabled, {})); } },
        { "navigation row",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              return own(owner, new SettingsNavigationRow(QStringLiteral("Recording scope"), QStringLiteral("scope"),
                                                          Theme::amber(), QStringLiteral("What is recorded"), enabled,
                                                          {}));
          } },
        { "picker",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              return disabledWhen(own(owner, new SettingsSummaryIntervalPicker(30, {})), enabled);
          } },
        { "compact button",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              return own(owner, SettingsPageView::compactButton(QStringLiteral("Clear…"), enabled, {}));
          } },
        { "action button",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              return disabledWhen(own(owner, new ActionButton(QStringLiteral("xmark"), QStringLiteral("Delete this event"),
                                                              Theme::secondary(), true)),
                                  enabled);
          } },
        { "notice's action",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              own(owner, new ChatNotice(QStringLiteral("exclamationmark.circle"), QStringLiteral("No answer"),
                                        Theme::amber(), ChatNotice::Action { QStringLiteral("Retry"), {} }));
              return child(owner->findChild<QPushButton*>(), enabled);
          } },
        { "calendar's Today",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              const Instant now = Clock::system()->now();
              own(owner, new TimelineCalendarViewController(now, now, DayCalendar::system()));
              return child(owner->findChild<QPushButton*>(QStringLiteral("timeline-calendar-today")), enabled);
          } },
        { "moment's Read captured text",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              own(owner, new SavedMomentsWidget({ moment, moment }, std::nullopt, 1));
              return child(owner->findChild<QPushButton*>(QStringLiteral("moment-read")), enabled);
          } },
        { "moments' Show more",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              own(owner, new SavedMomentsWidget({ moment, moment }, std::nullopt, 1));
              return child(owner->findChild<QToolButton*>(QStringLiteral("overview-toggle-moments")), enabled);
          } },
        { "answer's Sources",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              CompactChatMessage answer;
              answer.id = QStringLiteral("a-assistant");
              answer.role = CompactChatMessage::Role::assistant;
              answer.text = QStringLiteral("You finished the draft.");
              answer.sourceEventIDs = { moment.id };
              auto* row = new ChatMessageRow(answer, std::nullopt, 0);
              own(owner, row);
              return child(row->sourcesButton(), enabled);
          } },
        { "first-run window's button",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              auto* view = new OnboardingView;
              own(owner, view);
              OnboardingPage page;
              page.title = QStringLiteral("Welcome");
              page.primaryTitle = QStringLiteral("Continue");
              page.isCover = true;
              view->render(page, 1, 7);
              return child(view->primaryButton(), enabled);
          } },
        { "composer",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              auto* composer = new ChatComposer;
              own(owner, composer);
              composer->editor().setPlainText(QStringLiteral("What did I finish?"));
              return child(&composer->editor(), enabled);
          } },
        { "search field",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              auto* bar = new HistorySearchBarView;
              own(owner, bar);
              bar->field()->setText(QStringLiteral("budget"));
              return child(bar->field(), enabled);
          } },
        { "note editor",
          [&](bool enabled, std::unique_ptr<QWidget>& owner) {
              auto* note = new MomentNoteViewController;
              own(owner, note);
              note->editor()->setPlainText(QStringLiteral("Call the bank"));
              return child(note->editor(), enabled);
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> onOwner, offOwner;
        QWidget* on = c.make(true, onOwner);
        QWidget* off = c.make(false, offOwner);
        ASSERT_TRUE(on && off);
        for (QWidget* owner : { onOwner.get(), offOwner.get() }) {
            owner->resize(onOwner->sizeHint().expandedTo(QSize(240, 40)));
            owner->show();
        }
        QApplication::processEvents();
        ASSERT_TRUE(on->isEnabled());
        ASSERT_FALSE(off->isEnabled());
        ASSERT_EQ(on->size(), off->size());
        const qreal enabled = lightest(onPanel(*on)), disabled = lightest(onPanel(*off));
        EXPECT_LT(disabled, enabled - 0.1) << "enabled " << enabled << ", disabled " << disabled;
    }
}

// The live app draws text as its offscreen snapshots do: the kit's size, no
// hinting, Chinese in Simplified Chinese glyphs, Latin in the desktop's family
// (also when the desktop names a generic family).
TEST(ApplicationLookFont, KeepsTheDesktopsFamilyAtTheKitsSizeUnhinted)
{
    for (const char* desktop : { "Sans Serif", "DejaVu Sans" }) {
        SCOPED_TRACE(desktop);
        const QFont given(QString::fromLatin1(desktop), 9);
        const QFont font = ApplicationLook::font(given);
        EXPECT_EQ(font.pixelSize(), ApplicationLook::basePixelSize);
        EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
        EXPECT_TRUE(font.families().contains(QLatin1String(ApplicationLook::chineseFamily)));
        EXPECT_EQ(QFontInfo(font).family(), QFontInfo(given).family());
    }
}

TEST(ThemeOpaque, ComposesOverTheWindowColour)
{
    const QColor window = Theme::darkPalette().color(QPalette::Window);
    EXPECT_EQ(Theme::opaque(QColor(Qt::transparent)).rgb(), window.rgb());
    EXPECT_EQ(Theme::opaque(QColor(10, 200, 30)).rgb(), QColor(10, 200, 30).rgb());
    const QColor half = Theme::opaque(Theme::withAlpha(Qt::white, 0.5));
    EXPECT_EQ(half.alpha(), 255);
    EXPECT_NEAR(half.redF(), (1.0 + window.redF()) / 2, 0.01);
}
