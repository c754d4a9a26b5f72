// SPDX-License-Identifier: GPL-3.0-or-later
#include "IpcTestSupport.h"

#include "Platform/IPC/FrameCodec.h"
#include "Platform/IPC/Listener.h"
#include "Platform/IPC/ServiceSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <cstring>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::ipc {
namespace {

using testing::Caller;
using testing::eventDeadline;
using testing::TemporaryDirectory;

// A service for the tests: "echo" answers with its first argument, "hold"
// keeps its responder until the test releases it, anything else is refused
// as a protocol violation.
class EchoService {
public:
    // The handler captures this service by pointer, so the service must outlive the listener that
    // is given it. An empty string accepts the call; the text returned for an unknown selector
    // ends the connection the call came on.
    Listener::CallHandler handler()
    {
        return [this](Message&& call, Responder responder) -> std::string {
            std::unique_lock lock(mutex_);
            // Counted before the selector is looked at, so a refused call counts too; the bad
            // input tests rely on that.
            ++calls_;
            changed_.notify_all();
            if (call.selector == "echo") {
                // The lock is dropped first so that the reply does not run under this mutex, where
                // it would hold up other connections' calls.
                lock.unlock();
                responder.reply(call.values.empty() ? WireValue{Absent{}} : call.values.front());
                return {};
            }
            if (call.selector == "hold") {
                // The copy kept here lets a test answer later, from its own thread, or after the
                // connection has gone.
                held_.push_back(responder);
                changed_.notify_all();
                return {};
            }
            return "unknown selector " + call.selector;
        };
    }

    int calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Entries are never taken out of held_, so the count is a total since the service was made,
    // not the number still unanswered.
    bool waitForHeld(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, eventDeadline, [&] { return held_.size() >= count; });
    }

    // Returns a copy, so a test can answer through the responders without holding the mutex.
    std::vector<Responder> held()
    {
        std::lock_guard lock(mutex_);
        return held_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int calls_ = 0;
    std::vector<Responder> held_;
};

// Runs a real listener and real clients in one process, over a socket in a temporary folder. Both
// ends are therefore the test program: a requirement of thisProgram() admits either side, and the
// pid in a verdict is our own. Listener events are stored under eventsMutex_ and announced through
// eventsChanged_, so a test waits for an event instead of sleeping. Tests that need malformed or
// unread traffic go round Connection and use a raw socket.
class ListenerConnection : public ::testing::Test {
protected:
    std::filesystem::path socketPath() const { return directory_.path() / "com.example.service"; }

    void startListener(PeerRequirement requirement = testing::thisProgram())
    {
        Listener::Events events;
        events.peerRefused = [this](const PeerVerdict& verdict) {
            std::lock_guard lock(eventsMutex_);
            refusals_.push_back(verdict);
            eventsChanged_.notify_all();
        };
        events.connectionFailed = [this](pid_t, const std::string& reason) {
            std::lock_guard lock(eventsMutex_);
            failures_.push_back(reason);
            eventsChanged_.notify_all();
        };
        // Stored before it is started, so if start() throws, the fixture still owns the listener
        // and destroys it.
        listener_ = std::make_unique<Listener>(socketPath(), std::move(requirement), service_.handler(), events);
        listener_->start();
    }

    // All connections made here deliver their replies on the queue of the one caller_. The result
    // can be used without a null check, since a failed attempt shows as a closed connection.
    std::shared_ptr<Connection> connect(PeerRequirement requirement = testing::thisProgram(), Connection::Events events = {})
    {
        return Connection::open(socketPath(), requirement, caller_.queue(), std::move(events));
    }

    // The condition is "at least count", checked before sleeping, so an event that came before the
    // wait began is not missed.
    bool waitForFailures(std::size_t count, std::chrono::seconds deadline = eventDeadline)
    {
        std::unique_lock lock(eventsMutex_);
        return eventsChanged_.wait_for(lock, deadline, [&] { return failures_.size() >= count; });
    }

    bool waitForRefusals(std::size_t count)
    {
        std::unique_lock lock(eventsMutex_);
        return eventsChanged_.wait_for(lock, eventDeadline, [&] { return refusals_.size() >= count; });
    }

