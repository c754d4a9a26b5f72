// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EveryOperation.h"
#include "Support/ScriptedAgent.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/IPC/Connection.h"
#include "Platform/IPC/FrameCodec.h"
#include "Platform/IPC/ServiceSocket.h"
#include "VantrelIPC/AgentXPCClient.h"
#include "VantrelIPC/AgentXPCListener.h"
#include "VantrelIPC/RemoteAgent.h"
#include "VantrelIPC/ServiceNames.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace vantrel::ipc {
namespace {

using testing::ScriptedAgent;
// Long enough for a reply of the largest frame to be built and refused on
// a busy machine; a call that is answered never waits for it.
constexpr auto deadline = std::chrono::seconds(30);

// These are std::string copies of the shared names, so they can be map keys, go into allow lists
// and be joined into expected log text without converting each time.
const std::string mainApp(VantrelPeerIdentifier::mainApp);
const std::string inputAgent(VantrelPeerIdentifier::inputAgent);
const std::string windowAgent(VantrelPeerIdentifier::windowAgent);
const std::string windowService(VantrelMachService::windowAgent);
const std::string inputService(VantrelMachService::inputAgent);

// Both ends live in this test process, so every identifier is made to name
// this test program; the checks themselves run unchanged.
class AgentInterface : public ::testing::Test {
protected:
    // Each test gets its own runtime directory, so listeners of tests that run side by side do not
    // meet. All three identifiers map to this executable's file name in its own folder, which is
    // what lets one process pass as both the caller and the agent.
    AgentInterface()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervalin-agent-ipc-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern must be a writable string,
        // and afterwards it holds the real path.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        environment_.runtimeDirectory = pattern;
        // The link is resolved so that folder and file name are those of the running program,
        // however the test was started.
        const auto executable = std::filesystem::read_symlink("/proc/self/exe");
        environment_.programFolder = executable.parent_path();
        environment_.programs = {{mainApp, executable.filename()},
                                 {inputAgent, executable.filename()},
                                 {windowAgent, executable.filename()}};
    }
    ~AgentInterface() override
    {
        // The listener ends before the directory it was given is removed from under it.
        listener_.reset();
        std::filesystem::remove_all(environment_.runtimeDirectory);
    }

    // The same environment, except that `identifier` names a program that
    // is not this one.
    AgentIPCEnvironment withImpostor(const std::string& identifier) const
    {
        auto environment = environment_;
        environment.programs[identifier] = "some-other-program";
        return environment;
    }

    // Replaces whatever the fixture is serving. It returns after resume(), so a test may dial
    // straight away. The default allow list is the window agent's; a test of another service
    // passes its own list and service name.
    void serve(std::shared_ptr<AgentCommanding> agent, std::vector<std::string> allowed = {mainApp, inputAgent},
               const std::string& service = windowService)
    {
        // The old listener is destroyed before its successor is built, so the two never overlap on
        // one service. Plain assignment would build the new one first.
        listener_.reset();
        listener_ = std::make_unique<AgentXPCListener>(service, std::move(agent), std::move(allowed), listenerEnvironment_
                                                                                                         ? *listenerEnvironment_
                                                                                                         : environment_);
        listener_->resume();
    }

    // The client is given environment_ even when listenerEnvironment_ is set, so a test can make
    // the two ends disagree about who is who. No agent need be listening yet.
    std::unique_ptr<AgentXPCClient> client(const std::string& service = windowService)
    {
        return std::make_unique<AgentXPCClient>(service, replies_, environment_);
    }

    // Turns an asynchronous call into a blocking one that yields the reply as text, such as
    // "text:..." or "none". It must not run on replies_, because it would then block the queue
    // that has to deliver its answer.
    std::string call(AgentXPCClient& client, AgentOperation operation)
    {
        // The promise is shared with the callback because a reply may still come after the wait
        // has timed out and this function has returned. A second answer would make set_value
        // throw.
        auto answer = std::make_shared<std::promise<std::string>>();
        auto future = answer->get_future();
        testing::callOperation(client, operation, [answer, queue = replies_](std::string rendered) {
            EXPECT_TRUE(queue->isCurrent());
            answer->set_value(std::move(rendered));
        });
        // A timeout gives a text that no test expects, so a lost reply shows up as a failed
        // comparison and not as a hang.
        if (future.wait_for(deadline) != std::future_status::ready)
            return "no answer";
        return future.get();
    }

