#include "Platform/AccessibilityRole.h"

namespace zorvik::AccessibilityRoles {

QString name(AccessibilityRole role)
{
    switch (role) {
    case AccessibilityRole::unknown: return QStringLiteral("unknown");
    case AccessibilityRole::application: return QStringLiteral("application");
    case AccessibilityRole::frame: return QStringLiteral("frame");
    case AccessibilityRole::window: return QStringLiteral("window");
    case AccessibilityRole::dialog: return QStringLiteral("dialog");
    case AccessibilityRole::passwordText: return QStringLiteral("password text");
    case AccessibilityRole::text: return QStringLiteral("text");
    case AccessibilityRole::entry: return QStringLiteral("entry");
    case AccessibilityRole::paragraph: return QStringLiteral("paragraph");
    case AccessibilityRole::staticText: return QStringLiteral("static");
    case AccessibilityRole::label: return QStringLiteral("label");
    case AccessibilityRole::documentText: return QStringLiteral("document text");
    case AccessibilityRole::documentWeb: return QStringLiteral("document web");
    case AccessibilityRole::documentFrame: return QStringLiteral("document frame");
    case AccessibilityRole::comboBox: return QStringLiteral("combo box");
    case AccessibilityRole::heading: return QStringLiteral("heading");
    case AccessibilityRole::link: return QStringLiteral("link");
    case AccessibilityRole::tableCell: return QStringLiteral("table cell");
    case AccessibilityRole::tableRow: return QStringLiteral("table row");
    case AccessibilityRole::pushButton: return QStringLiteral("push button");
    case AccessibilityRole::menuItem: return QStringLiteral("menu item");
    case AccessibilityRole::checkBox: return QStringLiteral("check box");
    case AccessibilityRole::radioButton: return QStringLiteral("radio button");
    case AccessibilityRole::list: return QStringLiteral("list");
    case AccessibilityRole::listItem: return QStringLiteral("list item");
    case AccessibilityRole::panel: return QStringLiteral("panel");
    case AccessibilityRole::other: return QStringLiteral("other");
    }
    return QStringLiteral("unknown");
}

} // namespace zorvik::AccessibilityRoles
