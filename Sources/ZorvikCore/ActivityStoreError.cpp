#include "ActivityStoreError.h"

#include "L10n.h"

namespace zorvik {

static std::string describe(ActivityStoreError::Case errorCase, const QString& operation, int32_t code)
{
    return QStringLiteral("activity store error %1 %2 %3").arg(int(errorCase)).arg(operation).arg(code).toStdString();
}

ActivityStoreError::ActivityStoreError(Case errorCase, const QString& operation, int32_t code)
    : std::runtime_error(describe(errorCase, operation, code))
    , m_case(errorCase)
    , m_operation(operation)
    , m_code(code)
{
}

ActivityStoreError ActivityStoreError::fileSystem(const QString& operation, int32_t code)
{
    return ActivityStoreError(Case::fileSystem, operation, code);
}
ActivityStoreError ActivityStoreError::database(const QString& operation, int32_t code)
{
    return ActivityStoreError(Case::database, operation, code);
}
ActivityStoreError ActivityStoreError::unsupportedSchema(int32_t version)
{
    return ActivityStoreError(Case::unsupportedSchema, QString(), version);
}
ActivityStoreError ActivityStoreError::invalidLocation() { return ActivityStoreError(Case::invalidLocation, {}, 0); }
ActivityStoreError ActivityStoreError::invalidDate() { return ActivityStoreError(Case::invalidDate, {}, 0); }
ActivityStoreError ActivityStoreError::invalidPayload() { return ActivityStoreError(Case::invalidPayload, {}, 0); }
ActivityStoreError ActivityStoreError::invalidCursor() { return ActivityStoreError(Case::invalidCursor, {}, 0); }
ActivityStoreError ActivityStoreError::readOnly() { return ActivityStoreError(Case::readOnly, {}, 0); }

QString ActivityStoreError::message() const
{
    switch (m_case) {
    case Case::fileSystem:
        return L10n::format("Activity storage could not %@ (code %d).", m_operation, m_code);
    case Case::database:
        return L10n::format("Activity database could not %@ (code %d).", m_operation, m_code);
    case Case::unsupportedSchema:
        return L10n::format("Activity database version %d is not supported.", m_code);
    case Case::invalidLocation:
        return L10n::tr("The activity store requires a local file URL.");
    case Case::invalidDate:
        return L10n::tr("The activity date is invalid.");
    case Case::invalidPayload:
        return L10n::tr("An activity record could not be encoded or decoded.");
    case Case::invalidCursor:
        return L10n::tr("The history cursor is invalid or history has changed. Start a new query.");
    case Case::readOnly:
        return L10n::tr("The activity store is open read-only.");
    }
    return QString();
}

DiagnosticFailure ActivityStoreError::diagnosticFailure() const
{
    using Store = DiagnosticFailure::StoreCase;
    switch (m_case) {
    case Case::fileSystem: return DiagnosticFailure::store(Store::fileSystem, m_code);
    case Case::database: return DiagnosticFailure::store(Store::database, m_code);
    case Case::unsupportedSchema: return DiagnosticFailure::store(Store::unsupportedSchema, m_code);
    case Case::invalidLocation: return DiagnosticFailure::store(Store::invalidLocation);
    case Case::invalidDate: return DiagnosticFailure::store(Store::invalidDate);
    case Case::invalidPayload: return DiagnosticFailure::store(Store::invalidPayload);
    case Case::invalidCursor: return DiagnosticFailure::store(Store::invalidCursor);
    case Case::readOnly: return DiagnosticFailure::store(Store::readOnly);
    }
    return DiagnosticFailure();
}

} // namespace zorvik
