// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinInputAgent/XPC/ServiceTestWorld.h"

#include "TervalinInputAgent/XPC/InputAgentListener.h"

#include "Support/EveryOperation.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/ServiceNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tervalin::input_agent {
namespace {

using vantrel::ipc::AgentOperation;
using vantrel::ipc::AgentXPCClient;

const std::string mainApp(vantrel::ipc::VantrelPeerIdentifier::mainApp);
const std::string inputAgent(vantrel::ipc::VantrelPeerIdentifier::inputAgent);
const std::string windowAgent(vantrel::ipc::VantrelPeerIdentifier::windowAgent);
const std::string inputService(vantrel::ipc::VantrelMachService::inputAgent);

// What the application sees of the input agent for each operation, sent with
// the fixed arguments of callOperation: its own answers for its share, and
// the refusals (NO, or nothing) for the window agent's, whose payloads it
// does not read. Hiding a preview is the one refusal that answers YES.
std::string inputAgentAnswer(AgentOperation operation)
{
    switch (operation) {
    case AgentOperation::ping: return "text:InputAgent OK";
    case AgentOperation::healthData: return "health:input-agent:5";
    case AgentOperation::applyConfigData: return "true"; // an object with one unknown member is a configuration
    case AgentOperation::setRuntimeKillSwitchEngaged: return "true";
    case AgentOperation::currentPointerDevicesData: return "data:[]";
    case AgentOperation::hideTaskbarPreview: return "true";
    case AgentOperation::synthesizePaste: return "true";
    case AgentOperation::setWindowAgentAway: return "true";
    default: return vantrel::ipc::testing::failureReply(operation);
    }
}

// The agent's service and the application's client in this one test
// process, over the real sockets and peer checks: every identifier names
// this test program, unless a test makes one name another program.
class InputAgentXPCTransportTest : public ::testing::Test {
protected:
    InputAgentXPCTransportTest()
    {
        environment.runtimeDirectory = world.agent.ipcEnvironment.runtimeDirectory;
        const auto executable = std::filesystem::read_symlink("/proc/self/exe");
        environment.programFolder = executable.parent_path();
        environment.programs = {{mainApp, executable.filename()},
                                {inputAgent, executable.filename()},
                                {windowAgent, executable.filename()}};
    }
    ~InputAgentXPCTransportTest() override { listener.reset(); }

    void serve(vantrel::ipc::AgentIPCEnvironment listenerEnvironment)
    {
        listener.reset();
        listener = makeInputAgentListener(service, std::move(listenerEnvironment));
        listener->resume();
    }

    std::unique_ptr<AgentXPCClient> client() { return std::make_unique<AgentXPCClient>(inputService, replies, environment); }

    // Makes the call and keeps the agent's queues running until it is
    // answered: the device list is answered from the pointer controller's.
    std::string call(AgentXPCClient& client, AgentOperation operation)
    {
        auto answer = std::make_shared<std::promise<std::string>>();
        auto future = answer->get_future();
        vantrel::ipc::testing::callOperation(client, operation,
                                             [answer](std::string rendered) { answer->set_value(std::move(rendered)); });
        const auto deadline = std::chrono::steady_clock::now() + testing::waitLimit;
        while (future.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            if (std::chrono::steady_clock::now() > deadline)
                return "no answer";
            world.agent.scheduler.runUntilIdle();
        }
        return future.get();
    }

    testing::ServiceTestWorld world;
    platform::ScopedLogCapture logs;
    std::shared_ptr<InputAgentXPCService> service = world.makeService();
    vantrel::ipc::AgentIPCEnvironment environment;
    std::shared_ptr<platform::Queue> replies = std::make_shared<platform::SerialQueueThread>("input-agent-xpc-test");
    std::unique_ptr<vantrel::ipc::AgentXPCListener> listener;
};

TEST_F(InputAgentXPCTransportTest, EveryOperationGetsTheInputAgentsAnswerOverOneConnection)
{
    serve(environment);
    auto application = client();
    const auto connection = application->connect();
    for (const auto& signature : vantrel::ipc::agentOperations())
        EXPECT_EQ(call(*application, signature.operation), inputAgentAnswer(signature.operation)) << signature.selector;
    EXPECT_EQ(application->connect(), connection) << "refusals are answers, not broken connections";
}

TEST_F(InputAgentXPCTransportTest, OnlyTheApplicationIsAdmitted)
{
    // The window agent and the input agent are this program, the application
    // is not: the window agent, which its own listener admits, is refused.
    auto withoutApplication = environment;
    withoutApplication.programs[mainApp] = "Tervalin";
    serve(withoutApplication);
    auto impostor = client();
    EXPECT_EQ(call(*impostor, AgentOperation::healthData), "none");
    EXPECT_EQ(call(*impostor, AgentOperation::setRuntimeKillSwitchEngaged), "false");
    EXPECT_FALSE(world.runtime->snapshot().load().killSwitchEngaged) << "a refused peer's call never arrives";
    bool refusalLogged = false;
    for (const auto& record : logs.records())
        refusalLogged = refusalLogged || record.message.starts_with("Refused a connection to " + inputService);
    EXPECT_TRUE(refusalLogged);

    serve(environment);
    auto application = client();
    EXPECT_EQ(call(*application, AgentOperation::healthData), "health:input-agent:5");
}

TEST_F(InputAgentXPCTransportTest, ClientsCallingAtOnceAllGetTheirAnswers)
{
    serve(environment);
    const std::vector<AgentOperation> mix = {AgentOperation::ping,         AgentOperation::healthData,
                                             AgentOperation::applyConfigData, AgentOperation::setRuntimeKillSwitchEngaged,
                                             AgentOperation::hideTaskbarPreview, AgentOperation::synthesizePaste,
                                             AgentOperation::showAltTab};
    constexpr int clients = 4;
    constexpr int rounds = 10;
    std::vector<std::future<std::vector<std::string>>> results;
    for (int c = 0; c < clients; ++c) {
        results.push_back(std::async(std::launch::async, [this, &mix] {
            auto application = client();
            std::vector<std::string> mismatches;
            for (int round = 0; round < rounds; ++round) {
                for (const auto operation : mix) {
                    auto answer = std::make_shared<std::promise<std::string>>();
                    auto future = answer->get_future();
                    vantrel::ipc::testing::callOperation(*application, operation,
                                                         [answer](std::string rendered) { answer->set_value(rendered); });
                    if (future.wait_for(testing::waitLimit) != std::future_status::ready)
                        mismatches.push_back("no answer");
                    else if (auto got = future.get(); got != inputAgentAnswer(operation))
                        mismatches.push_back(got);
                }
            }
            return mismatches;
        }));
    }
    for (auto& result : results)
        EXPECT_EQ(result.get(), std::vector<std::string>{});
    ASSERT_TRUE(world.agent.input.waitUntilIdle(testing::waitLimit));
    EXPECT_EQ(world.agent.input.posted().size(), std::size_t{2 * clients * rounds});
}

} // namespace
} // namespace tervalin::input_agent