    AgentIPCEnvironment environment_;
    // When empty, the listener uses environment_. serve() reads it, so a test must set it before
    // serving.
    std::optional<AgentIPCEnvironment> listenerEnvironment_;
    // One serial queue carries the replies of every client the fixture makes, so their callbacks
    // never run at the same time.
    std::shared_ptr<platform::Queue> replies_ = std::make_shared<platform::SerialQueueThread>("agent-ipc-test");
    std::unique_ptr<AgentXPCListener> listener_;
};

// Runs the whole operation table through one client. Each call waits for its answer before the
// next is sent, so the agent records them in table order and the second half can compare by index.
TEST_F(AgentInterface, EveryOperationReachesTheAgentWithItsArgumentsAndBringsBackItsAnswer)
{
    auto agent = std::make_shared<ScriptedAgent>("window-agent");
    serve(agent);
    auto windowClient = client();
    for (const auto& signature : agentOperations())
        EXPECT_EQ(call(*windowClient, signature.operation), testing::scriptedReply(signature.operation, "window-agent"))
            << signature.selector;

    const auto received = agent->received();
    // This has to be a fatal check: the loop below indexes received up to agentOperationCount.
    ASSERT_EQ(received.size(), agentOperationCount);
    for (std::size_t i = 0; i < agentOperationCount; ++i) {
        EXPECT_EQ(received[i].operation, agentOperations()[i].operation);
        EXPECT_EQ(received[i].arguments, testing::argumentsSentWith(received[i].operation)) << agentOperations()[i].selector;
    }
}

// Serves ping and health only, like an agent for which every other operation
// belongs to the other agent.
class PingOnlyAgent final : public AgentCommanding {
public:
    void ping(TextReply reply) override { reply("PingOnly OK"); }
    // A null health answer renders just like the failure value, so the test below needs to leave
    // out ping alone.
    void healthData(DataReply reply) override { reply(std::nullopt); }
};

// The operations PingOnlyAgent does not override fall to the defaults of AgentCommanding. The
// client sees the same value as for a lost connection, so only the unchanged connection shows that
// the refusal was a real answer.
TEST_F(AgentInterface, UnservedOperationsAreRefusedWithTheFailureValueOverALiveConnection)
{
    serve(std::make_shared<PingOnlyAgent>());
    auto windowClient = client();
    const auto connection = windowClient->connect();
    for (const auto& signature : agentOperations()) {
        if (signature.operation == AgentOperation::ping)
            continue;
        EXPECT_EQ(call(*windowClient, signature.operation), testing::failureReply(signature.operation))
            << signature.selector;
    }
    EXPECT_EQ(windowClient->connect(), connection) << "refusals are answers, not transport failures";
}

// The client dials on demand and a failed attempt is not remembered: the same client object that
// failed every operation gets through once an agent is listening.
TEST_F(AgentInterface, WithNoAgentListeningEveryCallAnswersItsFailureValueAndALaterCallConnects)
{
    auto windowClient = client();
    for (const auto& signature : agentOperations())
        EXPECT_EQ(call(*windowClient, signature.operation), testing::failureReply(signature.operation)) << signature.selector;

    serve(std::make_shared<ScriptedAgent>("window-agent"));
    EXPECT_EQ(call(*windowClient, AgentOperation::ping), "text:" + ScriptedAgent::pingText());
}

TEST_F(AgentInterface, CallsShareOneConnectionUntilItIsInvalidated)
{
    serve(std::make_shared<ScriptedAgent>("window-agent"));
    auto windowClient = client();
    // Holding this pointer keeps the old connection object alive, so its address cannot be reused
    // and the inequality below really means a new connection.
    const auto first = windowClient->connect();
    EXPECT_EQ(call(*windowClient, AgentOperation::ping), "text:" + ScriptedAgent::pingText());
    EXPECT_EQ(windowClient->connect(), first);

    windowClient->invalidate();
    const auto second = windowClient->connect();
    EXPECT_NE(second, first);
    EXPECT_EQ(call(*windowClient, AgentOperation::ping), "text:" + ScriptedAgent::pingText());

    // The old connection ending now must not take the new one with it.
    std::dynamic_pointer_cast<RemoteAgent>(first)->close();
    EXPECT_EQ(windowClient->connect(), second);
}

