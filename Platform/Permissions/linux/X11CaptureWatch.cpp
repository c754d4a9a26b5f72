// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Permissions/linux/X11CaptureWatch.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/X11/X11Connect.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

struct X11CaptureWatch::State {
    std::string displayName;
    Timing timing;
    // Written by the watcher, read by anyone; wakes the watcher out of a
    // wait on the server.
    int wakeFd = -1;

    std::mutex mutex;
    std::condition_variable changed;
    bool answered = false;
    bool answer = false;
    bool checkRequested = false;
    bool stopping = false;

    ~State()
    {
        if (wakeFd >= 0)
            ::close(wakeFd);
    }
    void wake() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd, &one, sizeof one);
    }
    void drainWake() const
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeFd, &count, sizeof count);
    }
    bool isStopping()
    {
        std::lock_guard lock(mutex);
        return stopping;
    }
};

namespace {

using Clock = std::chrono::steady_clock;

// A poll's timeout: none (-1) waits for a wake-up alone.
int pollTimeout(std::optional<std::chrono::milliseconds> span)
{
    return span ? static_cast<int>(span->count()) : -1;
}

// The watcher's own connection and the question it has out.
class Watcher {
public:
    explicit Watcher(std::shared_ptr<X11CaptureWatch::State> state) : state_(std::move(state)) {}
    ~Watcher() { drop(); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    void run()
    {
        bool askNow = true;
        for (;;) {
            if (askNow) {
                const std::optional<bool> answer = ask();
                std::lock_guard lock(state_->mutex);
                if (answer || !state_->answered) {
                    state_->answer = answer.value_or(false);
                    state_->answered = true;
                    state_->changed.notify_all();
                }
            }
            askNow = wait();
            std::lock_guard lock(state_->mutex);
            if (state_->stopping)
                return;
            askNow = std::exchange(state_->checkRequested, false) || askNow;
        }
    }

private:
    // Sleeps until there is something to ask: a caller's request, the
    // answer that the server owes, or the end of the connection (the server
    // went away), which the connection's descriptor tells. Whether the
    // server hands out its pixels does not change while the connection
    // lasts, so a connected watch asks nothing more of its own. Without a
    // connection it tries to connect again every interval (without one, at
    // the next request). Whether to ask.
    bool wait()
    {
        // A request made while the last question was out has had its wake
        // read already.
        {
            std::lock_guard lock(state_->mutex);
            if (state_->stopping || state_->checkRequested)
                return false;
        }
        if (connection_ == nullptr) {
            pollfd wake{state_->wakeFd, POLLIN, 0};
            if (::poll(&wake, 1, pollTimeout(state_->timing.interval)) > 0)
                state_->drainWake();
            return true;
        }
        // An answer still owed may already sit in the connection's buffer,
        // where the descriptor does not show it: it is looked for again
        // every interval until it has come.
        const int timeout = pending_ ? pollTimeout(state_->timing.interval.value_or(state_->timing.deadline)) : -1;
        pollfd watched[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {state_->wakeFd, POLLIN, 0}};
        const int ready = ::poll(watched, 2, timeout);
        if (ready < 0)
            return false;
        if (ready == 0)
            return true;
        if (watched[1].revents != 0)
            state_->drainWake();
        if (watched[0].revents == 0)
            return false;
        // Reads what the server sent: the owed answer, which the next ask
        // collects, or what it sends every client; or finds the end.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
        if (xcb_connection_has_error(connection_) != 0) {
            drop();
            return true;
        }
        return pending_.has_value();
    }

    // None when the server did not answer within the deadline.
    std::optional<bool> ask()
    {
        if (connection_ == nullptr && !connect())
            return false;
        if (!pending_) {
            pending_ = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0, 1, 1, ~std::uint32_t{0})
                           .sequence;
            xcb_flush(connection_);
        }
        const auto deadline = Clock::now() + state_->timing.deadline;
        for (;;) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(connection_, *pending_, &reply, &error) != 0) {
                pending_.reset();
                const bool captured = reply != nullptr && error == nullptr;
                std::free(reply);
                std::free(error);
                if (xcb_connection_has_error(connection_) != 0) {
                    drop();
                    return false;
                }
                return captured;
            }
            if (xcb_connection_has_error(connection_) != 0) {
                drop();
                return false;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0 || state_->isStopping())
                return std::nullopt;
            pollfd watched[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {state_->wakeFd, POLLIN, 0}};
            if (::poll(watched, 2, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR)
                return std::nullopt;
            if (watched[1].revents != 0)
                state_->drainWake();
            // Reads what the server sent, so that the reply can be found.
            if (watched[0].revents != 0)
                std::free(xcb_poll_for_event(connection_));
        }
    }

    bool connect()
    {
        int screenNumber = 0;
        connection_ = x11Connect(state_->displayName.empty() ? nullptr : state_->displayName.c_str(), &screenNumber);
        if (connection_ == nullptr || xcb_connection_has_error(connection_) != 0) {
            drop();
            return false;
        }
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int index = 0; screens.rem > 0 && index < screenNumber; ++index)
            xcb_screen_next(&screens);
        if (screens.rem == 0) {
            drop();
            return false;
        }
        root_ = screens.data->root;
        return true;
    }

    void drop()
    {
        // A failed connection is an object too, and is disconnected as well.
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
        connection_ = nullptr;
        pending_.reset();
    }

    std::shared_ptr<X11CaptureWatch::State> state_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::optional<unsigned int> pending_;
};

} // namespace

X11CaptureWatch::X11CaptureWatch(std::string displayName) : X11CaptureWatch(std::move(displayName), Timing{}) {}

X11CaptureWatch::X11CaptureWatch(std::string displayName, Timing timing) : state_(std::make_shared<State>())
{
    state_->displayName = std::move(displayName);
    state_->timing = timing;
    state_->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The thread owns its share of the state: it may outlive this object
    // while a stopped server holds it in a connection.
    std::thread([state = state_] {
        nameCurrentThread("capture-watch");
        Watcher(state).run();
    }).detach();
}

X11CaptureWatch::~X11CaptureWatch()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    state_->wake();
}

bool X11CaptureWatch::allowsCapture() const
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, state_->timing.deadline, [this] { return state_->answered; });
    return state_->answer;
}

void X11CaptureWatch::checkNow()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->checkRequested = true;
    }
    state_->changed.notify_all();
    state_->wake();
}

} // namespace platform
