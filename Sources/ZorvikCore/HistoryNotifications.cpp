#include "HistoryNotifications.h"

#include "Dispatch.h"

#include <QCoreApplication>
#include <QThread>

namespace zorvik {

HistoryNotifications& HistoryNotifications::shared()
{
    static HistoryNotifications* const notifications = [] {
        auto* object = new HistoryNotifications;
        if (QCoreApplication* app = QCoreApplication::instance(); app && object->thread() != app->thread())
            object->moveToThread(app->thread());
        return object;
    }();
    return *notifications;
}

void HistoryNotifications::post()
{
    HistoryNotifications* notifications = &shared();
    Dispatch::toOwner(notifications, [notifications] { Q_EMIT notifications->historyDidChange(); });
}

} // namespace zorvik
