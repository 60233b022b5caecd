#include "Onboarding/OnboardingRequests.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zorvik {

OnboardingRequests& OnboardingRequests::shared()
{
    static OnboardingRequests* instance = [] {
        auto* requests = new OnboardingRequests();
        if (QCoreApplication* app = QCoreApplication::instance())
            requests->moveToThread(app->thread());
        return requests;
    }();
    return *instance;
}

void OnboardingRequests::post()
{
    OnboardingRequests& requests = shared();
    QMetaObject::invokeMethod(&requests, [&requests] { Q_EMIT requests.showRequested(); }, Qt::QueuedConnection);
}

} // namespace zorvik
