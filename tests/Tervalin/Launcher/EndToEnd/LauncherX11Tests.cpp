// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's model starting a real application on a real X server (the
// shared end-to-end fixture).

#include "LauncherWorld.h"

#include "tests/Support/X11Session/X11Session.h"

#include "Platform/Desktop/linux/DesktopEntryCache.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Foundation/Process/linux/LinuxProcessRunner.h"

#include <gtest/gtest.h>

namespace tervalin::app::testing {
namespace {

using tervalin::testing::eventually;
using tervalin::testing::X11Session;

TEST(LauncherX11Test, OpeningXTermMapsItsWindowAndRecordsItFirstAmongTheRecent)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session;
    AppWorld app;
    // The started program finds the session's display.
    app.home.setVariable("DISPLAY", session.display());
    platform::X11Desktop desktop(session.display(), std::make_shared<platform::SimProcessTrust>(true, true),
                                 std::make_shared<platform::LinuxProcessRunner>());
    platform::DesktopEntryCache::Options options;
    options.watchFolders = false;
    platform::DesktopEntryCache applications(app.scheduler, std::move(options));
    platform::SimDefaultHandlerOpener opener;
    platform::SimFileSearch search;
    auto power = std::make_shared<platform::SimPower>();
    auto model = app.makeModel();
    LauncherModel launcherModel(*model, {app.scheduler, applications, desktop.launcher(), opener, search, power,
                                         app.home.root() / "Trash"});
    app.scheduler.runUntilIdle();
    const auto xterm = launcherModel.items().launcherApp("debian-xterm");
    ASSERT_TRUE(xterm.has_value()) << "no debian-xterm entry in the catalogue";

    launcherModel.items().openLauncherApp(*xterm);

    // The opening runs on the launcher's own queue, which the test's
    // virtual time moves.
    EXPECT_TRUE(eventually([&] {
        app.scheduler.runUntilIdle();
        const auto window = session.state().findClient("XTerm");
        return window && session.state().isViewable(*window);
    })) << model->lastError.get().value_or("") << session.logs();
    EXPECT_TRUE(eventually([&] {
        app.scheduler.runUntilIdle();
        const auto& recent = model->config.get().launcher.recent;
        return !recent.empty() && recent.front() == "debian-xterm";
    })) << model->lastError.get().value_or("");
    EXPECT_EQ(model->lastError.get(), std::nullopt);
}

} // namespace
} // namespace tervalin::app::testing
