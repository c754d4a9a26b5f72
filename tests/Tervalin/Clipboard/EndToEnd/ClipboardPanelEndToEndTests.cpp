// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard panel of the real application on a real X server with
// openbox and the input agent: opened by the hot key's notification at the
// pointer, never taking the focus from the user's terminal, filtered by
// typing, pasting a clicked item into the terminal through the agent, and
// closed by a press outside.
#include "Support/AppInstallation.h"
#include "Support/AppWindows.h"
#include "Support/BuiltPrograms.h"
#include "NotificationMark.h"
#include "WindowManagerTurn.h"
#include "X11Session.h"

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;

constexpr std::string_view toggleRequested = vantrel::core::VantrelDarwinNotification::clipboardToggleRequestedName;
constexpr std::string_view launcherRequested = vantrel::core::VantrelDarwinNotification::launcherToggleRequestedName;

std::vector<std::string> lines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
        found.push_back(line);
    return found;
}

// The bytes the terminal passed on, as text.
std::string received(const fs::path& log)
{
    std::string text;
    for (const std::string& line : lines(log)) {
        if (line.size() == 2)
            text += static_cast<char>(std::stoi(line, nullptr, 16));
    }
    return text;
}

class ClipboardPanelEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session = std::make_unique<X11Session>();
        installation = std::make_unique<testing::AppInstallation>(testing::builtPrograms());
    }

    // Starts the application with `config`, until both its panel's
    // controller listens for the hot key and the input agent holds its keys.
    void start(const vantrel::core::VantrelConfig& config)
    {
        installation->writeConfig(config);
        application = &installation->startApplication(session->environment());
        ASSERT_TRUE(application->waitForErrorLine("Tervalin runtime starting", 20s)) << applicationLog();
        ASSERT_TRUE(testing::waitForAgentHealth(*application, "input-agent", 30s)) << applicationLog();
        ASSERT_TRUE(eventually([&] { return installation->listensFor(toggleRequested); }, 20s)) << applicationLog();
        ASSERT_TRUE(eventually([&] { return installation->heldBackChords() > 0; }, 30s)) << applicationLog();
    }

    // The panel: a viewable top-level window of the panel's size.
    std::optional<tervalin::testing::X11Rect> panel() const
    {
        for (const xcb_window_t window : testing::descendants(session->connection()->get(), session->connection()->root())) {
            if (!testing::isViewable(session->connection()->get(), window))
                continue;
            const auto geometry = session->state().geometry(window);
            if (geometry && geometry->width == 340 && geometry->height == 440)
                return geometry;
        }
        return std::nullopt;
    }

    // Whether a line of the application's after its first `from` ends with
    // `ending`.
    bool saidAfter(std::size_t from, std::string_view ending) const
    {
        const auto said = application->errorLines();
        return std::any_of(said.begin() + static_cast<std::ptrdiff_t>(std::min(from, said.size())), said.end(),
                           [&](const std::string& line) { return line.ends_with(ending); });
    }

    std::string applicationLog() const
    {
        return testing::applicationErrors(application) + installation->agentLogs();
    }

    std::unique_ptr<X11Session> session;
    std::unique_ptr<testing::AppInstallation> installation;
    vantrel::ipc::testing::ChildProcess* application = nullptr;
};

TEST_F(ClipboardPanelEndToEndTest, TheHotKeyOpensThePanelAtThePointerAndAClickPastesIntoTheFocusedClient)
{
    vantrel::core::VantrelConfig config;
    config.onboarding.completed = true;
    config.windowsMode = true;
    ASSERT_NO_FATAL_FAILURE(start(config));

    // Something on the clipboard for the history to record.
    const std::string copied = "pasted from the clipboard history";
    session->startWindowClient({"--class", "Holder", "--window-title", "Holder", "--position", "700,400",
                                "--size", "200x100", "--clipboard", copied});
    ASSERT_TRUE(session->waitForClient("Holder").has_value()) << session->logs();

    const fs::path bytes = session->directory() / "xterm-bytes.log";
    session->startXtermRecordingBytes(
        bytes, {"-xrm", "XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)"});
    ASSERT_TRUE(session->waitForActiveClass("XTerm")) << session->logs();
    ASSERT_TRUE(eventually([&] { return lines(bytes) == std::vector<std::string>{"ready"}; })) << session->logs();
    const auto terminal = session->state().activeWindow();

    platform::LinuxNotify notify(
        platform::userRuntimeDirectory(installation->environment({}).at("XDG_RUNTIME_DIR")));
    auto& input = session->input();
    // Posted once, as the input agent posts it for the hot key.
    const auto openPanel = [&] {
        input.movePointer(200, 100);
        input.sync();
        notify.post(toggleRequested);
        return eventually([&] { return panel().has_value(); }, 30s);
    };

    // Opens the panel, waits until it shows the history's row of the copy
    // (the history records it at its next look at the clipboard), types a
    // query that the row matches and clicks it.
    const auto pickFirstRow = [&](const std::function<bool()>& arrived, std::optional<xcb_window_t> focused) {
        const std::size_t shown = application->errorLines().size();
        if (!openPanel())
            return false;
        std::optional<tervalin::testing::X11Rect> at;
        EXPECT_TRUE(eventually([&] {
            at = panel();
            return at && at->x == 206 && at->y == 106;
        })) << "6 right of and 6 below the pointer: " << ::testing::PrintToString(at);
        if (!at)
            return false;
        if (!eventually([&] { return saidAfter(shown, "Clipboard panel shows 1 row"); }, 30s))
            return false;
        // Had the panel asked the window manager for the focus as it showed,
        // that request has had its effect once the window manager caught up.
        EXPECT_TRUE(tervalin::testing::windowManagerCaughtUp(*session));
        EXPECT_EQ(session->state().activeWindow(), focused) << "the panel never takes the focus";
        const std::size_t typed = application->errorLines().size();
        input.type("HISTORY");
        input.sync();
        input.movePointer(at->x + 100, at->y + 106);
        input.click();
        input.sync();
        const bool pasted = eventually(arrived, 30s);
        // The click came after the query, in the panel's turn.
        EXPECT_FALSE(saidAfter(typed, "Clipboard panel shows 0 rows")) << "the query matches the row";
        return pasted;
    };

    // A terminal pastes on Control-Shift-V.
    ASSERT_TRUE(pickFirstRow([&] { return received(bytes).find(copied) != std::string::npos; }, terminal))
        << "received: " << received(bytes) << "\n" << session->logs() << applicationLog();
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); }, 30s)) << "a pick closes the panel";

    // Our Qt client pastes on Control-V into its line edit.
    const fs::path edits = session->directory() / "line-edit.log";
    session->startWindowClient({"--class", "Editor", "--window-title", "Editor", "--position", "60,300", "--size",
                                "300x60", "--line-edit", "yes", "--log", edits.string()});
    ASSERT_TRUE(session->waitForActiveClass("Editor")) << session->logs();
    const auto editor = session->state().activeWindow();
    const auto pastedIntoEditor = [&] {
        const auto logged = lines(edits);
        return std::find(logged.begin(), logged.end(), "text:" + copied) != logged.end();
    };
    EXPECT_TRUE(pickFirstRow(pastedIntoEditor, editor)) << session->logs() << applicationLog();

    // A press outside closes the panel, and the next hot key opens it again.
    ASSERT_TRUE(openPanel()) << applicationLog();
    input.movePointer(1000, 700);
    input.click();
    input.sync();
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); }, 30s)) << applicationLog();
    EXPECT_TRUE(openPanel()) << "one hot key opens the panel after an outside press\n" << applicationLog();
}

