#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>

namespace zorvik {

/// Moving results between threads.
namespace Dispatch {

/// Runs `work` on `owner`'s thread through its event loop. Nothing runs when
/// the owner is destroyed first.
inline void toOwner(QObject* owner, std::function<void()> work)
{
    if (!owner)
        return;
    QMetaObject::invokeMethod(owner, std::move(work), Qt::QueuedConnection);
}

/// Runs `work` on the main thread (the application object's thread).
inline void toMain(std::function<void()> work)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

/// Runs `work` on the shared background pool, carrying the job context.
void background(std::function<void()> work);

} // namespace Dispatch
} // namespace zorvik