// Covers both halves of losing an agent: the outstanding call is answered with its failure value,
// and the client drops the dead connection so that the next call dials again.
TEST_F(AgentInterface, AConnectionDroppedByTheAgentIsForgottenAndTheNextCallReconnects)
{
    // The set names the operations this agent records but leaves unanswered.
    auto held = std::make_shared<ScriptedAgent>("window-agent", std::set<AgentOperation>{AgentOperation::commitAltTab});
    serve(held);
    auto windowClient = client();
    auto answer = std::make_shared<std::promise<std::string>>();
    testing::callOperation(*windowClient, AgentOperation::commitAltTab, [answer](std::string rendered) {
        answer->set_value(std::move(rendered));
    });
    // Without this wait the listener could go away before the call arrived, and the test would
    // cover a failed dial, not an outstanding call.
    ASSERT_TRUE(held->waitForCalls(1, deadline));

    listener_.reset(); // the agent goes away with the call outstanding
    // Taking the future late is fine, since the promise keeps a value that was set earlier.
    auto future = answer->get_future();
    ASSERT_EQ(future.wait_for(deadline), std::future_status::ready);
    EXPECT_EQ(future.get(), "false");

    serve(std::make_shared<ScriptedAgent>("window-agent"));
    EXPECT_EQ(call(*windowClient, AgentOperation::ping), "text:" + ScriptedAgent::pingText());
}