    // A raw client that writes whatever bytes a test gives it.
    OwnedFd rawClient() { return connectToService(socketPath()); }

    // Sends a well-formed call and waits for its reply frame.
    static bool rawEcho(int fd)
    {
        // The id 99 must come back in the reply, which carries the argument but no selector; the
        // comparison below covers all of these.
        const auto frame = encodeFrame(Message{99, MessageKind::call, "echo", {true}});
        if (::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()))
            return false;
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + eventDeadline;
        while (std::chrono::steady_clock::now() < deadline) {
            // Tried before each read, also on the still empty buffer. A result that is neither
            // complete nor malformed means more bytes are needed, so a reply split over several
            // reads is put together in received.
            const auto decoded = decodeFrame(received);
            if (decoded.status == FrameDecodeResult::Status::complete)
                return decoded.message == Message{99, MessageKind::reply, {}, {true}};
            if (decoded.status == FrameDecodeResult::Status::malformed)
                return false;
            pollfd entry{fd, POLLIN, 0};
            char buffer[256];
            // Waits at most 100 ms at a time, so that the deadline is looked at again even when
            // nothing arrives.
            if (::poll(&entry, 1, 100) > 0) {
                const auto got = ::recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0)
                    return false;
                received.append(buffer, static_cast<std::size_t>(got));
            }
        }
        return false;
    }

    // Only a read of zero bytes, the end of the stream, counts as a hang-up. Data still waiting is
    // read and thrown away, and a failed read is tried again until the deadline.
    static bool waitForHangUp(int fd)
    {
        pollfd entry{fd, POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + eventDeadline;
        char buffer[256];
        while (std::chrono::steady_clock::now() < deadline) {
            // MSG_DONTWAIT keeps the read from blocking past the deadline should poll report
            // readiness with nothing left to read.
            if (::poll(&entry, 1, 100) > 0 && ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) == 0)
                return true;
        }
        return false;
    }

    TemporaryDirectory directory_;
    EchoService service_;
    Caller caller_;
    // Guards refusals_ and failures_, which the listener's callbacks fill while the test is
    // waiting.
    std::mutex eventsMutex_;
    std::condition_variable eventsChanged_;
    std::vector<PeerVerdict> refusals_;
    std::vector<std::string> failures_;
    // Last, so it stops before anything its callbacks touch goes away.
    std::unique_ptr<Listener> listener_;
};

TEST_F(ListenerConnection, CallsAreAnsweredWithTheirTypedValuesOnTheReplyQueue)
{
    startListener();
    auto connection = connect();
    // The types are spelled out because the answer must come back as the same type, not just with
    // similar content. Absent is itself a value: its answer is an optional that holds Absent,
    // whereas nullopt means no answer came.
    const std::vector<WireValue> values = {true, std::int64_t{-5}, 2.25, std::string("text"), Bytes{"\x01\x02"}, Absent{}};
    for (const auto& value : values)
        EXPECT_EQ(caller_.call(*connection, "echo", {value}), std::optional<WireValue>(value));
    EXPECT_FALSE(connection->isClosed());
    // Six calls went over the one connection.
    EXPECT_EQ(listener_->connectionCount(), 1u);
}

TEST_F(ListenerConnection, RepliesFindTheirCallsWhenAnsweredOutOfOrder)
{
    startListener();
    auto connection = connect();
    std::vector<std::future<std::optional<WireValue>>> answers;
    for (int i = 0; i < 3; ++i) {
        // A promise cannot be copied, so the callback shares ownership of it; that also keeps it
        // alive until the answer arrives.
        auto promise = std::make_shared<std::promise<std::optional<WireValue>>>();
        answers.push_back(promise->get_future());
        connection->call("hold", {}, [promise](std::optional<WireValue> value) { promise->set_value(std::move(value)); });
    }
    ASSERT_TRUE(service_.waitForHeld(3));
    const auto held = service_.held();
    // Answered in the order 2, 0, 1, each with its own index. Matching replies to calls by order
    // of arrival would give the first call the value 2, and the loop below would fail.
    held[2].reply(std::int64_t{2});
    held[0].reply(std::int64_t{0});
    held[1].reply(std::int64_t{1});
    for (std::int64_t i = 0; i < 3; ++i) {
        ASSERT_EQ(answers[static_cast<std::size_t>(i)].wait_for(eventDeadline), std::future_status::ready);
        EXPECT_EQ(answers[static_cast<std::size_t>(i)].get(), std::optional<WireValue>(i));
    }
}