// Windows mode as recommended: Control stays Control, so nothing turns into
// Super+V, and the agent takes the chord as the clipboard's hot key. The
// launcher opens on Super alone, which Super+V is not: the field keeps the
// focus throughout.
TEST_F(ClipboardPanelEndToEndTest, SuperVOpensThePanelWithWindowsModeOnAndEscapeClosesIt)
{
    vantrel::core::VantrelConfig config = vantrel::core::VantrelConfig::recommendedWindowsMode();
    config.onboarding.completed = true;
    ASSERT_NO_FATAL_FAILURE(start(config));

    const fs::path edits = session->directory() / "line-edit.log";
    session->startWindowClient({"--class", "Editor", "--window-title", "Editor", "--position", "60,300", "--size",
                                "300x60", "--line-edit", "yes", "--log", edits.string()});
    ASSERT_TRUE(session->waitForActiveClass("Editor")) << session->logs();
    const auto editor = session->state().activeWindow();

    // What the input agent asks for, as the application hears it.
    std::atomic<int> panelRequests{0};
    std::atomic<int> launcherRequests{0};
    platform::LinuxNotify notify(
        platform::userRuntimeDirectory(installation->environment({}).at("XDG_RUNTIME_DIR")));
    const auto heard = std::make_shared<platform::SerialQueueThread>("heard");
    const auto panelWatch =
        notify.registerHandler(std::string(toggleRequested), heard, [&] { ++panelRequests; });
    const auto launcherWatch =
        notify.registerHandler(std::string(launcherRequested), heard, [&] { ++launcherRequests; });
    tervalin::testing::NotificationMark mark(notify, heard, "org.example.clipboard-panel.mark");

    auto& input = session->input();
    const std::size_t before = application->errorLines().size();
    input.movePointer(200, 100);
    input.chord({XKB_KEY_Super_L}, XKB_KEY_v);
    input.sync();
    ASSERT_TRUE(eventually([&] { return panel().has_value(); }, 30s)) << session->logs() << applicationLog();
    // Its list is up: the application has carried out the request.
    ASSERT_TRUE(eventually([&] { return saidAfter(before, " rows") || saidAfter(before, " row"); }, 30s))
        << applicationLog();
    EXPECT_TRUE(tervalin::testing::windowManagerCaughtUp(*session));
    EXPECT_EQ(session->state().activeWindow(), editor) << "neither the panel nor the launcher took the focus";

    input.tap(XKB_KEY_Escape);
    input.sync();
    EXPECT_TRUE(eventually([&] { return !panel().has_value(); }, 30s)) << applicationLog();
    EXPECT_TRUE(tervalin::testing::windowManagerCaughtUp(*session));
    EXPECT_EQ(session->state().activeWindow(), editor);

    // The agent reads the keys in order and asks as it reads them: once the
    // panel's request of a second Super+V has come, a request for the
    // launcher made as the first chord's Super went up was posted before it,
    // and has reached its handler once every post before the mark has.
    input.chord({XKB_KEY_Super_L}, XKB_KEY_v);
    input.sync();
    ASSERT_TRUE(eventually([&] { return panelRequests == 2; }, 30s)) << applicationLog();
    ASSERT_TRUE(mark.caughtUp()) << applicationLog();
    EXPECT_EQ(launcherRequests, 0) << "Super+V asked for the launcher too\n" << applicationLog();
}

} // namespace
} // namespace tervalin::app
