#pragma once

#include "DiagnosticFailure.h"

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace zorvik {

/// Every failure of the activity store.
class ActivityStoreError : public std::runtime_error, public DiagnosticClassifiable {
public:
    enum class Case { fileSystem, database, unsupportedSchema, invalidLocation, invalidDate, invalidPayload,
                      invalidCursor, readOnly };

    static ActivityStoreError fileSystem(const QString& operation, int32_t code);
    static ActivityStoreError database(const QString& operation, int32_t code);
    static ActivityStoreError unsupportedSchema(int32_t version);
    static ActivityStoreError invalidLocation();
    static ActivityStoreError invalidDate();
    static ActivityStoreError invalidPayload();
    static ActivityStoreError invalidCursor();
    static ActivityStoreError readOnly();

    Case errorCase() const { return m_case; }
    /// The failed step of fileSystem and database errors (empty otherwise).
    QString operation() const { return m_operation; }
    /// The platform or SQLite code of fileSystem and database errors, the version of unsupportedSchema.
    int32_t code() const { return m_code; }
    /// The user message, localized.
    QString message() const;
    /// The class and code the diagnostic log keeps of this failure.
    DiagnosticFailure diagnosticFailure() const override;

    bool operator==(const ActivityStoreError& other) const
    {
        return m_case == other.m_case && m_operation == other.m_operation && m_code == other.m_code;
    }

private:
    ActivityStoreError(Case errorCase, const QString& operation, int32_t code);

    Case m_case;
    QString m_operation;
    int32_t m_code;
};

} // namespace zorvik