TEST_F(ListenerConnection, ConcurrentClientsAreServedSideBySide)
{
    startListener();
    constexpr int clients = 4;
    constexpr int callsEach = 50;
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // Each thread has its own caller, so the clients share neither a connection nor a
            // reply queue.
            Caller caller;
            auto connection = Connection::open(socketPath(), testing::thisProgram(), caller.queue());
            for (int i = 0; i < callsEach; ++i) {
                // The values do not repeat across clients, because 1000 is more than callsEach:
                // client 3 sends 3000 to 3049. An answer delivered to the wrong client would not
                // be counted, and the total would fall short of 4 * 50 = 200.
                if (caller.call(*connection, "echo", {std::int64_t{c * 1000 + i}}) == std::optional<WireValue>(std::int64_t{c * 1000 + i}))
                    ++answered;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(answered.load(), clients * callsEach);
}

TEST_F(ListenerConnection, ABlockedCallHoldsUpOnlyItsOwnConnection)
{
    startListener();
    auto blocked = connect();
    blocked->call("hold", {}, [](std::optional<WireValue>) {});
    // Without this wait the second call might be served before the first had arrived, and the test
    // would show nothing.
    ASSERT_TRUE(service_.waitForHeld(1));
    auto other = connect();
    EXPECT_EQ(caller_.call(*other, "echo", {true}), std::optional<WireValue>(true));
}

TEST_F(ListenerConnection, OutstandingCallsFailWhenTheServiceGoesAway)
{
    startListener();
    auto connection = connect();
    std::promise<std::optional<WireValue>> answer;
    connection->call("hold", {}, [&answer](std::optional<WireValue> value) { answer.set_value(std::move(value)); });
    // The call must have reached the service before the listener goes, or it would not be
    // outstanding there.
    ASSERT_TRUE(service_.waitForHeld(1));

    listener_.reset();

    // Taking the future after the callback may already have run is fine, since the promise keeps
    // the value.
    auto future = answer.get_future();
    ASSERT_EQ(future.wait_for(eventDeadline), std::future_status::ready);
    EXPECT_EQ(future.get(), std::nullopt);
    // The held responder outlived its connection; answering now goes nowhere.
    EXPECT_FALSE(service_.held().front().reply(true));
    EXPECT_TRUE(connection->isClosed());
    // A call on a closed connection is still answered, with no value, so callers do not wait for
    // ever.
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::nullopt);
    // Destroying the listener also removes its socket file.
    EXPECT_FALSE(std::filesystem::exists(socketPath()));
}

TEST_F(ListenerConnection, ClosingTheConnectionAnswersOutstandingCallsOnceAndReportsTheEnd)
{
    startListener();
    std::promise<std::string> closed;
    Connection::Events events;
    // A promise can be set only once, so a second closed event would throw here.
    events.closed = [&closed](const std::string& reason) { closed.set_value(reason); };
    auto connection = connect(testing::thisProgram(), events);

    std::atomic<int> answers{0};
    std::promise<std::optional<WireValue>> answer;
    connection->call("hold", {}, [&](std::optional<WireValue> value) {
        // Counted before the promise is set, so the count is already right when the future becomes
        // ready.
        ++answers;
        answer.set_value(std::move(value));
    });
    ASSERT_TRUE(service_.waitForHeld(1));
    connection->close();
    service_.held().front().reply(true); // too late: must not make a second answer

    auto future = answer.get_future();
    ASSERT_EQ(future.wait_for(eventDeadline), std::future_status::ready);
    EXPECT_EQ(future.get(), std::nullopt);
    auto reason = closed.get_future();
    ASSERT_EQ(reason.wait_for(eventDeadline), std::future_status::ready);
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::nullopt); // drains the reply queue too
    // Read only after the call above has passed through the same queue, so a second answer queued
    // earlier would have been counted.
    EXPECT_EQ(answers.load(), 1);
}

