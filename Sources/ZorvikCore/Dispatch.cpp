#include "Dispatch.h"

#include "JobContext.h"

#include <QThreadPool>

namespace zorvik::Dispatch {

void background(std::function<void()> work)
{
    JobContext::Values context = JobContext::current();
    QThreadPool::globalInstance()->start([context = std::move(context), work = std::move(work)] {
        JobContext::Scope scope(context);
        try {
            work();
        } catch (...) {
        }
    });
}

} // namespace zorvik::Dispatch
