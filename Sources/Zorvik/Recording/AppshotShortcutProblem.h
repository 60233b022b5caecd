#pragma once

#include <QString>

#include <exception>

namespace zorvik {

/// Why a key combination cannot be the appshot shortcut.
class AppshotShortcutProblem : public std::exception {
public:
    enum Case { typesText, usedByApps, usedBySystem, usedByAnotherApp, unavailable };

    AppshotShortcutProblem(Case problem) : m_case(problem) { }

    Case kind() const { return m_case; }
    /// The localized explanation shown by the settings page.
    QString message() const;
    const char* what() const noexcept override { return "appshot shortcut problem"; }

    bool operator==(const AppshotShortcutProblem& other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

} // namespace zorvik
