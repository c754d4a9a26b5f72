// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/EndToEndHooks.h"

#ifdef TERVALIN_TEST_HOOKS

#include "Tervalin/App/Views/DisplayLossEnding.h"
#include "Tervalin/Capture/Views/ScreenshotEditors.h"
#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/Views/EditorQt.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

namespace tervalin::app {

namespace {

// A test that failed before it let go must not leave the program held.
constexpr auto testHoldLimit = std::chrono::minutes(2);

// With the environment variable `variable` naming a file, the calling thread
// waits until that file exists, as long work on it would. `what` names the
// place in the log.
void holdWhileTheTestAsks(const char* variable, const std::string& what)
{
    const char* file = std::getenv(variable);
    if (file == nullptr || *file == '\0')
        return;
    const platform::Logger& log = vantrel::core::VantrelLogger::app();
    log.notice(what + " holds until " + file + " exists");
    const auto limit = std::chrono::steady_clock::now() + testHoldLimit;
    std::error_code error;
    while (!std::filesystem::exists(file, error) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log.notice(what + " goes on");
}

} // namespace

void openEditorNamedByEnvironment(platform::Scheduler& scheduler, ScreenshotEditors& editors)
{
    const char* file = std::getenv("TERVALIN_TEST_EDITOR_IMAGE");
    if (file == nullptr || *file == '\0')
        return;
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

void holdLostDisplayEndWhileTheTestAsks() { holdWhileTheTestAsks("TERVALIN_TEST_HOLD_LOST_DISPLAY_END", "The end"); }

platform::Duration lostDisplayEndLimit()
{
    if (std::getenv("TERVALIN_TEST_HOLD_LOST_DISPLAY_END") == nullptr)
        return DisplayLossEnding::defaultLimit;
    return DisplayLossEnding::defaultLimit + testHoldLimit;
}

} // namespace tervalin::app

#endif
