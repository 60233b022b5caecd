#include "App/ApplicationMenu.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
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
    if (QApplication::focusWidget() != field)
        GTEST_SKIP() << "the platform gave the field no focus";

    action(*bar, QStringLiteral("Select All"))->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello world"));
    action(*bar, QStringLiteral("Delete"))->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    action(*bar, QStringLiteral("Undo"))->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("hello world"));
}
