#include "App/ApplicationMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

QAction* action(const QMenuBar& bar, const QString& title)
{
    for (QAction* top : bar.actions()) {
        for (QAction* item : top->menu()->actions()) {
            if (item->text() == title)
                return item;
        }
    }
    return nullptr;
}

} // namespace

TEST(ApplicationMenu, HoldsTheAppAndEditMenusWithLinuxShortcuts)
{
    int quits = 0;
    auto* update = new QAction(QStringLiteral("Check for Updates…"));
    const auto bar = ApplicationMenu::makeMainMenu(update, [&] { ++quits; });
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions().at(0)->text(), QStringLiteral("Zorvik"));
    EXPECT_EQ(bar->actions().at(1)->text(), QStringLiteral("Edit"));
    const QList<QAction*> app = bar->actions().at(0)->menu()->actions();
    ASSERT_EQ(app.size(), 3);
    EXPECT_EQ(app.at(0), update);
    EXPECT_TRUE(app.at(1)->isSeparator());

    const std::pair<const char*, QKeySequence> shortcuts[] = {
        { "Quit Zorvik", QKeySequence(QStringLiteral("Ctrl+Q")) }, { "Undo", QKeySequence(QStringLiteral("Ctrl+Z")) },
        { "Redo", QKeySequence(QStringLiteral("Ctrl+Shift+Z")) },   { "Cut", QKeySequence(QStringLiteral("Ctrl+X")) },
        { "Copy", QKeySequence(QStringLiteral("Ctrl+C")) },         { "Paste", QKeySequence(QStringLiteral("Ctrl+V")) },
        { "Delete", QKeySequence() },                               { "Select All", QKeySequence(QStringLiteral("Ctrl+A")) },
    };
    for (const auto& [title, shortcut] : shortcuts) {
        QAction* item = action(*bar, QString::fromUtf8(title));
        ASSERT_TRUE(item) << title;
        EXPECT_EQ(item->shortcut(), shortcut) << title;
    }
    action(*bar, QStringLiteral("Quit Zorvik"))->trigger();
    EXPECT_EQ(quits, 1);

    // Without an update item the app menu holds Quit alone.
    EXPECT_EQ(ApplicationMenu::makeMainMenu(nullptr, {})->actions().at(0)->menu()->actions().size(), 1);
}

TEST(ApplicationMenu, EditCommandsReachTheFocusedField)
{
    const auto bar = ApplicationMenu::makeMainMenu(nullptr, {});
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("hello world"));
    layout->addWidget(field);
    ApplicationMenu::install(window, *bar);
    // Quit and the six edit shortcuts; Delete has none and is not installed.
    EXPECT_EQ(window.actions().size(), 7);
    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field) << "the platform gave the field no focus";

    action(*bar, QStringLiteral("Select All"))->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello world"));
    action(*bar, QStringLiteral("Delete"))->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    action(*bar, QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("hello world"));
}

namespace {

/// Right-clicks `target` at its centre, as the window system reports it.
void rightClick(QWidget& target)
{
    const QPoint centre = target.rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, target.mapToGlobal(centre));
    QApplication::sendEvent(&target, &event);
}

QStringList enabledItems(const QMenu& menu)
{
    QStringList titles;
    for (const QAction* item : menu.actions())
        if (!item->isSeparator() && item->isEnabled())
            titles.append(item->text());
    return titles;
}

} // namespace