TEST_F(ListenerConnection, NobodyListeningGivesABornClosedConnectionThatAnswersNoValue)
{
    // No listener was started, so there is no socket file at that path. Opening still yields a
    // usable object rather than null or an exception.
    auto connection = connect();
    EXPECT_TRUE(connection->isClosed());
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::nullopt);
}

// The name is more than a label: it becomes the test's suffix, and the test compares it with
// "TruncatedFrame" and "UnknownSelector" to pick extra steps. Renaming either case means changing
// those comparisons too.
struct BadInput {
    const char* name;
    std::string bytes;
};

class ListenerBadInput : public ListenerConnection, public ::testing::WithParamInterface<BadInput> {};

TEST_P(ListenerBadInput, ClosesThatConnectionOnlyAndNeverReachesTheService)
{
    startListener();
    auto healthy = connect();
    ASSERT_EQ(caller_.call(*healthy, "echo", {true}), std::optional<WireValue>(true));
    // Taken once the healthy client's first call is answered, so that call is not part of the
    // difference checked at the end.
    const int callsBefore = service_.calls();

    // The raw client is admitted and served before it misbehaves.
    auto raw = rawClient();
    ASSERT_TRUE(raw.isValid());
    ASSERT_TRUE(rawEcho(raw.get()));
    const auto& bytes = GetParam().bytes;
    ASSERT_EQ(::send(raw.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    // Twenty bytes of a frame are merely an unfinished frame while more could follow. Ending our
    // sending side makes it truncated; the receiving side stays open so that the hang-up can be
    // seen.
    if (std::string(GetParam().name) == "TruncatedFrame")
        ::shutdown(raw.get(), SHUT_WR);
    EXPECT_TRUE(waitForHangUp(raw.get()));
    EXPECT_TRUE(waitForFailures(1));

    EXPECT_EQ(caller_.call(*healthy, "echo", {std::int64_t{7}}), std::optional<WireValue>(std::int64_t{7}));
    auto fresh = connect();
    EXPECT_EQ(caller_.call(*fresh, "echo", {false}), std::optional<WireValue>(false));
    const bool unknownSelector = std::string(GetParam().name) == "UnknownSelector";
    // The three are the raw client's echo, the healthy client's second call and the fresh client's
    // call. The unknown selector is well formed and does reach the service, which refuses it, so
    // that case adds one: 1 + 1 + 3 = 5 calls in all.
    EXPECT_EQ(service_.calls(), callsBefore + (unknownSelector ? 1 : 0) + 3);
}

// The last argument turns each case's name into the test's name, so names must be unique and made
// of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ListenerBadInput,
    ::testing::Values(BadInput{"Garbage", "this is not a frame"},
                      BadInput{"OversizedFrame", [] {
                                   // Only the announced size is wrong. Those bytes are never sent,
                                   // so the listener has to refuse on the announcement instead of
                                   // waiting for the rest.
                                   auto frame = encodeFrame(Message{1, MessageKind::call, "echo", {}});
                                   frame[11] = '\x7f'; // announces ~2 GiB
                                   return frame;
                               }()},
                      BadInput{"TruncatedFrame", encodeFrame(Message{1, MessageKind::call, "echo", {true}}).substr(0, 20)},
                      BadInput{"ReplyFromAClient", encodeFrame(Message{1, MessageKind::reply, {}, {true}})},
                      BadInput{"UnknownSelector", encodeFrame(Message{1, MessageKind::call, "bogus", {}})}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ListenerConnection, AClientThatNeverReadsItsAnswersIsDroppedBeforeTheyPileUpWithoutBound)
{
    startListener();
    auto raw = rawClient();
    ASSERT_TRUE(raw.isValid());
    // Each frame carries 16 MiB and is echoed, so the 64 sends below amount to at most 1 GiB in
    // each direction.
    const auto frame = encodeFrame(Message{1, MessageKind::call, "echo", {Bytes{std::string(16u << 20, 'x')}}});
    // Runs on its own thread because a send blocks while the socket's buffers are full, and the
    // test has to watch for the failure meanwhile.
    std::thread flood([&] {
        // Stops once the listener has given up on this connection.
        for (int i = 0; i < 64; ++i) {
            // With MSG_NOSIGNAL a closed peer shows up as an error here instead of a SIGPIPE that
            // would end the test program.
            if (::send(raw.get(), frame.data(), frame.size(), MSG_NOSIGNAL) < 0)
                return;
        }
    });
    // Hundreds of megabytes pass before the listener gives up, which takes a
    // while on a busy machine; the wait ends as soon as it does.
    const bool dropped = waitForFailures(1, std::chrono::seconds(90));
    ::shutdown(raw.get(), SHUT_RDWR);
    // The shutdown above wakes a send that is still blocked, so the join cannot hang. It must come
    // before the assertion, because leaving the test with an unjoined thread would terminate the
    // program.
    flood.join();
    ASSERT_TRUE(dropped);
    EXPECT_NE(failures_.front().find("unread"), std::string::npos) << failures_.front();
    auto connection = connect();
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::optional<WireValue>(true));
}

// Descriptors used up until none is left, within a lowered limit; all
// given back, and the limit restored, when the object goes.
class DescriptorShortage {
public:
    DescriptorShortage()
    {
        ::getrlimit(RLIMIT_NOFILE, &original_);
        rlimit lowered = original_;
        // The soft limit is lowered so that few descriptors are needed to reach it. With 20 as the
        // highest open descriptor it becomes 36, which leaves numbers up to 35 usable. An already
        // lower limit is kept, and the hard limit is untouched so that the old value can be
        // restored.
        lowered.rlim_cur = std::min<rlim_t>(original_.rlim_cur, highestOpenDescriptor() + 16);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
        // dup takes the lowest free number, so gaps below the highest descriptor are filled as
        // well before it fails.
        for (int fd = ::dup(STDERR_FILENO); fd >= 0; fd = ::dup(STDERR_FILENO))
            taken_.emplace_back(fd);
    }
    ~DescriptorShortage()
    {
        taken_.clear();
        ::setrlimit(RLIMIT_NOFILE, &original_);
    }
    DescriptorShortage(const DescriptorShortage&) = delete;
    DescriptorShortage& operator=(const DescriptorShortage&) = delete;

private:
    static rlim_t highestOpenDescriptor()
    {
        rlim_t highest = 0;
        // Each entry is named after a descriptor's number. The one opened to read this folder is
        // listed too, which at most raises the limit slightly.
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max<rlim_t>(highest, std::stoul(entry.path().filename().string()));
        return highest;
    }

    rlimit original_{};
    std::vector<OwnedFd> taken_;
};

TEST_F(ListenerConnection, OutOfDescriptorsANewConnectionIsClosedAtOnceAndServingResumesAfterwards)
{
    startListener();
    // Made before the shortage begins, since no socket could be created during it.
    OwnedFd client(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath().c_str());
    {
        const DescriptorShortage shortage;
        // Connecting needs no new descriptor in the client, and the kernel completes it as soon as
        // it is queued at the listening socket. The shortage is felt only when the listener, in
        // this same process, accepts.
        ASSERT_EQ(::connect(client.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_TRUE(waitForHangUp(client.get()));
        ASSERT_TRUE(waitForFailures(1));
    }
    EXPECT_NE(failures_.front().find("out of file descriptors"), std::string::npos) << failures_.front();
    // The shortage ended with the block above, so both ends can get descriptors again.
    auto connection = connect();
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::optional<WireValue>(true));
    EXPECT_EQ(service_.calls(), 1);
}

TEST_F(ListenerConnection, ARefusedPeerIsClosedAndNothingItSentIsDelivered)
{
    // The listener asks for some other program, so our own process is the peer it must refuse.
    startListener(testing::anotherProgram());
    auto raw = rawClient();
    ASSERT_TRUE(raw.isValid());
    // The result of sending this is not checked, because the listener may have closed the
    // connection already.
    const auto frame = encodeFrame(Message{1, MessageKind::call, "echo", {true}});
    ::send(raw.get(), frame.data(), frame.size(), MSG_NOSIGNAL);
    EXPECT_TRUE(waitForHangUp(raw.get()));
    ASSERT_TRUE(waitForRefusals(1));
    EXPECT_EQ(refusals_.front().pid, ::getpid());
    EXPECT_NE(refusals_.front().reason.find("not-this-program"), std::string::npos) << refusals_.front().reason;

    auto connection = connect();
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::nullopt);
    EXPECT_EQ(service_.calls(), 0);
}

TEST_F(ListenerConnection, AClientRefusesAListenerThatIsNotTheRequiredProgram)
{
    startListener();
    std::optional<PeerVerdict> refusal;
    Connection::Events events;
    // Stored without a lock and read straight after connect(), so the test depends on the refusal
    // being reported before open returns.
    events.listenerRefused = [&refusal](const PeerVerdict& verdict) { refusal = verdict; };
    auto connection = connect(testing::anotherProgram(), events);

    EXPECT_TRUE(connection->isClosed());
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(refusal->pid, ::getpid());
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::nullopt);
    // The listener would have admitted us; it is the client's own check that keeps the call from
    // being sent.
    EXPECT_EQ(service_.calls(), 0);
}