// Eight threads race to make the first connection, and all must come back with the same pointer.
TEST_F(AgentInterface, ConcurrentFirstCallsMakeOneConnection)
{
    serve(std::make_shared<ScriptedAgent>("window-agent"));
    auto windowClient = client();
    std::vector<std::shared_ptr<AgentCommanding>> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes only its own element and the vector is not resized, so no lock is needed;
    // the joins below make the results visible to this thread.
    for (auto& slot : seen)
        threads.emplace_back([&slot, &windowClient] { slot = windowClient->connect(); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& connection : seen)
        EXPECT_EQ(connection, seen.front());
}

// Answers health with whatever data a test gives it.
class HealthAgent final : public AgentCommanding {
public:
    explicit HealthAgent(std::optional<Data> data) : data_(std::move(data)) {}
    void ping(TextReply reply) override { reply(std::nullopt); }
    void healthData(DataReply reply) override { reply(data_); }

private:
    std::optional<Data> data_;
};

TEST_F(AgentInterface, HealthIsDecodedAndAnythingUndecodableGivesNoRecord)
{
    VantrelAgentHealth health;
    health.agentID = "input-agent";
    health.protocolVersion = 5;
    health.appVersion = "unknown";
    health.build = "unknown";
    health.processID = 77;
    // 3.25 is exact in binary, so the record can be compared with == after its trip through the
    // encoded data.
    health.uptimeSeconds = 3.25;
    health.configSchemaVersion = 7;
    health.runtimeKillSwitchEngaged = true;

    // Each case gets a fresh listener and client, so nothing carries over from the case before.
    auto healthOf = [&](std::optional<Data> data) {
        serve(std::make_shared<HealthAgent>(std::move(data)));
        auto windowClient = client();
        // The promise can live on the stack because get() goes on waiting for the answer even if
        // the deadline check above it has failed.
        std::promise<std::optional<VantrelAgentHealth>> answer;
        windowClient->health([&answer](std::optional<VantrelAgentHealth> record) { answer.set_value(std::move(record)); });
        auto future = answer.get_future();
        EXPECT_EQ(future.wait_for(deadline), std::future_status::ready);
        return future.get();
    };
    EXPECT_EQ(healthOf(encodeAgentHealthData(health)), health);
    // Well-formed JSON that lacks required fields gives no record at all, not one filled with
    // defaults.
    EXPECT_EQ(healthOf(R"({"agentID":"input-agent","protocolVersion":5})"), std::nullopt);
    EXPECT_EQ(healthOf("not json"), std::nullopt);
    EXPECT_EQ(healthOf(std::nullopt), std::nullopt);
}

// A null text from the agent becomes "text:", which stays distinct from "none", the result of a
// ping that failed.
TEST_F(AgentInterface, ANullPingTextArrivesAsTheEmptyText)
{
    serve(std::make_shared<HealthAgent>(std::nullopt));
    auto windowClient = client();
    EXPECT_EQ(call(*windowClient, AgentOperation::ping), "text:");
}

// Misbehaves in the ways an agent implementation can.
class CarelessAgent final : public AgentCommanding {
public:
    void ping(TextReply reply) override { reply("Careless OK"); }
    void healthData(DataReply) override {}                         // lets go of the reply
    void showSnapLayouts(BoolReply reply) override { reply(true); reply(false); } // answers twice
    void commitAltTab(BoolReply) override { throw std::runtime_error("boom"); }
    void currentWindowsData(DataReply reply) override
    {
        reply(Data(platform::ipc::maximumFrameBodySize + 1, 'x')); // too large to send
    }
};

// Each kind of misbehaviour must cost one failure value at most and leave the connection usable,
// which the final ping and the pointer comparison confirm.
TEST_F(AgentInterface, EveryCallIsAnsweredExactlyOnceWhateverTheAgentDoesWithItsReply)
{
    platform::ScopedLogCapture logs;
    serve(std::make_shared<CarelessAgent>());
    auto windowClient = client();
    const auto connection = windowClient->connect();

    EXPECT_EQ(call(*windowClient, AgentOperation::healthData), "none");
    // Atomic because the callback counts on the reply queue while the test thread reads.
    std::atomic<int> answers{0};
    std::promise<bool> first;
    windowClient->showSnapLayouts([&](bool value) {
        if (answers++ == 0)
            first.set_value(value);
    });
    EXPECT_EQ(first.get_future().get(), true);
    EXPECT_EQ(call(*windowClient, AgentOperation::commitAltTab), "false");
    EXPECT_EQ(call(*windowClient, AgentOperation::currentWindowsData), "none");
    EXPECT_EQ(call(*windowClient, AgentOperation::ping), "text:Careless OK");
    // Counted only after four more round trips through the same serial queue, so a second answer
    // would have had time to show. The first value, true, is the one that stands.
    EXPECT_EQ(answers.load(), 1);
    EXPECT_EQ(windowClient->connect(), connection);
}

TEST_F(AgentInterface, ACallThatBreaksTheProtocolClosesOnlyItsOwnConnection)
{
    serve(std::make_shared<ScriptedAgent>("window-agent"));
    auto windowClient = client();
    EXPECT_EQ(call(*windowClient, AgentOperation::ping), "text:" + ScriptedAgent::pingText());

    struct Bad {
        const char* selector;
        std::vector<platform::ipc::WireValue> arguments;
    };
    // In turn: a bool where data is due, a missing argument, numbers of the wrong kinds, and a
    // selector that no operation has.
    for (const auto& bad : {Bad{"applyConfigData:reply:", {true}}, Bad{"showAltTabWithReverse:reply:", {}},
                            Bad{"postScrollWheelWithDeltaY:atX:atY:reply:", {std::int64_t{1}, 2.0, std::int64_t{3}}},
                            Bad{"deleteEverything:", {}}}) {
        platform::ScopedLogCapture logs;
        // The test goes beneath AgentXPCClient to a bare connection, since the typed client offers
        // no way to send such calls. Every case opens a new one because the last was closed.
        auto raw = platform::ipc::Connection::open(environment_.socketPath(windowService),
                                                   environment_.requirement({windowAgent}), replies_);
        std::promise<std::optional<platform::ipc::WireValue>> answer;
        raw->call(bad.selector, bad.arguments, [&answer](auto value) { answer.set_value(std::move(value)); });
        auto future = answer.get_future();
        ASSERT_EQ(future.wait_for(deadline), std::future_status::ready);
        EXPECT_EQ(future.get(), std::nullopt) << bad.selector;
        EXPECT_TRUE(raw->isClosed());
        EXPECT_EQ(call(*windowClient, AgentOperation::ping), "text:" + ScriptedAgent::pingText()) << bad.selector;
    }
}

// True if the IPC log holds a record containing the fragment. Matching a part leaves the rest of
// the message free to change. The capture must be alive before the event being looked for.
bool logged(const platform::ScopedLogCapture& logs, const std::string& fragment)
{
    for (const auto& record : logs.records()) {
        if (record.subsystem == "com.caldremon.tervalin.ipc" && record.category == "ipc"
            && record.message.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

// Only the listener's view is altered, so the client still accepts the agent and the refusal has
// to come from the listening side. An empty received() shows that the call was stopped before
// delivery.
TEST_F(AgentInterface, APeerThatIsNotAllowedIsRefusedLoggedAndNeverHeard)
{
    platform::ScopedLogCapture logs;
    auto agent = std::make_shared<ScriptedAgent>("input-agent");
    // The input agent admits only the application; here the application is
    // someone else, so this process may not call it.
    listenerEnvironment_ = withImpostor(mainApp);
    serve(agent, {mainApp}, inputService);
    auto inputClient = client(inputService);
    EXPECT_EQ(call(*inputClient, AgentOperation::ping), "none");
    EXPECT_EQ(call(*inputClient, AgentOperation::synthesizePaste), "false");
    EXPECT_TRUE(agent->received().empty());
    EXPECT_TRUE(logged(logs, "Refused a connection to " + inputService));
}

TEST_F(AgentInterface, AClientRefusesAnAgentThatIsNotTheOneItDials)
{
    platform::ScopedLogCapture logs;
    auto agent = std::make_shared<ScriptedAgent>("window-agent");
    serve(agent);
    // Built directly because client() would use environment_. Here the roles are reversed: the
    // listener would admit this process, but the client expects the window agent to be another
    // program.
    AgentXPCClient impostorChecking(windowService, replies_, withImpostor(windowAgent));
    EXPECT_EQ(call(impostorChecking, AgentOperation::ping), "none");
    EXPECT_TRUE(agent->received().empty());
    EXPECT_TRUE(logged(logs, "Refused the listener of " + windowService));
}

TEST_F(AgentInterface, AnEmptyAllowListAdmitsNobody)
{
    platform::ScopedLogCapture logs;
    auto agent = std::make_shared<ScriptedAgent>("window-agent");
    // The explicit empty list takes the place of the default, which would have admitted this
    // process.
    serve(agent, {});
    auto windowClient = client();
    EXPECT_EQ(call(*windowClient, AgentOperation::ping), "none");
    EXPECT_TRUE(agent->received().empty());
    EXPECT_TRUE(logged(logs, "admits no peer"));
}

// Both clients share the reply queue but block on their own threads, so neither holds up the
// other's answer. The order of arrival is open, so only the number of calls is checked.
TEST_F(AgentInterface, TwoClientsReachTheSameAgentAtOnce)
{
    auto agent = std::make_shared<ScriptedAgent>("window-agent");
    serve(agent);
    auto first = client();
    auto second = client();
    std::thread other([&] { EXPECT_EQ(call(*second, AgentOperation::cancelAltTab), "true"); });
    EXPECT_EQ(call(*first, AgentOperation::showAltTab), "true");
    other.join();
    EXPECT_EQ(agent->received().size(), 2u);
}

// Building a second listener is allowed; it is resume() that claims the service and throws while
// the first still holds it.
TEST_F(AgentInterface, ASecondListenerForAServiceAlreadyServedFailsToResume)
{
    serve(std::make_shared<ScriptedAgent>("window-agent"));
    AgentXPCListener second(windowService, std::make_shared<ScriptedAgent>("window-agent"), {mainApp}, environment_);
    EXPECT_THROW(second.resume(), platform::ipc::ListenError);
}

} // namespace
} // namespace vantrel::ipc
