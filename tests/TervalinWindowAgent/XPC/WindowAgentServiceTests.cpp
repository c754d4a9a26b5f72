// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/XPC/WindowAgentConfiguration.h"
#include "TervalinWindowAgent/XPC/WindowAgentXPCService.h"

#include "TervalinWindowAgent/Preview/TaskbarPreview.h"
#include "TervalinWindowAgent/Snapping/SnapLayouts.h"
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Config/ConfigCoding.h"
#include "VantrelCore/Geometry/SnapWindowRequest.h"
#include "VantrelCore/Geometry/TaskbarClickRequest.h"
#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using vantrel::core::RuntimePauseStore;
using vantrel::core::VantrelConfig;
using vantrel::core::VantrelDarwinNotification;

// The agent's configuration and command service wired as the agent wires
// them, on virtual time. Nothing runs until the test moves the clock.
class WindowAgentServiceTest : public ::testing::Test {
protected:
    // Declared first because the controller is built from its backends. Members are destroyed in
    // reverse order, so it also outlives the controller, the configuration and the service.
    testing::WindowAgentWorld world;
    // In place before the controller is made, so the records cover the whole life of the objects
    // below it.
    platform::ScopedLogCapture logs;
    // Made with the fixture, so a test can queue actions on it before a configuration exists.
    std::shared_ptr<WindowAgentController> controller = WindowAgentController::create(world.backends());
    // Null until start() is called, or until the test creates it itself; the service likewise.
    std::shared_ptr<WindowAgentConfiguration> configuration;
    std::shared_ptr<WindowAgentXPCService> service;

    // Files that the first load should find have to be saved before this call. When it returns,
    // the load has been adopted and the queues are empty.
    void start()
    {
        configuration = WindowAgentConfiguration::create(
            controller, std::make_shared<vantrel::core::FileConfigStore>(world.configURL(), world.fileManager),
            world.pauseStore());
        service = std::make_shared<WindowAgentXPCService>(controller, configuration);
        world.scheduler.runUntilIdle();
    }

    // Reads the configuration the controller acts on, which shows Windows mode as off while the
    // kill switch holds. The stored one is configuration->latestConfig().
    bool windowsMode() const { return controller->currentConfig().windowsMode; }

    // Drains the queues after posting, so the reload has succeeded or failed by the time this
    // returns.
    void post(std::string_view name)
    {
        VantrelDarwinNotification::post(world.notify, name);
        world.scheduler.runUntilIdle();
    }

    // Sends a valid configuration the way a client would, encoded. A missing answer also comes
    // back as false, so tests of a refusal call the service directly and look at the answer
    // itself.
    bool push(const VantrelConfig& config)
    {
        std::optional<bool> answer;
        // The callback holds a reference to a local, which is fine because the queues are drained
        // before the function returns.
        service->applyConfigData(vantrel::core::encodeConfig(config), [&](bool ok) { answer = ok; });
        world.scheduler.runUntilIdle();
        return answer.value_or(false);
    }

    void setKillSwitch(bool engaged)
    {
        std::optional<bool> answer;
        service->setRuntimeKillSwitchEngaged(engaged, [&](bool ok) { answer = ok; });
        world.scheduler.runUntilIdle();
        // Compares the optional itself, so a request that was never answered fails as well as one
        // answered with false.
        EXPECT_EQ(answer, true);
    }

    // Counts exact matches of the whole message. Messages that end in an error text are checked
    // with starts_with() instead.
    int logCount(std::string_view message) const
    {
        int count = 0;
        for (const auto& record : logs.records())
            count += record.message == message ? 1 : 0;
        return count;
    }

    // An action queued now, as a click would be: does it act when it runs?
    std::shared_ptr<std::optional<bool>> queueAction()
    {
        // Shared with the queued action, which runs after this function has returned. An empty
        // optional means it has not run, false that it ran and found Windows mode off, true that
        // it could act.
        auto acted = std::make_shared<std::optional<bool>>();
        controller->submitAction("Test", [this, acted] { *acted = controller->currentConfig().windowsMode; });
        return acted;
    }
};

