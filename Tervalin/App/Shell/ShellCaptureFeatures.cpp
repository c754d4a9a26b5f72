// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/ShellCaptureFeatures.h"

#include "Tervalin/App/VantrelAppCoordinator.h"
#include "Tervalin/App/VantrelRuntime.h"

namespace tervalin::app {

// Fills the capture entries of `features` with closures that call the coordinator on the runtime's
// model. They hold the pointer variable by reference, not its value, so they can be made while it
// is still null; that variable and the coordinator must outlive them. The capture and recording
// closures need the pointer set by the time they run. Entries not assigned here keep what they
// held.
void offerCapturesThroughTheCoordinator(ShellFeatures& features, VantrelAppCoordinator& coordinator,
                                        VantrelRuntime* const& runtime)
{
    features.captureRegion = [&runtime, &coordinator] { coordinator.captureRegion(runtime->model()); };
    features.captureLastRegion = [&runtime, &coordinator] { coordinator.captureLastRegion(runtime->model()); };
    features.captureWindow = [&runtime, &coordinator] { coordinator.captureWindow(runtime->model()); };
    features.captureFullScreen = [&runtime, &coordinator] { coordinator.captureFullScreen(runtime->model()); };
    features.captureScrolling = [&runtime, &coordinator] { coordinator.captureScrolling(runtime->model()); };
    features.reopenLastScreenshot = [&runtime, &coordinator] { coordinator.reopenLastScreenshot(runtime->model()); };
    features.hasLastRegion = [&coordinator] { return coordinator.hasLastRegion(); };
    // Unlike the commands, this query can be asked before there is a runtime and then answers
    // false.
    features.hasLastScreenshot = [&runtime] { return runtime && runtime->model().lastScreenshotImage != nullptr; };
    features.startRecording = [&runtime, &coordinator] { coordinator.startRecording(runtime->model()); };
    features.startTimedCapture = [&runtime, &coordinator] { coordinator.startTimedCapture(runtime->model()); };
}

} // namespace tervalin::app