TEST(ApplicationMenu, TheWindowsBackgroundOpensTheMainMenuWhoseEditItemsFollowTheFocusedField)
{
    int quits = 0;
    const auto bar = ApplicationMenu::makeMainMenu(nullptr, [&] { ++quits; });
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(QStringLiteral("hello world"));
    auto* secret = new QLineEdit(QStringLiteral("sk-hidden"));
    secret->setEchoMode(QLineEdit::Password);
    auto* button = new QPushButton(QStringLiteral("Open"));
    auto* background = new QWidget;
    background->setMinimumSize(80, 40);
    for (QWidget* widget : { static_cast<QWidget*>(field), static_cast<QWidget*>(secret), static_cast<QWidget*>(button),
                             background })
        layout->addWidget(widget);
    ApplicationMenu::install(window, *bar);
    ApplicationMenu::installContextMenu(window, *bar);
    auto* menu = window.findChild<QMenu*>(QStringLiteral("main-menu"));
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (const QAction* item : menu->actions())
        items.append(item->isSeparator() ? QStringLiteral("-") : item->text() + QLatin1Char(' ') + item->shortcut().toString());
    EXPECT_EQ(items, (QStringList { "Undo Ctrl+Z", "Redo Ctrl+Shift+Z", "-", "Cut Ctrl+X", "Copy Ctrl+C",
                                    "Paste Ctrl+V", "Delete ", "-", "Select All Ctrl+A", "-", "Quit Zorvik Ctrl+Q" }));

    window.show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field) << "the platform gave the field no focus";
    QGuiApplication::clipboard()->clear();

    // A right-click on the background or on a control without a menu of its own opens it.
    for (QWidget* target : { background, static_cast<QWidget*>(button) }) {
        rightClick(*target);
        EXPECT_TRUE(menu->isVisible()) << target->metaObject()->className();
        menu->hide();
    }
    const auto openedEnabled = [&] {
        rightClick(*background);
        const QStringList enabled = enabledItems(*menu);
        menu->hide();
        return enabled;
    };
    EXPECT_EQ(openedEnabled(), (QStringList { "Select All", "Quit Zorvik" }));
    field->selectAll();
    EXPECT_EQ(openedEnabled(), (QStringList { "Cut", "Copy", "Delete", "Select All", "Quit Zorvik" }));

    // The items act on the focused field as the main menu's do.
    const auto choose = [&](const QString& title) {
        for (QAction* item : menu->actions())
            if (item->text() == title)
                item->trigger();
    };
    choose(QStringLiteral("Cut"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello world"));
    EXPECT_EQ(openedEnabled(), (QStringList { "Undo", "Paste", "Quit Zorvik" }));

    // A hidden entry gives nothing to the clipboard.
    secret->setFocus();
    secret->selectAll();
    EXPECT_EQ(openedEnabled(), (QStringList { "Paste", "Delete", "Select All", "Quit Zorvik" }));

    // A text field keeps its own menu.
    int opened = 0;
    QObject::connect(menu, &QMenu::aboutToShow, [&] { ++opened; });
    QTimer::singleShot(0, [] {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    rightClick(*field);
    EXPECT_EQ(opened, 0);

    choose(QStringLiteral("Quit Zorvik"));
    EXPECT_EQ(quits, 1);
}

// A right-click on a window's background moves the focus to the scroll area
// under the pointer: the edit items still act on the text field that had it.
TEST(ApplicationMenu, ARightClickOnTheBackgroundLeavesTheEditItemsOnTheFieldThatHadTheFocus)
{
    const auto bar = ApplicationMenu::makeMainMenu(nullptr, {});
    QWidget window;
    window.resize(320, 360);
    auto* layout = new QVBoxLayout(&window);
    auto* background = new QScrollArea;
    auto* page = new QWidget;
    page->setMinimumSize(200, 600);
    background->setWidget(page);
    auto* composer = new QPlainTextEdit;
    auto* field = new QLineEdit;
    layout->addWidget(background, 1);
    layout->addWidget(field);
    layout->addWidget(composer);
    ApplicationMenu::install(window, *bar);
    ApplicationMenu::installContextMenu(window, *bar);
    auto* menu = window.findChild<QMenu*>(QStringLiteral("main-menu"));
    ASSERT_NE(menu, nullptr);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Through the window, as the window system delivers it: the press moves
    // the focus and asks for the context menu.
    const QPoint onBackground = background->viewport()->mapTo(&window, QPoint(60, 40));
    const auto rightClickBackground = [&] {
        QTest::mouseClick(window.windowHandle(), Qt::RightButton, Qt::NoModifier, onBackground);
        QApplication::processEvents();
    };
    const auto choose = [&](const char* title) {
        for (QAction* item : menu->actions())
            if (item->text() == QLatin1String(title)) {
                menu->hide();
                item->trigger();
            }
        QApplication::processEvents();
    };
    for (QWidget* target : { static_cast<QWidget*>(composer), static_cast<QWidget*>(field) }) {
        SCOPED_TRACE(target->metaObject()->className());
        QGuiApplication::clipboard()->clear();
        target->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(target, QStringLiteral("hello world"));
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        rightClickBackground();
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(enabledItems(*menu), (QStringList { "Undo", "Cut", "Copy", "Delete", "Select All", "Quit Zorvik" }));
        choose("Cut");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("hello world"));
        EXPECT_EQ(QApplication::focusWidget(), target) << "the field keeps the focus";

        rightClickBackground();
        ASSERT_TRUE(menu->isVisible());
        EXPECT_EQ(enabledItems(*menu), (QStringList { "Undo", "Paste", "Quit Zorvik" }));
        choose("Paste");
        EXPECT_EQ(target == field ? field->text() : composer->toPlainText(), QStringLiteral("hello world"));
    }

    // Once the focus went elsewhere by a click of its own, the field is left alone.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onBackground);
    ASSERT_EQ(QApplication::focusWidget(), background);
    rightClickBackground();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(enabledItems(*menu), (QStringList { "Quit Zorvik" }));
    menu->hide();
}
