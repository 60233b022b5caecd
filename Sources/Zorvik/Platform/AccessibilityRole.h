#pragma once

#include <QString>

namespace zorvik {

/// The element roles the readers tell apart; every other role is `other`.
enum class AccessibilityRole {
    unknown,
    application,
    frame,
    window,
    dialog,
    passwordText,
    text,
    entry,
    paragraph,
    staticText,
    label,
    documentText,
    documentWeb,
    documentFrame,
    comboBox,
    heading,
    link,
    tableCell,
    tableRow,
    pushButton,
    menuItem,
    checkBox,
    radioButton,
    list,
    listItem,
    panel,
    other,
};

namespace AccessibilityRoles {
/// A stable lower-case name for diagnostics and tests ("password text", "frame", …).
QString name(AccessibilityRole role);
} // namespace AccessibilityRoles

} // namespace zorvik
