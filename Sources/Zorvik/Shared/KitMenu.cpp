#include "KitMenu.h"

#include "Theme.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace zorvik {

namespace {
constexpr const char* destructiveProperty = "zorvikDestructive";
} // namespace

KitMenu::KitMenu(QWidget* parent)
    : QMenu(parent)
{
}

void KitMenu::setDestructive(QAction& action) { action.setProperty(destructiveProperty, true); }

bool KitMenu::isDestructive(const QAction& action) { return action.property(destructiveProperty).toBool(); }

void KitMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const
{
    QMenu::initStyleOption(option, action);
    if (!action || !isDestructive(*action))
        return;
    // The item's text in every role a style draws it with, highlighted or not.
    for (const auto role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText })
        Theme::setColor(option->palette, role, Theme::destructive());
}

} // namespace zorvik
