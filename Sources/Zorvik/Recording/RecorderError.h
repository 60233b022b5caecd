#pragma once

#include <QString>

#include <stdexcept>

namespace zorvik {

/// Why a recorder refused to start.
class RecorderError : public std::runtime_error {
public:
    enum class Case { permissionsRequired };

    explicit RecorderError(Case errorCase);

    Case errorCase() const { return m_case; }
    /// The localized text of the case.
    QString message() const;

private:
    Case m_case;
};

} // namespace zorvik