TEST_F(WindowAgentServiceTest, ActsAsIfWindowsModeWereOffUntilTheFirstLoadIsAdopted)
{
    world.saveConfig(testing::windowsModeOn());
    // Spelled out instead of calling start(), which would drain the queues at once and leave no
    // moment to queue an action ahead of the first load.
    configuration = WindowAgentConfiguration::create(
        controller, std::make_shared<vantrel::core::FileConfigStore>(world.configURL(), world.fileManager),
        world.pauseStore());
    // The call that started the agent is queued before the load lands.
    const auto early = queueAction();
    // The switch is engaged from construction, before the pause file has been looked at, so
    // nothing acts on settings not yet loaded.
    EXPECT_TRUE(configuration->killSwitchEngaged());
    world.scheduler.runUntilIdle();

    // The action did run, but under the starting state, although the saved file has Windows mode
    // on.
    EXPECT_EQ(*early, false);
    EXPECT_TRUE(windowsMode());
    EXPECT_FALSE(configuration->killSwitchEngaged()) << "no pause file: not paused";
}

TEST_F(WindowAgentServiceTest, AReloadTakesTheKillSwitchFromThePauseFileAndAPushLeavesItAlone)
{
    world.saveConfig(testing::windowsModeOn());
    start();
    ASSERT_TRUE(windowsMode());

    // The text says false, but inside an object. Anything in the file that is not a bare Boolean
    // counts as paused, so a damaged file errs towards doing nothing.
    world.writeFile(world.pauseURL(), "{\"paused\": false}");
    post(RuntimePauseStore::notificationName);
    EXPECT_TRUE(configuration->killSwitchEngaged()) << "not a JSON Boolean: paused";
    EXPECT_FALSE(windowsMode());

    // The push succeeds and replaces the stored configuration without reading the pause file, so
    // the two checks that follow differ: off for what is acted on, on for what is stored.
    ASSERT_TRUE(push(testing::windowsModeOn()));
    EXPECT_FALSE(windowsMode()) << "stored, but the switch still holds";
    EXPECT_TRUE(configuration->latestConfig().windowsMode);

    world.fileManager->removeItem(world.pauseURL());
    // This is the configuration's notification, not the pause file's, and it releases the switch
    // all the same: a reload reads both files whichever name was posted.
    post(VantrelDarwinNotification::configDidChangeName);
    EXPECT_FALSE(configuration->killSwitchEngaged()) << "a missing file releases it";
    EXPECT_TRUE(windowsMode());
    // One line for each of the two posts. Neither the first load nor the push writes it.
    EXPECT_EQ(logCount("WindowAgent reloaded config snapshot"), 2);
}

TEST_F(WindowAgentServiceTest, AnUnreadableConfigurationOnANotificationChangesNothingNotEvenTheKillSwitch)
{
    world.saveConfig(testing::windowsModeOn());
    start();
    world.writeFile(world.configURL(), "{ not json");
    // A valid pause file beside the broken configuration: if the two were applied independently,
    // this one would engage the switch.
    world.writeFile(world.pauseURL(), "true");
    post(RuntimePauseStore::notificationName);

    EXPECT_FALSE(configuration->killSwitchEngaged());
    // The configuration adopted at the start stays in force; a failed reload does not fall back to
    // the defaults.
    EXPECT_TRUE(windowsMode());
    EXPECT_EQ(logCount("WindowAgent reloaded config snapshot"), 0);
    ASSERT_EQ(logs.records().empty(), false);
    EXPECT_TRUE(logs.records().back().message.starts_with("WindowAgent config reload failed: "));
}

