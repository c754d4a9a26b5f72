// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/ChildProcess.h"
#include "Support/EveryOperation.h"
#include "Support/TestInstallation.h"

#include "VantrelIPC/AgentOperation.h"
#include "VantrelIPC/ServiceNames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <sys/stat.h>

namespace vantrel::ipc {
namespace {

using testing::ChildProcess;
using testing::TestInstallation;

const std::string mainApp(VantrelPeerIdentifier::mainApp);
const std::string inputAgent(VantrelPeerIdentifier::inputAgent);
const std::string windowAgent(VantrelPeerIdentifier::windowAgent);

// Real programs in a real (temporary) program folder: the test peer program
// is installed under the names of the application and both agents, and the
// peer checks run on their executables exactly as they will for the
// system's own.
class AgentProcesses : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& identifier : {mainApp, inputAgent, windowAgent})
            installed_[identifier] = installation_.install(VANTREL_IPC_TEST_PEER, identifier);
    }

    std::unique_ptr<ChildProcess> start(const std::filesystem::path& program, const std::vector<std::string>& arguments)
    {
        return std::make_unique<ChildProcess>(program, arguments, installation_.environment());
    }

    std::unique_ptr<ChildProcess> startAgent(const std::string& identifier, std::vector<std::string> arguments)
    {
        auto agent = start(installed_.at(identifier), arguments);
        EXPECT_TRUE(agent->waitForLine("ready")) << "agent did not start";
        return agent;
    }

    static std::string replyLine(AgentOperation operation, const std::string& answer)
    {
        return "reply " + std::string(signatureOf(operation).selector) + " " + answer;
    }

    static void expectAnswer(ChildProcess& caller, AgentOperation operation, const std::string& answer)
    {
        const auto line = caller.waitForLine([](const std::string& text) { return text.rfind("reply ", 0) == 0; });
        EXPECT_EQ(line, replyLine(operation, answer));
    }

    TestInstallation installation_;
    std::map<std::string, std::filesystem::path> installed_;
};

TEST_F(AgentProcesses, TheApplicationCallsEveryOperationOfAnAgentProcess)
{
    auto agent = startAgent(windowAgent, {"serve", "--role", "window-agent"});
    auto application = start(installed_.at(mainApp), {"call", "--service", "window-agent"});
    application->writeLine("all");
    for (const auto& signature : agentOperations())
        expectAnswer(*application, signature.operation, testing::scriptedReply(signature.operation, "window-agent"));
    for (const auto& signature : agentOperations()) {
        const auto arguments = testing::argumentsSentWith(signature.operation);
        EXPECT_TRUE(agent->waitForLine("received " + std::string(signature.selector) + (arguments.empty() ? "" : " " + arguments)))
            << signature.selector;
    }
}

TEST_F(AgentProcesses, ACallOutstandingWhenTheAgentIsKilledFailsAndTheNextCallReachesTheRestartedAgent)
{
    auto agent = startAgent(windowAgent, {"serve", "--role", "window-agent", "--hold", "commitSnapPreview:"});
    auto application = start(installed_.at(mainApp), {"call", "--service", "window-agent"});
    application->writeLine("call commitSnapPreview:");
    ASSERT_TRUE(agent->waitForLine("received commitSnapPreview:"));

    agent->kill();
    expectAnswer(*application, AgentOperation::commitSnapPreview, "false");
    application->writeLine("call ping:");
    expectAnswer(*application, AgentOperation::ping, "none");

    auto restarted = startAgent(windowAgent, {"serve", "--role", "window-agent"});
    application->writeLine("call ping:");
    expectAnswer(*application, AgentOperation::ping, "text:TestAgent OK");
    EXPECT_TRUE(restarted->waitForLine("received ping:"));
}

TEST_F(AgentProcesses, TheInputAgentAdmitsOnlyTheApplication)
{
    auto agent = startAgent(inputAgent, {"serve", "--role", "input-agent"});
    // The window agent dialling the input agent: it accepts the input agent
    // as genuine, but the input agent does not accept it.
    auto intruder = start(installed_.at(windowAgent), {"call", "--service", "input-agent"});
    intruder->writeLine("call synthesizePaste:");
    expectAnswer(*intruder, AgentOperation::synthesizePaste, "false");
    EXPECT_TRUE(agent->waitForErrorLine("Refused a connection to com.caldremon.tervalin.input-agent.xpc"));

    auto application = start(installed_.at(mainApp), {"call", "--service", "input-agent"});
    application->writeLine("call synthesizePaste:");
    expectAnswer(*application, AgentOperation::synthesizePaste, "true");
    EXPECT_TRUE(agent->waitForLine("received synthesizePaste:"));
    // It ends once its input closes: every line it had to say is out when
    // its output ends.
    agent->closeInput();
    EXPECT_FALSE(agent->waitForLine("received synthesizePaste:"))
        << "the refused call must never have been delivered";
}

TEST_F(AgentProcesses, AnAgentCopiedOutsideTheProgramFolderIsRefusedByTheApplication)
{
    const auto outside = installation_.installOutside(VANTREL_IPC_TEST_PEER, "TervalinWindowAgent");
    auto agent = start(outside, {"serve", "--role", "window-agent"});
    ASSERT_TRUE(agent->waitForLine("ready"));
    auto application = start(installed_.at(mainApp), {"call", "--service", "window-agent"});
    application->writeLine("call currentWindowsData:");
    expectAnswer(*application, AgentOperation::currentWindowsData, "none");
    EXPECT_TRUE(application->waitForErrorLine("Refused the listener of com.caldremon.tervalin.window-agent.xpc"));
    // Until its output ends, once its input has closed.
    agent->closeInput();
    EXPECT_FALSE(agent->waitForLine([](const std::string& line) { return line.rfind("received", 0) == 0; }));
}

