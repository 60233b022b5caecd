#include "AppServices.h"

#include "Capture/AppshotFeedback.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/Linux/X11AppshotPlatform.h"

namespace zorvik {

AppServices AppServices::available()
{
    // Each service joins here with one factory once it exists.
    AppServices services;
    services.makeAppshots = [](RecordingControl& recording) -> std::unique_ptr<BackgroundService> {
        ActivityService* activity = recording.activityService();
        if (!activity)
            return nullptr;
        return std::make_unique<AppshotFeedback>(*activity, std::make_shared<X11AppshotPlatform>(),
                                                 GlobalShortcuts::shared());
    };
    return services;
}

} // namespace zorvik
