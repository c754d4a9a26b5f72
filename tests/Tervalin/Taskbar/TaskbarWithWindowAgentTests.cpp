// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include "TervalinWindowAgent/WindowAgentController.h"
#include "TervalinWindowAgent/XPC/WindowAgentConfiguration.h"
#include "TervalinWindowAgent/XPC/WindowAgentXPCService.h"

#include "Platform/Notify/sim/SimNotify.h"
#include "VantrelCore/Store/FileConfigStore.h"
#include "VantrelCore/Store/AppGroupConfig.h"
#include "tests/Support/SimAgentDesktop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::AppWorld;
using testing::describe;
using testing::MainQueueAgent;
using testing::TaskbarWorld;
using vantrel::core::TaskbarAppCommand;
using vantrel::core::VantrelWindowRecord;

// The real window agent's service on a simulated desktop, in the
// application's world: the same virtual time, notifications and
// configuration file. A mail client with two windows and a browser with
// one run; a notes application is installed.
struct InProcessWindowAgent : window_agent::testing::SimAgentDesktop {
    // Builds the agent from the inside out: the controller on the simulated desktop, the
    // configuration on the controller, the service on both, and the line that carries the
    // application's calls to the service over its main queue. Only then is the desktop stocked.
    // The scheduler, bus and files all come from the AppWorld, so advancing the world advances the
    // agent too.
    explicit InProcessWindowAgent(AppWorld& app) : SimAgentDesktop(app.scheduler), notify(app.bus)
    {
        std::filesystem::create_directories(runtimeDirectory);
        // Replaces the mode the directory was created with, so group and others lose whatever
        // access the umask had left them.
        std::filesystem::permissions(runtimeDirectory, std::filesystem::perms::owner_all);
        desktop.setWaitHandler(elapsing(app.scheduler));
        controller = window_agent::WindowAgentController::create(
            backends(app.files, notify, elapsing(app.scheduler), {runtimeDirectory, std::nullopt}));
        // Reads the same path through the same file layer as the application, which is how a
        // setting saved there reaches the agent.
        configuration = window_agent::WindowAgentConfiguration::create(
            controller, std::make_shared<vantrel::core::FileConfigStore>(app.configURL, app.files),
            vantrel::core::AppGroupConfig::makeRuntimePauseStore(app.files));
        service = std::make_shared<window_agent::WindowAgentXPCService>(controller, configuration);
        line = std::make_shared<MainQueueAgent>(service, app.scheduler.mainQueue());

        mail = desktop.launch({.bundleIdentifier = "org.example.Mail", .localizedName = "Mail"});
        inbox = desktop.openWindow(mail, {.title = "inbox"}).number;
        draft = desktop.openWindow(mail, {.title = "draft"}).number;
        browser = desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser"});
        page = desktop.openWindow(browser, {.title = "page"}).number;
        desktop.setMenuBar(browser, {{.title = "File", .items = {{.title = "New Window"}, {.title = "New Private Window"}}}});
        desktop.install({{.bundleIdentifier = "org.example.Notes", .localizedName = "Notes"}, "todo"});
        // Activated last, so the browser's page is the front window. The order of the groups on
        // the strip and the click that minimises the front window both rest on this.
        desktop.activate(browser);
    }

    // The process id keeps test programs running side by side apart. Tests within one process
    // reuse the name, so the fixture removes the directory after each one.
    std::filesystem::path runtimeDirectory =
        std::filesystem::temp_directory_path() / ("tervalin-taskbar-run-" + std::to_string(::getpid()));
    // Members are destroyed in reverse order, so this is still alive while the shared pointers
    // below let go of their objects.
    platform::SimNotify notify;
    std::shared_ptr<window_agent::WindowAgentController> controller;
    std::shared_ptr<window_agent::WindowAgentConfiguration> configuration;
    std::shared_ptr<window_agent::WindowAgentXPCService> service;
    std::shared_ptr<MainQueueAgent> line;
    pid_t mail = 0;
    pid_t browser = 0;
    // The simulated desktop hands out the window numbers, so tests go through these fields and
    // never write a number down.
    std::uint32_t inbox = 0;
    std::uint32_t draft = 0;
    std::uint32_t page = 0;
};

class TaskbarWithWindowAgentTest : public ::testing::Test {
protected:
    TaskbarWithWindowAgentTest()
    {
        world.applications.install("com.apple.finder", "Finder");
        // Notes is known on both sides: here so that the application can show the pin, and on the
        // agent's desktop so that a click can launch it.
        world.applications.install("org.example.Notes", "Notes");
        world.configure([](auto& config) {
            config.windowsMode = true;
            config.taskbar.pinned = {"org.example.Notes"};
        });
        // The save reaches config.json and the agent reloads it.
        world.advance(1);
        world.refresh();
    }