// An upgrade replaces the program files under running programs (a new file
// renamed over the old name), and a removal takes them away. A peer that
// still runs the file it was started from is that program in an earlier
// version: it is admitted until it is restarted, so that an older
// application and newer agents, or an older and a newer agent, keep talking
// whichever side was replaced.
TEST_F(AgentProcesses, APeerWhoseProgramWasReplacedOrRemovedAfterItStartedIsStillAdmitted)
{
    const std::vector<std::pair<std::string, std::function<void(const std::filesystem::path&)>>> changes = {
        {"replaced",
         [](const std::filesystem::path& program) {
             const auto fresh = program.string() + ".dpkg-new";
             std::filesystem::copy_file(VANTREL_IPC_TEST_PEER, fresh);
             ::chmod(fresh.c_str(), 0755);
             std::filesystem::rename(fresh, program);
         }},
        {"removed", [](const std::filesystem::path& program) { std::filesystem::remove(program); }},
    };
    for (const auto& [name, change] : changes) {
        for (const std::string& replaced : {windowAgent, mainApp}) {
            const std::string where = replaced + " " + name;
            for (const auto& identifier : {mainApp, windowAgent})
                installation_.install(VANTREL_IPC_TEST_PEER, identifier);
            auto agent = startAgent(windowAgent, {"serve", "--role", "window-agent"});
            auto application = start(installed_.at(mainApp), {"call", "--service", "window-agent"});
            change(installed_.at(replaced));
            application->writeLine("call ping:");
            expectAnswer(*application, AgentOperation::ping, "text:TestAgent OK");
            EXPECT_TRUE(agent->waitForLine("received ping:")) << where;
        }
    }
}

// What the kernel says of a replaced file is no name anyone else may take:
// a program that really is called "<program> (deleted)", beside the
// program in its folder, is not the program.
TEST_F(AgentProcesses, AProgramNamedAsAReplacedOneIsRefused)
{
    const auto namesake = installation_.programFolder() / "TervalinWindowAgent (deleted)";
    std::filesystem::copy_file(VANTREL_IPC_TEST_PEER, namesake);
    ::chmod(namesake.c_str(), 0755);
    auto agent = start(namesake, {"serve", "--role", "window-agent"});
    ASSERT_TRUE(agent->waitForLine("ready"));
    auto application = start(installed_.at(mainApp), {"call", "--service", "window-agent"});
    application->writeLine("call ping:");
    expectAnswer(*application, AgentOperation::ping, "none");
    EXPECT_TRUE(application->waitForErrorLine("Refused the listener of com.caldremon.tervalin.window-agent.xpc"));
}

// Both ends refuse; whichever checks first closes the connection, and the
// other may find its peer gone before it has a reason of its own.
TEST_F(AgentProcesses, AProgramFolderThatOtherUsersCanWriteToAdmitsNoOne)
{
    const auto folder = installation_.programFolder();
    ::chmod(folder.c_str(), 0777);
    auto agent = startAgent(windowAgent, {"serve", "--role", "window-agent"});
    auto application = start(installed_.at(mainApp), {"call", "--service", "window-agent"});
    application->writeLine("call showAltTabWithReverse:reply:");
    expectAnswer(*application, AgentOperation::showAltTab, "false");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool explained = false;
    while (!explained && std::chrono::steady_clock::now() < deadline) {
        explained = application->waitForErrorLine("writable by other users", std::chrono::milliseconds(100))
                 || agent->waitForErrorLine("writable by other users", std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(explained);
    ::chmod(folder.c_str(), 0755);
}

TEST_F(AgentProcesses, TheFakeWindowAgentServesTheInputAgentsSevenOperationsAndRecordsThem)
{
    installation_.install(FAKE_WINDOW_AGENT_PROGRAM, windowAgent);
    auto agent = startAgent(windowAgent, {"--reply", "dockMinimizeData:reply:=false"});
    auto caller = start(installed_.at(inputAgent), {"call", "--service", "window-agent"});
    const std::vector<std::pair<AgentOperation, std::string>> expected = {
        {AgentOperation::showAltTab, "true"},
        {AgentOperation::commitAltTab, "true"},
        {AgentOperation::cancelAltTab, "true"},
        {AgentOperation::snapFocusedWindowData, "true"},
        {AgentOperation::showSnapLayouts, "true"},
        {AgentOperation::dockMinimizeData, "false"},
        {AgentOperation::setRuntimeKillSwitchEngaged, "true"},
        {AgentOperation::currentWindowsData, "none"},
    };
    for (const auto& [operation, answer] : expected) {
        const std::string selector(signatureOf(operation).selector);
        caller->writeLine("call " + selector);
        expectAnswer(*caller, operation, answer);
        // The fake prints a data argument as it is, without the "data:" mark.
        auto arguments = testing::argumentsSentWith(operation);
        if (arguments.rfind("data:", 0) == 0)
            arguments.erase(0, 5);
        EXPECT_TRUE(agent->waitForLine("call " + selector + (arguments.empty() ? "" : " " + arguments))) << selector;
    }
}

} // namespace
} // namespace vantrel::ipc
