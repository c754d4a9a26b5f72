// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/EarlierVersionFiles.h"
#include "Tervalin/App/Shell/DesktopOriginals.h"
#include "Tervalin/App/Shell/DockAutohideController.h"
#include "Tervalin/App/Shell/WindowManagerKeysController.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tervalin::app {
namespace {

// What an earlier version set aside in the preferences moves to the state
// folder, where the dock switch and the window manager's shortcuts now look.
TEST(DesktopOriginalsTest, TheValuesSetAsideMoveFromThePreferencesToTheStateOnce)
{
    // Made before the file manager and the stores, because the state file is expected below this
    // temporary home at the end of the test.
    platform::testing::TemporaryHome home;
    auto files = std::make_shared<platform::LinuxFileManager>();
    // Each call opens a new store on the same state file, so the last check can reread what was
    // written instead of asking the object that wrote it.
    const auto stateStore = [&] {
        return platform::Defaults(platform::ApplicationFolders::state(*files), std::string(desktopOriginalsDomain),
                                  files);
    };
    platform::Defaults preferences(std::string(preferencesDomain), files);
    platform::Defaults originals = stateStore();
    preferences.set(std::string(DockAutohideController::originalsKey), "dock as it was");
    preferences.set(std::string(WindowManagerKeysController::originalsKey), "bindings as they were");
    preferences.set("tervalin.hideDesktopIcons", true);
    // One of the two keys already has a value at the destination, so the move meets both a free
    // key and a taken one.
    originals.set(std::string(WindowManagerKeysController::originalsKey), "set aside since");

    moveDesktopOriginals(preferences, originals);

    EXPECT_EQ(originals.stringValue(DockAutohideController::originalsKey), "dock as it was");
    // The value already in the state folder wins over the one from the preferences.
    EXPECT_EQ(originals.stringValue(WindowManagerKeysController::originalsKey), "set aside since");
    // The whole key list is compared: the losing value is removed from the preferences too, while
    // a preference that is not an original stays.
    EXPECT_EQ(preferences.keys(), std::vector<std::string>{"tervalin.hideDesktopIcons"});
    EXPECT_EQ(originals.filePath(), home.home() / ".local/state/tervalin/desktop-originals.json");
    EXPECT_EQ(stateStore().stringValue(DockAutohideController::originalsKey), "dock as it was") << "written through";
}

} // namespace
} // namespace tervalin::app