TEST_F(WindowAgentServiceTest, TheLastAdoptionWinsOnTheMainThread)
{
    start();
    auto pushed = testing::windowsModeOn();
    // This field serves as the marker that tells the pushed configuration, with false, from the
    // one saved to the file later, with true.
    pushed.altTab.includeMinimized = false;
    ASSERT_TRUE(push(pushed));
    EXPECT_FALSE(controller->currentConfig().altTab.includeMinimized);

    world.saveConfig(testing::windowsModeOn());
    post(VantrelDarwinNotification::configDidChangeName);
    // The reload replaces the pushed configuration as a whole. Neither source has precedence; what
    // counts is which was adopted later.
    EXPECT_TRUE(controller->currentConfig().altTab.includeMinimized);
}

// The application asks for its window list again once the agent said yes
// to the settings: by then the agent acts on them, so the list it answers
// is made under them.
TEST_F(WindowAgentServiceTest, APushIsAnsweredOnceTheAgentActsOnIt)
{
    world.saveConfig(testing::windowsModeOn());
    start();
    auto pushed = testing::windowsModeOn();
    pushed.altTab.scope = vantrel::core::AltTabScope::currentSpace;
    // Stays empty if the push is refused or not answered, so the comparison at the end fails in
    // those cases too.
    std::optional<vantrel::core::AltTabScope> scopeAtTheAnswer;
    // The scope is read inside the callback, at the moment of the answer. Read after the drain, it
    // would be right even if the answer had come before the adoption.
    service->applyConfigData(vantrel::core::encodeConfig(pushed), [&](bool ok) {
        if (ok)
            scopeAtTheAnswer = controller->currentConfig().altTab.scope;
    });
    world.scheduler.runUntilIdle();
    EXPECT_EQ(scopeAtTheAnswer, vantrel::core::AltTabScope::currentSpace);
}

TEST_F(WindowAgentServiceTest, EngagingTheKillSwitchDropsEveryQueuedActionEvenWhenReleasedBeforeItRuns)
{
    world.saveConfig(testing::windowsModeOn());
    start();
    // While a long action holds the Accessibility queue, a click waits
    // behind it and the main thread toggles the switch.
    controller->submitAction("Busy", [this] {
        // The synchronous call keeps "Busy" on its queue until the main thread has toggled the
        // switch, so the action behind it cannot slip in between. Both changes happen in one
        // block, and the switch is released again before that action gets its turn.
        world.scheduler.mainQueue()->sync([this] {
            configuration->setKillSwitch(true);
            configuration->setKillSwitch(false);
        });
    });
    // Queued before the clock moves, and therefore before the switch is engaged.
    const auto queued = queueAction();
    world.scheduler.runUntilIdle();

    // The action finds Windows mode off although the switch is released by the time it runs.
    // Testing the switch's present state alone would have let it through.
    EXPECT_EQ(*queued, false);
    EXPECT_TRUE(windowsMode());
    EXPECT_EQ(logCount("Runtime kill switch engaged"), 1);
    EXPECT_EQ(logCount("Runtime kill switch disengaged"), 2) << "once at the first load, once now";

    // The state it already has: YES, and nothing else.
    const auto generation = controller->actionGeneration();
    // Repeats the state the switch already has. The unchanged generation and log count show that
    // it is not treated as another change.
    setKillSwitch(false);
    EXPECT_EQ(controller->actionGeneration(), generation);
    EXPECT_EQ(logCount("Runtime kill switch disengaged"), 2);
}

TEST_F(WindowAgentServiceTest, APushThatIsNoConfigurationIsRefusedAndChangesNothing)
{
    world.saveConfig(testing::windowsModeOn());
    start();
    std::optional<bool> answer;
    // Goes to the service directly, as push() could only send a configuration that encodes
    // properly. The value is a string where a Boolean is needed.
    service->applyConfigData("{\"windowsMode\": \"yes\"}", [&](bool ok) { answer = ok; });
    world.scheduler.runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(windowsMode());
    ASSERT_FALSE(logs.records().empty());
    EXPECT_TRUE(logs.records().back().message.starts_with("WindowAgent config decode failed: "));
    EXPECT_EQ(logCount("WindowAgent accepted config snapshot"), 0);
}

