// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher's model starting a real application on a real X server (the
// shared end-to-end fixture).

#include "LauncherWorld.h"

#include "tests/Support/ArgvRecorder/ArgvRecords.h"
#include "tests/Support/FakeDesktopApplication.h"
#include "tests/Support/X11Session/X11Session.h"

#include "Platform/Desktop/linux/DesktopEntryCache.h"
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/x11/X11Desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tervalin::app::testing {
namespace {

namespace fs = std::filesystem;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

// The processes that run with `records` as their TERVALIN_ARGV_RECORDS:
// what a launch started with it, and what those started in turn. A
// process's environment is the one it was started with.
std::vector<pid_t> processesRecordingInto(const fs::path& records)
{
    const std::string wanted = "TERVALIN_ARGV_RECORDS=" + records.string();
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const auto process = static_cast<pid_t>(std::stol(name));
        if (process == ::getpid())
            continue;
        std::ifstream environment(entry.path() / "environ", std::ios::binary);
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == wanted) {
                found.push_back(process);
                break;
            }
        }
    }
    return found;
}

// The process's parent; none once it is gone.
std::optional<pid_t> parentOf(pid_t process)
{
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // "<pid> (<name>) <state> <parent> ...": the name may hold anything.
    std::istringstream after(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t parent = 0;
    if (!(after >> state >> parent))
        return std::nullopt;
    return parent;
}

// Whether every process started with `records` has written its record, or
// is one that the process of a record runs under (its terminal): no record
// is on its way then.
bool everyStartedProcessRecorded(const fs::path& records, const std::vector<tervalin::testing::ArgvRecord>& written)
{
    std::vector<pid_t> accounted;
    for (const auto& record : written) {
        for (std::optional<pid_t> process = record.process; process && *process > 1; process = parentOf(*process))
            accounted.push_back(*process);
    }
    const auto started = processesRecordingInto(records);
    return std::all_of(started.begin(), started.end(), [&](pid_t process) {
        return std::find(accounted.begin(), accounted.end(), process) != accounted.end();
    });
}

// The launcher's model on a real X session, the desktop's entries read
// from the test's home: what the user starts with Return.
struct LauncherOnX11 {
    explicit LauncherOnX11(X11Session& x11) : session(x11)
    {
        // The started programs find the session's display and bus.
        for (const auto& [name, value] : session.environment())
            app.home.setVariable(name, value);
        desktop = std::make_unique<platform::X11Desktop>(session.display(),
                                                         std::make_shared<platform::SimProcessTrust>(true, true));
    }

    // An entry in the user's applications folder.
    void install(const std::string& id, const std::string& lines) const
    {
        const fs::path folder = app.home.home() / ".local/share/applications";
        fs::create_directories(folder);
        std::ofstream(folder / (id + ".desktop")) << "[Desktop Entry]\nType=Application\n" << lines << "\n";
    }

    void start()
    {
        platform::DesktopEntryCache::Options options;
        options.watchFolders = false;
        applications = std::make_unique<platform::DesktopEntryCache>(app.scheduler, std::move(options));
        model = app.makeModel();
        launcherModel = std::make_unique<LauncherModel>(
            *model, LauncherServices{app.scheduler, *applications, desktop->launcher(), opener, search, power,
                                     app.home.root() / "Trash"});
        app.scheduler.runUntilIdle();
    }

    // Opens the catalogue's tile of `id`, as Return on it does; whether it
    // was listed.
    bool open(const std::string& id)
    {
        const auto tile = launcherModel->items().launcherApp(id);
        if (!tile)
            return false;
        launcherModel->items().openLauncherApp(*tile);
        return true;
    }

    // The opening runs on the launcher's own queue, which the test's
    // virtual time moves.
    bool recentlyOpened(const std::string& id)
    {
        return eventually([&] {
            app.scheduler.runUntilIdle();
            const auto& recent = model->config.get().launcher.recent;
            return !recent.empty() && recent.front() == id;
        });
    }

    X11Session& session;
    AppWorld app;
    std::unique_ptr<platform::X11Desktop> desktop;
    std::unique_ptr<platform::DesktopEntryCache> applications;
    platform::SimDefaultHandlerOpener opener;
    platform::SimFileSearch search;
    std::shared_ptr<platform::SimPower> power = std::make_shared<platform::SimPower>();
    std::unique_ptr<VantrelSettingsModel> model;
    std::unique_ptr<LauncherModel> launcherModel;
};

TEST(LauncherX11Test, OpeningXTermMapsItsWindowAndRecordsItFirstAmongTheRecent)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session;
    AppWorld app;
    // The started program finds the session's display.
    app.home.setVariable("DISPLAY", session.display());
    platform::X11Desktop desktop(session.display(), std::make_shared<platform::SimProcessTrust>(true, true));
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

// An entry for a terminal program opens in the terminal the desktop finds
// (GIO's choice; xterm here, the only one on PATH), running its command.
TEST(LauncherX11Test, AnEntryForATerminalOpensATerminalWindowRunningItsCommand)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11Session session;
    LauncherOnX11 launcher(session);
    const fs::path bin = launcher.app.home.root() / "bin";
    const fs::path records = launcher.app.home.root() / "records";
    fs::create_directories(bin);
    fs::create_directories(records);
    fs::create_symlink("/usr/bin/xterm", bin / "xterm");
    launcher.app.home.setVariable("PATH", bin.string());
    launcher.app.home.setVariable("TERVALIN_ARGV_RECORDS", records.string());
    const std::string recorder = TERVALIN_ARGV_RECORDER_PATH;
    launcher.install("org.example.Monitor", "Name=Monitor\nTerminal=true\nExec=" + recorder + " --terminal --delay 3");
    launcher.start();

    ASSERT_TRUE(launcher.open("org.example.Monitor")) << "no tile for the entry";

    EXPECT_TRUE(eventually([&] {
        launcher.app.scheduler.runUntilIdle();
        const auto window = session.state().findClient("XTerm");
        return window && session.state().isViewable(*window);
    })) << launcher.model->lastError.get().value_or("") << session.logs();
    // Once the opening has ended, nothing more is started; the records are
    // counted once every program started has written its own or runs one
    // that has.
    EXPECT_TRUE(launcher.recentlyOpened("org.example.Monitor")) << launcher.model->lastError.get().value_or("");
    launcher.app.scheduler.runUntilIdle();
    std::vector<tervalin::testing::ArgvRecord> ran;
    EXPECT_TRUE(eventually([&] {
        ran = tervalin::testing::ArgvRecords(records).all();
        return !ran.empty() && everyStartedProcessRecorded(records, ran);
    })) << "the command did not run";
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran.front().arguments, (std::vector<std::string>{"--terminal", "--delay", "3", "terminal"}));
}