    // The body runs before the members are destroyed, so agent can still be asked for its path
    // here.
    ~TaskbarWithWindowAgentTest() override { std::filesystem::remove_all(agent->runtimeDirectory); }

    // Looks a window up by number in the published list and returns a copy. A fatal assertion
    // cannot be used in a function that returns a value, so a missing window marks the test failed
    // and yields a default record, and the test runs on.
    VantrelWindowRecord listed(std::uint32_t number) const
    {
        for (const auto& window : world.model->currentWindows.get()) {
            if (window.windowID == number)
                return window;
        }
        ADD_FAILURE() << "window " << number << " is not listed";
        return {};
    }

    // Has to stay above world: the callback below assigns to this pointer, which must already be
    // constructed by then, and world must be gone before the agent is.
    std::unique_ptr<InProcessWindowAgent> agent;
    TaskbarWorld world{[this](AppWorld& app) {
        agent = std::make_unique<InProcessWindowAgent>(app);
        return agent->line;
    }};
};

TEST_F(TaskbarWithWindowAgentTest, TheStripShowsTheAgentsInventoryGroupedWithTheFreePin)
{
    EXPECT_THAT(describe(world.list().taskbarItems()),
                ElementsAre("pinned:org.example.Notes", "group:org.example.Browser[" + std::to_string(agent->page) + "]",
                            "group:org.example.Mail[" + std::to_string(agent->draft) + ","
                                + std::to_string(agent->inbox) + "]"))
        << "windows in the agent's order, front to back";
}

TEST_F(TaskbarWithWindowAgentTest, ClickingTheFrontWindowMinimisesItAndTheListCatchesUp)
{
    // The fixture has already made requests, so the test counts from here and expects exactly two
    // more after the click.
    const int before = agent->line->windowListRequests;
    world.actions().clickTaskbarWindow(listed(agent->page));
    world.run();
    EXPECT_TRUE(listed(agent->page).isMinimized);
    EXPECT_THAT(world.sounds, ElementsAre(true));
    world.advance(0.2);
    EXPECT_EQ(agent->line->windowListRequests, before + 2);
}

TEST_F(TaskbarWithWindowAgentTest, AClickOnAPinLaunchesItsApplicationAndItsGroupTakesThePinsPlace)
{
    // Fixes the order while Notes is still a pin in first place. After the launch there are still
    // three items, with the group in the pin's position and not added at the end.
    world.list().snapshotTaskbarItemOrder();
    world.actions().clickTaskbarPinned("org.example.Notes");
    world.advance(0.5);
    const auto items = describe(world.list().taskbarItems());
    ASSERT_EQ(items.size(), 3u);
    // The number of the newly opened window is not known in advance, so only the start of the text
    // is compared.
    EXPECT_TRUE(items[0].starts_with("group:org.example.Notes[")) << items[0];
}

TEST_F(TaskbarWithWindowAgentTest, ClosingAWindowTakesItOffTheStrip)
{
    world.actions().closeTaskbarWindow(listed(agent->draft));
    world.run();
    EXPECT_THAT(describe(world.list().taskbarItems()),
                Contains("group:org.example.Mail[" + std::to_string(agent->inbox) + "]"));
    EXPECT_EQ(world.model->lastError.get(), std::nullopt);
}

TEST_F(TaskbarWithWindowAgentTest, TheMenusOfferTheApplicationsCommandsAndCarryThemOut)
{
    const auto actions = world.actions().appMenuActions("org.example.Browser");
    ASSERT_FALSE(actions.empty()) << "asked for with the first list";
    const auto privateWindow = std::find_if(actions.begin(), actions.end(), [](const auto& action) {
        return action.command == TaskbarAppCommand::newPrivateWindow;
    });
    ASSERT_NE(privateWindow, actions.end());

    // The menu path is passed back as it was offered, so the command is aimed at the item the
    // agent found in the browser's File menu.
    world.actions().performTaskbarAppCommand(
        {privateWindow->command, std::nullopt, std::string("org.example.Browser"), privateWindow->menuPath});
    world.advance(0.5);
    EXPECT_THAT(world.sounds, ElementsAre(true));
    EXPECT_EQ(world.model->lastError.get(), std::nullopt);
}

} // namespace
} // namespace tervalin::app