TEST_F(ListenerConnection, AnEmptyAllowListAdmitsNobody)
{
    startListener(PeerRequirement{});
    auto connection = connect();
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::nullopt);
    ASSERT_TRUE(waitForRefusals(1));
    EXPECT_EQ(service_.calls(), 0);
    // The same holds the other way round: a client that names no program accepts no listener.
    EXPECT_TRUE(connect(PeerRequirement{})->isClosed());
}

TEST_F(ListenerConnection, ASecondListenerForTheSameNameIsRefused)
{
    startListener();
    Listener second(socketPath(), testing::thisProgram(), service_.handler());
    // Told apart from a failure: whoever wanted the name may talk to its
    // listener instead.
    EXPECT_THROW(second.start(), ServiceInUseError);
    auto connection = connect();
    // The failed start must leave the first listener's socket in place and working.
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::optional<WireValue>(true));
}

TEST_F(ListenerConnection, AStaleSocketLeftByADeadListenerIsReplaced)
{
    {
        // A listener that died without cleaning up leaves its socket file.
        OwnedFd stale(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socketPath().c_str());
        // Binding creates the socket file, and closing the descriptor does not remove it, so a
        // file with nobody behind it remains.
        ASSERT_EQ(::bind(stale.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ASSERT_TRUE(std::filesystem::exists(socketPath()));
    startListener();
    auto connection = connect();
    EXPECT_EQ(caller_.call(*connection, "echo", {true}), std::optional<WireValue>(true));
}

TEST_F(ListenerConnection, AFileThatIsNotASocketIsNeverRemoved)
{
    std::ofstream(socketPath()) << "precious";
    // Only a ListenError that is not a ServiceInUseError passes. The handlers are tried in order,
    // so the more specific one has to stand first.
    try {
        startListener();
        ADD_FAILURE() << "a listener took the name of a file";
    } catch (const ServiceInUseError&) {
        ADD_FAILURE() << "a file is no listener to talk to";
    } catch (const ListenError&) {
    }
    std::ifstream file(socketPath());
    std::string content;
    file >> content;
    EXPECT_EQ(content, "precious");
}

TEST(ServiceSocketPath, RefusesNamesThatAreNotASingleComponent)
{
    EXPECT_EQ(serviceSocketPath("/run/x", "com.example.a"), std::filesystem::path("/run/x/com.example.a"));
    EXPECT_THROW(serviceSocketPath("/run/x", ""), std::invalid_argument);
    EXPECT_THROW(serviceSocketPath("/run/x", "../escape"), std::invalid_argument);
    EXPECT_THROW(serviceSocketPath("/run/x", "a/b"), std::invalid_argument);
    // This name is a single component but too long: with "/run/x/" the path has 127 characters,
    // more than the 108 bytes Linux gives a socket address's path.
    EXPECT_THROW(serviceSocketPath("/run/x", std::string(120, 'a')), std::invalid_argument);
}

} // namespace
} // namespace platform::ipc