TEST_F(WindowAgentServiceTest, TheHealthRecordHasTheLivePermissionsAndNoKillSwitch)
{
    start();
    // Engaged on purpose: the record still leaves the field empty, so it cannot be used to learn
    // the switch's state.
    service->setRuntimeKillSwitchEngaged(true, [](bool) {});
    // Both permissions are set after start(), because the record has to show them as they stand
    // when it is asked for, not as they were at launch.
    world.trust->setAccessibilityTrusted(false);
    world.permissions.setScreenCaptureGranted(true);
    // Moves the virtual clock, which gives the exact uptime of 3 expected below without any real
    // waiting.
    world.scheduler.advance(std::chrono::seconds(3));

    std::optional<std::string> data;
    service->healthData([&](std::optional<std::string> reply) { data = std::move(reply); });
    EXPECT_FALSE(data) << "answered on the main thread";
    world.scheduler.runUntilIdle();
    ASSERT_TRUE(data);
    const auto health = vantrel::ipc::decodeAgentHealthData(*data);
    ASSERT_TRUE(health);
    EXPECT_EQ(*health, (vantrel::ipc::VantrelAgentHealth{
                           .agentID = "window-agent",
                           .protocolVersion = 5,
                           .appVersion = TERVALIN_VERSION,
                           .build = TERVALIN_VERSION,
                           .processID = static_cast<std::int32_t>(::getpid()),
                           .uptimeSeconds = 3,
                           .configSchemaVersion = 7,
                           .runtimeKillSwitchEngaged = std::nullopt,
                           .runtimeStatus = "window agent ready",
                           .inputMonitoringPermission = std::nullopt,
                           .accessibilityPermission = false,
                           .screenRecordingPermission = true,
                       }));
}

TEST_F(WindowAgentServiceTest, TheInputAgentsOperationsAndThoseOfFeaturesNotHereAreRefusedAtOnce)
{
    start();
    std::vector<std::string> answers;
    // The queues are not drained in this test, so the three answers can only have come from within
    // the calls themselves.
    service->ping([&](std::optional<std::string> text) { answers.push_back(text.value_or("none")); });
    service->currentPointerDevicesData([&](std::optional<std::string> data) { answers.push_back(data.value_or("none")); });
    service->synthesizePaste([&](bool ok) { answers.push_back(ok ? "YES" : "NO"); });
    EXPECT_THAT(answers, ElementsAre("WindowAgent OK", "none", "NO"));
}

TEST_F(WindowAgentServiceTest, AMalformedRequestIsLoggedAndAnsweredNoOrNothingWithoutQueueingAnAction)
{
    start();
    // Valid JSON in which a number stands where a window record belongs, so it fails in decoding.
    // "not json" below fails earlier, in the parser; both have to end in the same refusal.
    const std::string malformed = "{\"window\": 7}";
    std::vector<std::string> answers;
    // Shared by the seven operations with a yes or no answer, and appends in call order, so a
    // position in the list tells which request it belongs to.
    auto boolean = [&](bool ok) { answers.push_back(ok ? "YES" : "NO"); };
    service->performTaskbarClickData(malformed, boolean);
    service->dockMinimizeData("not json", boolean);
    service->reminimizeWindowsData(malformed, boolean);
    service->closeTaskbarWindowData(malformed, boolean);
    // The shape is right here and the value is not: an unknown command name is refused like a
    // missing field, as is the unknown direction in the snap request.
    service->performTaskbarAppCommandData("{\"command\": \"dance\"}", boolean);
    service->snapFocusedWindowData("{\"direction\": \"sideways\", \"moveAcrossDisplay\": false}", boolean);
    service->showTaskbarPreviewData("{}", boolean);
    service->taskbarAppMenuActionsData(malformed,
                                       [&](std::optional<std::string> data) { answers.push_back(data.value_or("nil")); });
    // Checked before any draining: malformed requests are answered within the call.
    EXPECT_THAT(answers, ElementsAre("NO", "NO", "NO", "NO", "NO", "NO", "NO", "nil"));

    // Keeps the error records and cuts each at its first colon, since what follows is detail from
    // the decoder. There is one record for each request, in the order of the calls.
    std::vector<std::string> prefixes;
    for (const auto& record : logs.records()) {
        if (record.level == platform::LogLevel::error)
            prefixes.push_back(record.message.substr(0, record.message.find(':')));
    }
    EXPECT_THAT(prefixes, ElementsAre("Taskbar click decode failed", "Taskbar minimize decode failed",
                                      "Reminimize decode failed", "Taskbar close decode failed",
                                      "Taskbar app command decode failed", "Snap request decode failed",
                                      "Taskbar preview decode failed", "Taskbar app menu decode failed"));
    // start() left the queues empty and nothing has run since, so a count of zero means that none
    // of the eight requests queued anything.
    EXPECT_EQ(world.scheduler.pendingCount(), 0u);
}