// An entry that the session bus starts (DBusActivatable, no Exec line) is
// activated there.
TEST(LauncherX11Test, ADBusActivatableEntryIsActivatedOnTheSessionBus)
{
    if (auto reason = X11Session::skipReason())
        GTEST_SKIP() << *reason;
    X11SessionOptions options;
    options.sessionBus = true;
    X11Session session(options);
    ASSERT_TRUE(session.sessionBusAddress().has_value());
    platform::testing::FakeDesktopApplication application(*session.sessionBusAddress(), "org.example.Activated");
    ASSERT_TRUE(application.started());
    LauncherOnX11 launcher(session);
    launcher.install("org.example.Activated", "Name=Activated\nDBusActivatable=true");
    launcher.start();

    ASSERT_TRUE(launcher.open("org.example.Activated")) << "no tile for the entry";

    EXPECT_TRUE(launcher.recentlyOpened("org.example.Activated")) << launcher.model->lastError.get().value_or("");
    launcher.app.scheduler.runUntilIdle();
    // A call of the test's own after the opening has ended, on the
    // connection the activation went out on (the process's session bus),
    // reaches the application after everything the launcher sent it.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    const std::string path = platform::testing::FakeDesktopApplication::objectPath("org.example.Activated");
    GVariant* answer = g_dbus_connection_call_sync(
        bus, "org.example.Activated", path.c_str(), "org.freedesktop.Application", "ActivateAction",
        g_variant_new_parsed("('after the opening', @av [], @a{sv} {})"), nullptr, G_DBUS_CALL_FLAGS_NONE, 20000,
        nullptr, nullptr);
    g_object_unref(bus);
    ASSERT_NE(answer, nullptr) << "the application did not answer";
    g_variant_unref(answer);
    std::vector<std::string> methods;
    for (const auto& call : application.calls())
        methods.push_back(call.method + (call.uris.empty() ? "" : " with URIs"));
    EXPECT_EQ(methods, (std::vector<std::string>{"Activate", "ActivateAction"}))
        << "activated once, before the test's own call";
}

} // namespace
} // namespace tervalin::app::testing
