// SPDX-License-Identifier: GPL-3.0-or-later
#include "TaskbarWorld.h"

#include "Platform/Json/JsonWriter.h"
#include "VantrelCore/Store/FileConfigStore.h"

namespace tervalin::app::testing {

using vantrel::core::VantrelWindowRecord;

// Builds a taskbar whose window agent, clipboard, applications, file reveals and pointer are all
// supplied by the test, and records what the taskbar asks for. Tests script the agent or change
// the configuration, let the virtual scheduler run, then read the recorded calls. The settings
// model comes first because the taskbar borrows it and its agent client, and the destructor undoes
// this in reverse. The callbacks capture `this`, so the world must stay at one address while the
// taskbar lives.
TaskbarWorld::TaskbarWorld(const AgentMaker& makeAgent, platform::ApplicationLookup* installed)
    : agent(std::make_shared<ScriptedWindowAgent>(app.scheduler.mainQueue()))
{
    // A test's own agent answers the connection, but `agent` still exists then and still hears of
    // closed lines.
    std::shared_ptr<vantrel::ipc::AgentCommanding> windowAgent = makeAgent ? makeAgent(app) : agent;
    AppBackends backends = app.backends();
    // Only the window agent's service name is intercepted; other services keep the application
    // world's own maker, which is copied into the capture before the member is overwritten.
    backends.agentConnections = [this, windowAgent, inputAgent = backends.agentConnections](
                                    std::string_view service) -> std::unique_ptr<AgentConnection> {
        if (service != windowAgentEntry.machServiceName)
            return inputAgent(service);
        auto line = std::make_unique<CountingConnection>(windowAgent);
        // Captures a copy of the shared pointer, so the agent outlives a connection that closes
        // late.
        line->closed = [agent = agent] { agent->lineClosed(); };
        // Borrowed: the caller owns the line, and a later connection replaces this pointer.
        connection = line.get();
        return line;
    };
    model = std::make_unique<VantrelSettingsModel>(
        std::make_shared<vantrel::core::FileConfigStore>(app.configURL, app.files), std::move(backends));

    TaskbarServices services{
        .scheduler = app.scheduler,
        .windowAgent = model->windowAgentClient(),
        .applications = installed != nullptr ? *installed : applications,
        .fileManager = app.files,
        .pasteboard = pasteboard,
        .fileReveal = fileReveal,
        .pointerLocation = [this] { return pointer; },
        .playOutcomeSound = [this](bool succeeded) { sounds.push_back(succeeded); },
        .restartFileManager =
            [this](vantrel::core::ReminimizeWindowsRequest request) { fileManagerRestarts.push_back(std::move(request)); },
        .chooseApplication =
            [this](const std::string& title, const std::string& prompt) {
                chooserRequests.emplace_back(title, prompt);
                return chosenApplication;
            },
    };
    taskbar = std::make_unique<TaskbarModel>(*model, std::move(services));
}

TaskbarWorld::~TaskbarWorld()
{
    taskbar.reset();
    model.reset();
}

void TaskbarWorld::configure(const std::function<void(vantrel::core::VantrelConfig&)>& change)
{
    // Edits a copy and hands it back whole, so the model sees one update however many fields the
    // change touches.
    vantrel::core::VantrelConfig changed = model->config.get();
    change(changed);
    model->updateConfig(std::move(changed));
}

void TaskbarWorld::agentReports(const std::vector<VantrelWindowRecord>& windows)
{
    // Only swaps the scripted answer; the taskbar learns of it at its next refresh.
    agent->windowsData = platform::json::write(vantrel::core::encode(windows), platform::json::WriteStyle::compact);
}

void TaskbarWorld::refresh()
{
    list().refreshWindows();
    run();
}

vantrel::core::VantrelConfig TaskbarWorld::savedConfig()
{
    // One virtual second lets the delayed save run; a fresh store then reads the file, not the
    // model's memory.
    advance(1.0);
    return vantrel::core::FileConfigStore(app.configURL, app.files).load();
}

VantrelWindowRecord windowRecord(std::uint32_t windowID, std::int32_t processID, std::optional<std::string> bundleID,
                                 std::string appName, std::string title, bool isMinimized, bool isFrontmost)
{
    return {windowID, processID, std::move(bundleID), std::move(appName), std::move(title), isMinimized, isFrontmost};
}

std::vector<std::string> describe(const std::vector<TaskbarItem>& items)
{
    std::vector<std::string> lines;
    for (const TaskbarItem& item : items) {
        if (item.kind == TaskbarItem::Kind::pinned) {
            lines.push_back(item.id());
            continue;
        }
        // Windows keep the group's order: ids 5 and 4 end the line as "[5,4]", and a group without
        // windows as "[]".
        std::string line = item.id() + "[";
        for (std::size_t index = 0; index < item.group.windows.size(); ++index)
            line += (index > 0 ? "," : "") + std::to_string(item.group.windows[index].windowID);
        lines.push_back(line + "]");
    }
    return lines;
}

} // namespace tervalin::app::testing
