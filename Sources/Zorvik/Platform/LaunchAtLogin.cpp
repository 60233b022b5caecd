#include "LaunchAtLogin.h"

#include "DiagnosticLog.h"

namespace zorvik {

LaunchAtLogin::LaunchAtLogin(std::shared_ptr<LoginItemService> service, UserDefaults defaults,
                             DiagnosticLog& diagnostics)
    : m_service(std::move(service)), m_defaults(std::move(defaults)), m_diagnostics(diagnostics)
{
}

void LaunchAtLogin::applyDefault()
{
    if (!m_service)
        return;
    if (m_defaults.boolean(QLatin1String(defaultAppliedKey)).value_or(false))
        return;
    m_defaults.setBool(QLatin1String(defaultAppliedKey), true);
    const LoginItemStatus status = m_service->status();
    if (status != LoginItemStatus::enabled && status != LoginItemStatus::requiresApproval)
        registerItem();
}

void LaunchAtLogin::followRunningProgram()
{
    if (!m_service)
        return;
    const LoginItemStatus status = m_service->status();
    // Switched off (or never on): the user's choice stays.
    if (status != LoginItemStatus::enabled && status != LoginItemStatus::notFound)
        return;
    if (status == LoginItemStatus::enabled && m_service->startsThisProgram())
        return;
    registerItem();
}

void LaunchAtLogin::setEnabled(bool enabled)
{
    if (!m_service)
        return;
    if ((m_service->status() == LoginItemStatus::enabled) == enabled)
        return;
    if (enabled) {
        registerItem();
        if (m_service->status() == LoginItemStatus::requiresApproval)
            m_service->openSystemSettings();
        return;
    }
    try {
        m_service->unregisterItem();
        m_diagnostics.record(DiagnosticOperation::launchAtLogin, DiagnosticOutcome::changed, std::nullopt,
                             std::nullopt, std::nullopt, false);
    } catch (const std::exception& error) {
        m_diagnostics.record(DiagnosticOperation::launchAtLogin, DiagnosticOutcome::failed, std::nullopt,
                             std::nullopt, std::nullopt, false, DiagnosticFailure::classify(error));
    }
}

bool LaunchAtLogin::isEnabled() const
{
    return !m_service || m_service->status() == LoginItemStatus::enabled;
}

void LaunchAtLogin::registerItem()
{
    try {
        m_service->registerItem();
        m_diagnostics.record(DiagnosticOperation::launchAtLogin, DiagnosticOutcome::changed, std::nullopt,
                             std::nullopt, std::nullopt, true);
    } catch (const std::exception& error) {
        m_diagnostics.record(DiagnosticOperation::launchAtLogin, DiagnosticOutcome::failed, std::nullopt,
                             std::nullopt, std::nullopt, true, DiagnosticFailure::classify(error));
    }
}

} // namespace zorvik
