#include "AppServices.h"

#include "Capture/ActivityRecordingControl.h"
#include "Capture/ActivityService.h"
#include "Chat/AIService.h"
#include "Onboarding/OnboardingWindowController.h"
#include "PanelPages.h"
#include "StatusItemController.h"
#include "ZorvikViewController.h"

#include "DiagnosticLog.h"

namespace zorvik {

AppServices AppServices::available()
{
    // Each service joins here with one factory once it exists.
    AppServices services;
    services.makeRecording = [](const RecordingSetup& setup) -> std::unique_ptr<RecordingControl> {
        return std::make_unique<ActivityRecordingControl>(setup);
    };
    services.makePanel = [](RecordingControl& recording, LaunchAtLogin& launchAtLogin) -> std::unique_ptr<PanelControl> {
        ActivityService* activity = recording.service();
        if (!activity)
            return nullptr;
        return std::make_unique<StatusItemController>(*activity, &launchAtLogin, DiagnosticLog::shared(),
                                                      PanelPages::available());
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
    services.makeOnboarding = [](RecordingControl& recording, LaunchAtLogin& launchAtLogin, OnboardingStep step,
                                 bool isSnapshot) -> std::unique_ptr<OnboardingControl> {
        ActivityService* activity = recording.service();
        if (!activity)
            return nullptr;
        // The model step tests and saves through an AI service of its own; a snapshot needs none.
        std::unique_ptr<AIService> ai = isSnapshot ? nullptr : AIService::makeDefault(*activity);
        auto controller = std::make_unique<OnboardingWindowController>(*activity, ai.get(), &launchAtLogin, step,
                                                                       isSnapshot);
        if (ai)
            ai.release()->setParent(controller.get());
        return controller;
    };
    return services;
}

} // namespace zorvik
