#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <stdexcept>

namespace zorvik {

/// The failures of the AI layer that users see. Each case has one fixed
/// message; every layer (engine, facade, services, tools) reuses these cases.
class AIError : public std::runtime_error {
public:
    enum class Case {
        cloudDisabled,
        backendUnavailable,
        invalidConfiguration,
        missingAPIKey,
        noHistory,
        historyChanged,
        invalidResponse,
        requestFailed,
        contextLimit,
        /// A key with a character no request can carry (a pasted space or
        /// invisible character inside it, a letter outside ASCII).
        invalidAPIKey,
    };

    explicit AIError(Case errorCase);

    Case errorCase() const { return m_case; }

    /// The case's message in the interface language (the English text when
    /// there is no translation). Never empty.
    QString errorDescription() const;
    /// Same as errorDescription(), under the name the other error types use.
    QString message() const { return errorDescription(); }

    /// The English message of a case, which is also its lookup key.
    static QString englishMessage(Case errorCase);
    /// Every case, in declaration order.
    static QList<Case> allCases();

    friend bool operator==(const AIError& a, const AIError& b) { return a.m_case == b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(const AIError& error, size_t seed = 0) noexcept { return ::qHash(int(error.errorCase()), seed); }

} // namespace zorvik
