// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The end-to-end tests' ways into the application, compiled only into a
// test build (TERVALIN_TEST_HOOKS): a release program holds neither their
// code nor the names of the environment variables that reach them.
#ifdef TERVALIN_TEST_HOOKS

#include "Platform/Foundation/Scheduler/Scheduler.h"

namespace tervalin::app {

class ScreenshotEditors;

// An editor without driving a capture: the image file that
// TERVALIN_TEST_EDITOR_IMAGE names opens in an editor window after the
// launch.
void openEditorNamedByEnvironment(platform::Scheduler& scheduler, ScreenshotEditors& editors);

// Where a slow machine is slow, held until the file that an environment
// variable names exists, so that a test can act meanwhile: the start's shell
// step before it makes the taskbar strip, with TERVALIN_TEST_HOLD_START,
// holding the main thread as a long step does; and a lost display's ending
// once it has halted the start and before it saves, with
// TERVALIN_TEST_HOLD_LOST_DISPLAY_END, so that a test can ask the copy that
// ends. The ending's limit then leaves room for the hold; a variable set
// but empty asks for nothing, and changes nothing.
void holdStartWhileTheTestAsks();
void holdLostDisplayEndWhileTheTestAsks();
platform::Duration lostDisplayEndLimit();

// The application's end, held where a logout finds it with
// TERVALIN_TEST_HOLD_END: once run()'s scheduler and everything made after it
// have gone, while what was made before (the toolkit among it) has not, so
// that a test can end an agent, or let a thread of the application's go on,
// at that moment. run() makes it just before its scheduler, so that its end
// comes right after the scheduler's.
class EndHoldOnceTheSchedulerWent {
public:
    EndHoldOnceTheSchedulerWent() = default;
    ~EndHoldOnceTheSchedulerWent();
    EndHoldOnceTheSchedulerWent(const EndHoldOnceTheSchedulerWent&) = delete;
    EndHoldOnceTheSchedulerWent& operator=(const EndHoldOnceTheSchedulerWent&) = delete;
};

} // namespace tervalin::app

#endif
