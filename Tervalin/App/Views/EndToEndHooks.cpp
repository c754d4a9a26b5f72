// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/EndToEndHooks.h"

#ifdef TERVALIN_TEST_HOOKS

#include "Tervalin/App/Views/DisplayLossEnding.h"
#include "Tervalin/Capture/Views/ScreenshotEditors.h"
#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/Views/EditorQt.h"

#include "Platform/Foundation/TestHold/TestHold.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QImage>
#include <QString>

#include <cstdlib>
#include <memory>

namespace tervalin::app {

namespace {

// Lets end-to-end tests open an editor on a given image and hold the program at its start, at a
// lost display's ending and at its final teardown. Environment variables steer all of it, and the
// holds go through one helper that adds the application's logger. This name is shared by the
// ending's hold and its time limit, which must look at the same variable.
constexpr const char* lostDisplayEndHold = "TERVALIN_TEST_HOLD_LOST_DISPLAY_END";

void holdWhileTheTestAsks(const char* variable, const std::string& what)
{
    platform::holdWhileTheTestAsks(variable, what, vantrel::core::VantrelLogger::app());
}

} // namespace

void openEditorNamedByEnvironment(platform::Scheduler& scheduler, ScreenshotEditors& editors)
{
    const char* file = std::getenv("TERVALIN_TEST_EDITOR_IMAGE");
    if (file == nullptr || *file == '\0')
        return;
    // The path is copied into the task, while `editors` is held by reference and must still exist
    // when the main queue gets to it.
    scheduler.mainQueue()->async([path = QString::fromLocal8Bit(file), &editors] {
        const QImage image(path);
        if (image.isNull()) {
            vantrel::core::VantrelLogger::app().error("No editor: the test image cannot be read.");
            return;
        }
        editors.open(std::make_shared<EditorWindowSession>(), editorImage(image), "Pelvarin", {});
    });
}

void holdStartWhileTheTestAsks() { holdWhileTheTestAsks("TERVALIN_TEST_HOLD_START", "The start"); }

void holdLostDisplayEndWhileTheTestAsks() { holdWhileTheTestAsks(lostDisplayEndHold, "The end"); }

platform::Duration lostDisplayEndLimit()
{
    // Without a hold file the usual limit stands, 6 seconds; with one, testHoldLimit is added, so
    // that the hold does not use up the time meant for saving.
    if (!platform::testHoldFile(lostDisplayEndHold))
        return DisplayLossEnding::defaultLimit;
    return DisplayLossEnding::defaultLimit + platform::testHoldLimit;
}

EndHoldOnceTheSchedulerWent::~EndHoldOnceTheSchedulerWent()
{
    holdWhileTheTestAsks("TERVALIN_TEST_HOLD_END", "The end, its scheduler gone,");
}

} // namespace tervalin::app

#endif