TEST_F(WindowAgentServiceTest, TheWindowListAndScrollingAnswerEvenWhileWindowsModeIsOff)
{
    // No configuration is saved in this test, so the agent runs on the defaults, with Windows mode
    // off.
    const auto editor = world.desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    const auto notes = world.desktop.openWindow(editor, {.title = "notes"});
    start();
    ASSERT_FALSE(windowsMode());

    std::optional<std::string> windows;
    service->currentWindowsData([&](std::optional<std::string> data) { windows = std::move(data); });
    std::optional<bool> scrolled;
    service->postScrollWheel(-30, 50, 60, [&](bool ok) { scrolled = ok; });
    world.scheduler.runUntilIdle();

    // Compared as text to pin the exact format clients receive, with the keys in alphabetical
    // order. The process and window numbers come from the simulated desktop and are filled in. The
    // window is not frontmost because nothing activated the editor.
    EXPECT_EQ(windows, "[{\"appName\":\"Editor\",\"bundleID\":\"org.example.Editor\",\"isFrontmost\":false,"
                       "\"isMinimized\":false,\"processID\":" + std::to_string(editor) +
                           ",\"title\":\"notes\",\"windowID\":" + std::to_string(notes.number) + "}]");
    EXPECT_EQ(scrolled, true);
    // One request posts one event, and the pointer is then at the point that was asked for.
    ASSERT_EQ(world.input.posted().size(), 1u);
    EXPECT_EQ(world.input.location(), (platform::InputPoint{50, 60}));
}

TEST_F(WindowAgentServiceTest, AClickIsRefusedWhileTheKillSwitchHoldsAndCarriedOutOnceReleased)
{
    const auto editor = world.desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    const auto notes = world.desktop.openWindow(editor, {.title = "notes"});
    world.saveConfig(testing::windowsModeOn());
    start();
    // The request names no window, just the program, so the agent has to find the window to raise.
    // The same text is sent twice, which leaves the switch as the difference between the two
    // answers.
    const auto request = platform::json::write(
        vantrel::core::encode(vantrel::core::TaskbarClickRequest{
            std::nullopt, std::string("org.example.Editor"), vantrel::core::TaskbarClickBehavior::raiseOnly}),
        platform::json::WriteStyle::compact);

    std::vector<bool> answers;
    // Both requests are queued before the clock moves. The switch is set first, so the click
    // behind it already meets the engaged state; the second pair works the same way for the
    // release.
    service->setRuntimeKillSwitchEngaged(true, [](bool) {});
    service->performTaskbarClickData(request, [&](bool ok) { answers.push_back(ok); });
    world.scheduler.runUntilIdle();
    service->setRuntimeKillSwitchEngaged(false, [](bool) {});
    service->performTaskbarClickData(request, [&](bool ok) { answers.push_back(ok); });
    world.scheduler.runUntilIdle();

    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    // The editor was launched but not activated by the test, so its place in front comes from the
    // second click.
    EXPECT_EQ(world.desktop.workspace().frontmostApplication()->processIdentifier, editor);
    EXPECT_TRUE(world.desktop.window(notes.number)->focused);
}

