#include "Recording/NativeActivityRecorder.h"

#include "Platform/Linux/AtspiActiveWindowWatcher.h"
#include "Platform/Linux/AtspiBusTrust.h"
#include "Platform/Linux/AtspiThread.h"
#include "Platform/Linux/DesktopApplicationIdentity.h"
#include "Platform/Linux/DisplayServer.h"
#include "Platform/Linux/LogindSessionLifecycle.h"
#include "Platform/Linux/ProcessApplicationIdentity.h"
#include "Platform/Linux/X11DisplayPower.h"
#include "Platform/Linux/XcbActiveWindowWatcher.h"

namespace zorvik {

NativeActivityRecorder::Dependencies NativeActivityRecorder::Dependencies::desktop()
{
    Dependencies dependencies;
    if (DisplayServer::isWayland()) {
        // The accessibility bus tells the window in front; X11 programs
        // (XWayland, when DISPLAY names it) keep their X11 window.
        std::shared_ptr<ActiveWindowWatcher> x11;
        if (qEnvironmentVariableIsSet("DISPLAY"))
            x11 = std::make_shared<XcbActiveWindowWatcher>();
        dependencies.windows = std::make_shared<AtspiActiveWindowWatcher>(std::move(x11));
        dependencies.identity = std::make_shared<ProcessApplicationIdentity>();
    } else {
        dependencies.windows = std::make_shared<XcbActiveWindowWatcher>();
        dependencies.identity = std::make_shared<DesktopApplicationIdentity>();
    }
    auto lifecycle = std::make_shared<LogindSessionLifecycle>();
    // The display going dark is told by the X server (DPMS, screen saver).
    if (!DisplayServer::isWayland() && qEnvironmentVariableIsSet("DISPLAY")) {
        auto* power = new X11DisplayPower(QByteArray(), lifecycle.get());
        if (power->isAvailable()) {
            QObject::connect(power, &X11DisplayPower::asleepChanged, lifecycle.get(),
                             &LogindSessionLifecycle::setDisplayAsleep);
            lifecycle->setDisplayAsleep(power->isAsleep());
        } else {
            delete power;
        }
    }
    dependencies.lifecycle = std::move(lifecycle);
    dependencies.trust = std::make_shared<AtspiBusTrust>();
    // The bus's first answer may not have arrived when recording starts.
    dependencies.trustProbe = [] { return AccessibilityTrust::isProcessTrusted(); };
    // The AT-SPI thread lives as long as the process.
    AtspiThread& thread = AtspiThread::shared();
    dependencies.worker = std::shared_ptr<AccessibilityWorker>(&thread, [](AccessibilityWorker*) {});
    dependencies.secureInput = std::shared_ptr<SecureInput>(&thread, [](SecureInput*) {});
    dependencies.electron = ElectronAccessibility::Platform::desktop();
    return dependencies;
}

} // namespace zorvik
