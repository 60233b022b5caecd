#pragma once

#include <QObject>

namespace zorvik {

/// The process-wide request to show the onboarding window again (posted by
/// the settings page's welcome action; the app observes it).
class OnboardingRequests final : public QObject {
    Q_OBJECT
public:
    /// The one instance; it lives on the main thread.
    static OnboardingRequests& shared();
    /// Emits showRequested() on the main thread.
    static void post();

Q_SIGNALS:
    void showRequested();

private:
    OnboardingRequests() = default;
};

} // namespace zorvik