TEST_F(WindowAgentServiceTest, ASnapRequestSnapsTheFocusedWindowAndTheDragOperationsAnswerThroughTheirActions)
{
    const auto editor = world.desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    const auto notes = world.desktop.openWindow(editor, {.title = "notes", .frame = {{100, 100}, {800, 600}}});
    // Gives the desktop a focused window, which the snap request needs because it carries no
    // window of its own.
    world.desktop.activate(editor);
    auto config = testing::windowsModeOn();
    // With the strip turned off, the snapped window can take the full height of 900 expected
    // below.
    config.taskbar.enabled = false;
    world.saveConfig(config);
    start();

    std::vector<bool> answers;
    service->snapFocusedWindowData(
        platform::json::write(vantrel::core::encode(vantrel::core::SnapWindowRequest{
                                  vantrel::core::SnapTilingDirection::left, false}),
                              platform::json::WriteStyle::compact),
        [&](bool ok) { answers.push_back(ok); });
    // The pointer is nowhere near the window's title bar.
    service->updateSnapPreview([&](bool ok) { answers.push_back(ok); });
    // The update before it showed no preview, so there is nothing to commit. The answer is false,
    // and the window keeps the frame the snap gave it.
    service->commitSnapPreview([&](bool ok) { answers.push_back(ok); });
    world.scheduler.runUntilIdle();

    // All three requests were queued before the one drain, and their answers arrive in the order
    // of the calls.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    // The left half of a screen 1440 wide: the window goes from 800 by 600 at (100, 100) to 720 by
    // 900 at (0, 0).
    EXPECT_EQ(world.desktop.window(notes.number)->frame, (platform::AccessibilityFrame{{0, 0}, {720, 900}}));
}

TEST_F(WindowAgentServiceTest, TheHoverPreviewAndSnapLayoutsAnswerThroughTheirPanels)
{
    world.desktop.displays().setScreens({{.id = 1, .frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}}});
    const auto editor = world.desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    const auto notes = world.desktop.openWindow(editor, {.title = "notes", .frame = {{100, 100}, {800, 600}}});
    world.desktop.activate(editor);
    world.saveConfig(testing::windowsModeOn());
    start();
    // Resting on the strip's button.
    world.input.warp({300, 880});

    std::vector<bool> answers;
    // Takes the window number and process ID from the simulated desktop, so the preview refers to
    // a window that exists there.
    const vantrel::core::VantrelWindowRecord record{
        .windowID = notes.number, .processID = editor, .bundleID = "org.example.Editor", .appName = "Editor",
        .title = "notes"};
    service->showTaskbarPreviewData(
        platform::json::write(vantrel::core::encode(vantrel::core::TaskbarPreviewRequest(record)),
                              platform::json::WriteStyle::compact),
        [&](bool ok) { answers.push_back(ok); });
    world.scheduler.runUntilIdle();
    // The panel is looked at after each drain, because the answers are all true and do not tell
    // whether it is shown.
    EXPECT_TRUE(controller->taskbarPreview().isVisible());
    service->hideTaskbarPreview([&](bool ok) { answers.push_back(ok); });
    world.scheduler.runUntilIdle();
    EXPECT_FALSE(controller->taskbarPreview().isVisible());

    service->showSnapLayouts([&](bool ok) { answers.push_back(ok); });
    world.scheduler.runUntilIdle();
    EXPECT_TRUE(controller->snapLayouts().isVisible());
    // The same request as before now closes the panel, so it works as a toggle. A client that
    // repeats it after a lost answer would undo the first one.
    service->showSnapLayouts([&](bool ok) { answers.push_back(ok); });
    world.scheduler.runUntilIdle();
    EXPECT_FALSE(controller->snapLayouts().isVisible());
    // In order: preview shown, preview hidden, layouts shown, layouts hidden. True means that the
    // request was carried out, not that a panel is visible.
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true}));
}

} // namespace
} // namespace tervalin::window_agent
