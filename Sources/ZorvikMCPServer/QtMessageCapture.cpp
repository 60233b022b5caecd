#include "QtMessageCapture.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>

namespace zorvik {

namespace {

thread_local QtMessageCapture* currentCapture = nullptr;
std::atomic<QtMessageHandler> nextHandler { nullptr };
std::mutex installLock;

} // namespace

struct QtMessageCaptureHandler {
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (currentCapture && (type == QtWarningMsg || type == QtCriticalMsg)) {
            ++currentCapture->m_caught;
            return;
        }
        if (const QtMessageHandler next = nextHandler.load())
            next(type, context, message);
    }
};

QtMessageCapture::QtMessageCapture() : m_outer(currentCapture)
{
    {
        std::lock_guard guard(installLock);
        // Qt answers its default handler when none was installed, so there is always a next one.
        const QtMessageHandler previous = qInstallMessageHandler(&QtMessageCaptureHandler::handle);
        if (previous != &QtMessageCaptureHandler::handle)
            nextHandler.store(previous);
    }
    currentCapture = this;
}

QtMessageCapture::~QtMessageCapture()
{
    currentCapture = m_outer;
}

} // namespace zorvik
