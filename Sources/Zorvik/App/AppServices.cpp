#include "AppServices.h"

#include "Recording/ActivityRecordingControl.h"
#include "Recording/ActivityService.h"
#include "Appshots/AppshotFeedback.h"
#include "Recording/AppshotService.h"
#include "AI/AIService.h"
#include "Recaps/MorningNoteService.h"
#include "Recaps/TimelineSummaryService.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Panel/PanelPages.h"
#include "Platform/GlobalShortcuts.h"
#include "Platform/Linux/DisplayServer.h"
#include "Platform/Linux/WaylandAppshotPlatform.h"
#include "Platform/Linux/X11AppshotPlatform.h"
#include "Panel/StatusItemController.h"
#include "Panel/ZorvikViewController.h"

#include "DiagnosticLog.h"

namespace zorvik {

AppServices AppServices::available()
{
    // Each service joins here with one factory once it exists.
    AppServices services;
    services.makeRecording = [](const RecordingSetup& setup) -> std::unique_ptr<RecordingControl> {
        return std::make_unique<ActivityRecordingControl>(setup);
    };
    services.makeAI = [](RecordingControl& recording) -> AIService* {
        ActivityService* activity = recording.service();
        return activity ? &AIService::shared(*activity) : nullptr;
    };
    services.makeTimelineSummaries = [](RecordingControl& recording,
                                        AIService* ai) -> std::unique_ptr<BackgroundService> {
        ActivityService* activity = recording.service();
        if (!activity || !ai)
            return nullptr;
        return std::make_unique<TimelineSummaryService>(*activity, *ai, activity->defaults());
    };
    services.makeMorningNote = [](RecordingControl& recording, AIService* ai) -> std::unique_ptr<BackgroundService> {
        ActivityService* activity = recording.service();
        if (!activity || !ai)
            return nullptr;
        return std::make_unique<MorningNoteService>(*activity, *ai, activity->defaults());
    };
    services.makePanel = [](RecordingControl& recording, LaunchAtLogin& launchAtLogin, BackgroundService* summaries,
                            BackgroundService* morningNote,
                            BackgroundService* appshots) -> std::unique_ptr<PanelControl> {
        ActivityService* activity = recording.service();
        if (!activity)
            return nullptr;
        PanelPages pages = PanelPages::available();
        pages.summaryService = dynamic_cast<TimelineSummaryService*>(summaries);
        pages.morningNoteService = dynamic_cast<MorningNoteService*>(morningNote);
        if (auto* feedback = dynamic_cast<AppshotFeedback*>(appshots))
            pages.appshots = &feedback->service();
        return std::make_unique<StatusItemController>(*activity, &launchAtLogin, DiagnosticLog::shared(),
                                                      std::move(pages));
    };
    services.makePanelSnapshot = [](const PanelSnapshotRequest& request) -> std::unique_ptr<QWidget> {
        ActivityService* activity = request.activity.service();
        if (!activity)
            return nullptr;
        auto root = std::make_unique<ZorvikViewController>(*activity, DiagnosticLog::shared(), PanelPages::available(),
                                                           &request.launchAtLogin);
        root->showPreviewState(request.state.name.value_or(QString()));
        return root;
    };
    services.makeAppshots = [](RecordingControl& recording) -> std::unique_ptr<BackgroundService> {
        ActivityService* activity = recording.service();
        if (!activity)
            return nullptr;
        std::shared_ptr<AppshotPlatform> platform;
        if (DisplayServer::isWayland())
            platform = std::make_shared<WaylandAppshotPlatform>();
        else
            platform = std::make_shared<X11AppshotPlatform>();
        return std::make_unique<AppshotFeedback>(*activity, std::move(platform), GlobalShortcuts::shared());
    };
    services.makeOnboarding = [](RecordingControl& recording, LaunchAtLogin& launchAtLogin, OnboardingStep step,
                                 bool isSnapshot) -> std::unique_ptr<OnboardingControl> {
        ActivityService* activity = recording.service();
        if (!activity)
            return nullptr;
        // The model step tests and saves through the app's AI facade; a snapshot needs none.
        AIService* ai = isSnapshot ? nullptr : &AIService::shared(*activity);
        return std::make_unique<OnboardingWindowController>(*activity, ai, &launchAtLogin, step, isSnapshot);
    };
    return services;
}

} // namespace zorvik
