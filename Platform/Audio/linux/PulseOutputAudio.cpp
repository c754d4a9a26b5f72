// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Audio/linux/PulseOutputAudio.h"

#include "Platform/Audio/linux/PulseVolume.h"
#include "Platform/Foundation/Log/Logger.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <stdexcept>

namespace platform {

namespace {

// The server resolves this name at each request, so requests follow a change of the default device
// without looking it up first.
const char* const defaultSink = "@DEFAULT_SINK@";
const char* const noDevice = "there is no output device";

} // namespace

// Everything below runs with libpulse's main-loop lock held: on the loop's
// thread inside its callbacks, and elsewhere between lock and unlock.
class PulseOutputAudio::Connection : public std::enable_shared_from_this<Connection> {
public:
    // Owns the libpulse thread and one context at a time. A request enters through submit, waits
    // in waiting_ until the context is ready, moves to inFlight_ in issue, and leaves through
    // finish, which queues its answer.
    explicit Connection(std::string server) : server_(std::move(server)), loop_(pa_threaded_mainloop_new())
    {
        if (loop_ == nullptr)
            throw std::runtime_error("cannot start the PulseAudio client thread");
        // Named before it starts, so that the thread names itself: once the
        // loop runs, libpulse renames whichever thread asks, which here would
        // be the caller (the application's main thread, which `ps` and `top`
        // show as the process).
        pa_threaded_mainloop_set_name(loop_, "pulse-client");
        if (pa_threaded_mainloop_start(loop_) < 0) {
            // A constructor that throws gets no destructor call, so the loop is freed by hand
            // here.
            pa_threaded_mainloop_free(loop_);
            throw std::runtime_error("cannot start the PulseAudio client thread");
        }
    }

    ~Connection()
    {
        // The context goes first, under the lock, so that no callback can reach the requests freed
        // next. The lock must be released before the stop, which waits for a thread that needs the
        // lock to finish.
        pa_threaded_mainloop_lock(loop_);
        closeContext();
        waiting_.clear();
        inFlight_.clear();
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void read(std::shared_ptr<Queue> queue, ReadHandler done)
    {
        auto request = std::make_unique<Request>(this, Kind::read, std::move(queue));
        request->onRead = std::move(done);
        submit(std::move(request));
    }

    // Takes two round trips: sinkInfo first learns the volumes of the device's channels, then
    // sends them scaled to the wanted level. The request stays in inFlight_ throughout.
    void setVolume(float volume, std::shared_ptr<Queue> queue, WriteHandler done)
    {
        auto request = std::make_unique<Request>(this, Kind::volume, std::move(queue));
        request->volume = volume;
        request->onWrite = std::move(done);
        submit(std::move(request));
    }

    void setMuted(bool muted, std::shared_ptr<Queue> queue, WriteHandler done)
    {
        auto request = std::make_unique<Request>(this, Kind::mute, std::move(queue));
        request->muted = muted;
        request->onWrite = std::move(done);
        submit(std::move(request));
    }

    Subscription observe(std::shared_ptr<Queue> queue, ReadHandler handler)
    {
        auto active = std::make_shared<std::atomic<bool>>(true);
        pa_threaded_mainloop_lock(loop_);
        const std::uint64_t id = nextObserverId_++;
        // Entered before the context is asked for: if it is still connecting, stateChanged
        // subscribes on becoming ready only when it finds an observer here.
        observers_.emplace(id, Observer{std::move(queue), std::move(handler), active});
        if (ensureContext() == PA_CONTEXT_READY)
            subscribe();
        pa_threaded_mainloop_unlock(loop_);
        return Subscription([weak = weak_from_this(), id, active] {
            // Cleared before taking the lock, so notifications already queued stay silent as well.
            // A handler that has passed its check may still be running when this returns.
            active->store(false);
            // The subscription may outlive the connection, hence the weak pointer. The strong one
            // taken here lasts past the unlock, so the loop cannot be freed while it is locked.
            if (auto self = weak.lock()) {
                pa_threaded_mainloop_lock(self->loop_);
                self->observers_.erase(id);
                pa_threaded_mainloop_unlock(self->loop_);
            }
        });
    }

private:
    // The observe kind is a read made for the observers: it has no queue or handler of its own,
    // and finish passes its reading to tellObservers.
    enum class Kind { read, volume, mute, observe };

    // Its address is the callback data libpulse holds, so a request must neither move nor be freed
    // while a callback may come. The lists therefore hold pointers, which can change lists while
    // the request stays put.
    struct Request {
        Request(Connection* connection, Kind requestKind, std::shared_ptr<Queue> replyQueue)
            : self(connection), kind(requestKind), queue(std::move(replyQueue))
        {
        }
        Connection* self;
        Kind kind;
        std::shared_ptr<Queue> queue;
        ReadHandler onRead;
        WriteHandler onWrite;
        float volume = 0;
        bool muted = false;
        // What the sink-info answer said, kept until its end-of-list call.
        bool found = false;
        pa_cvolume sinkVolume{};
        std::uint32_t sinkIndex = 0;
        bool sinkMuted = false;
        // Set once the answer has been given; finish then ignores any callback that still arrives.
        bool answered = false;
    };

    struct Observer {
        std::shared_ptr<Queue> queue;
        ReadHandler handler;
        std::shared_ptr<std::atomic<bool>> active;
    };

    void submit(std::unique_ptr<Request> request)
    {
        // Callers must be on a thread other than the loop's, as libpulse does not let that one
        // take the lock.
        pa_threaded_mainloop_lock(loop_);
        switch (ensureContext()) {
        case PA_CONTEXT_READY:
            issue(std::move(request));
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The request is in no list yet, so a failure reported through stateChanged while
            // connecting cannot have answered it already.
            answer(*request, {std::nullopt, serverFailure()}, false);
            break;
        default:
            waiting_.push_back(std::move(request));
            break;
        }
        pa_threaded_mainloop_unlock(loop_);
    }

    // A context that is ready or on its way, or one that failed at once.
    pa_context_state_t ensureContext()
    {
        if (context_ != nullptr) {
            const pa_context_state_t state = pa_context_get_state(context_);
            if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED)
                return state;
            // A failed context cannot be connected again. It is replaced here, when the next
            // request or observation needs one.
            closeContext();
        }
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Tervalin");
        if (context_ == nullptr)
            return PA_CONTEXT_FAILED;
        // Set before connecting so that no change of state is missed, not even one during the
        // connect call.
        pa_context_set_state_callback(context_, &Connection::stateChanged, this);
        // Subscriptions belong to a context, and the new one has none.
        subscribed_ = false;
        // With no server named, libpulse picks one by its own rules. It is told not to start a
        // sound server when none is running.
        if (pa_context_connect(context_, server_.empty() ? nullptr : server_.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                               nullptr) < 0) {
            // The context is kept, so that serverFailure can still read the reason from it.
            return PA_CONTEXT_FAILED;
        }
        return pa_context_get_state(context_);
    }

    void closeContext()
    {
        if (context_ == nullptr)
            return;
        // Disconnecting is itself a change of state. With the callback still set it would run
        // connectionLost for a context closed on purpose.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
        // Only now can no callback name these requests any more.
        retired_.clear();
    }

    std::string serverFailure() const
    {
        const int error = context_ == nullptr ? PA_ERR_INTERNAL : pa_context_errno(context_);
        return std::string("the sound system does not answer (") + pa_strerror(error) + ")";
    }

    static void stateChanged(pa_context* context, void* userdata)
    {
        auto* self = static_cast<Connection*>(userdata);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            // Subscribed before the waiting requests are sent, so that the changes they make are
            // announced to the observers too.
            if (!self->observers_.empty())
                self->subscribe();
            auto waiting = std::move(self->waiting_);
            self->waiting_.clear();
            for (auto& request : waiting)
                self->issue(std::move(request));
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->connectionLost();
            break;
        default:
            break;
        }
    }

    // Requests in flight get no answer from a context that has gone, so
    // they are answered here.
    void connectionLost()
    {
        // Taken once, while the failed context is still there to give its error; everyone waiting
        // is told the same reason.
        const std::string failure = serverFailure();
        logger_.notice(failure);
        auto waiting = std::move(waiting_);
        waiting_.clear();
        auto inFlight = std::move(inFlight_);
        inFlight_.clear();
        for (auto& request : waiting)
            answer(*request, {std::nullopt, failure}, false);
        for (auto& request : inFlight) {
            // Marked and moved to retired_ instead of freed, because the context may still hold
            // the pointer. An observe request has no handler, so answer does nothing for it;
            // tellObservers below covers the observers.
            request->answered = true;
            answer(*request, {std::nullopt, failure}, false);
            retired_.push_back(std::move(request));
        }
        // The read that would have cleared this is gone. Left set, it would make serverEvent put
        // off every later read.
        observeReadInFlight_ = false;
        tellObservers({std::nullopt, failure});
    }

    void subscribe()
    {
        if (subscribed_)
            return;
        subscribed_ = true;
        pa_context_set_subscribe_callback(context_, &Connection::serverEvent, this);
        // Sink events cover volume and mute, server events a change of the default device.
        const auto mask = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
        if (pa_operation* operation = pa_context_subscribe(context_, mask, nullptr, nullptr))
            pa_operation_unref(operation);
    }

    static void serverEvent(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* userdata)
    {
        auto* self = static_cast<Connection*>(userdata);
        // The event does not say what the level is, so any of them leads to a fresh read. One
        // about some other device yields the same reading as before, which tellObservers drops.
        if (self->observers_.empty())
            return;
        // One read at a time; events during it ask for one more afterwards.
        if (self->observeReadInFlight_) {
            // Five events during one read lead to a single further read, which is enough, as it
            // starts after the last of them.
            self->observeAgain_ = true;
            return;
        }
        self->observeReadInFlight_ = true;
        self->issue(std::make_unique<Request>(self, Kind::observe, nullptr));
    }

    void issue(std::unique_ptr<Request> request)
    {
        Request* raw = request.get();
        // Listed before the call to libpulse, since finish looks the request up here and answers
        // nothing it cannot find.
        inFlight_.push_back(std::move(request));
        pa_operation* operation = nullptr;
        if (raw->kind == Kind::mute)
            operation = pa_context_set_sink_mute_by_name(context_, defaultSink, raw->muted, &Connection::written, raw);
        else
            operation = pa_context_get_sink_info_by_name(context_, defaultSink, &Connection::sinkInfo, raw);
        // Without an operation no callback will come, so the request is answered at once.
        if (operation == nullptr)
            finish(raw, {std::nullopt, serverFailure()}, false);
        else
            pa_operation_unref(operation);
    }

    static void sinkInfo(pa_context* context, const pa_sink_info* info, int endOfList, void* userdata)
    {
        auto* request = static_cast<Request*>(userdata);
        Connection* self = request->self;
        // The callback comes once with the device and once more to end the list, or with a
        // negative value on an error. A missing device can show as an error or as an empty list;
        // both give the same message.
        if (endOfList < 0) {
            const int error = pa_context_errno(context);
            finish(request, {std::nullopt, error == PA_ERR_NOENTITY ? noDevice : self->serverFailure()}, false);
            return;
        }
        if (endOfList == 0) {
            if (info != nullptr) {
                request->found = true;
                // Copied because libpulse's structure lasts only for the duration of the callback.
                request->sinkVolume = info->volume;
                request->sinkIndex = info->index;
                request->sinkMuted = info->mute != 0;
            }
            return;
        }
        if (!request->found) {
            finish(request, {std::nullopt, noDevice}, false);
            return;
        }
        if (request->kind != Kind::volume) {
            finish(request, {OutputLevel{volumeFraction(request->sinkVolume), request->sinkMuted}, {}}, true);
            return;
        }
        const pa_cvolume volume = volumeScaledTo(request->sinkVolume, request->volume);
        // Addressed by index, not by the default name: should the default change between the two
        // steps, the volumes still go to the device they were read from.
        pa_operation* operation =
            pa_context_set_sink_volume_by_index(context, request->sinkIndex, &volume, &Connection::written, request);
        if (operation == nullptr)
            finish(request, {std::nullopt, self->serverFailure()}, false);
        else
            pa_operation_unref(operation);
    }

    static void written(pa_context*, int success, void* userdata)
    {
        auto* request = static_cast<Request*>(userdata);
        finish(request, {}, success != 0);
    }

    // Answers the request and forgets it; libpulse calls nothing of it again.
    static void finish(Request* request, const OutputReading& reading, bool written)
    {
        if (request->answered)
            return;
        request->answered = true;
        Connection* self = request->self;
        const auto found = std::find_if(self->inFlight_.begin(), self->inFlight_.end(),
                                        [request](const auto& entry) { return entry.get() == request; });
        if (found == self->inFlight_.end())
            return;
        // Owned here until the function returns, when the request is freed. Callers must not touch
        // it after finish.
        const std::unique_ptr<Request> owned = std::move(*found);
        self->inFlight_.erase(found);
        if (owned->kind == Kind::observe) {
            // Cleared before the follow-up below, which would otherwise take this read for one
            // still running and only set the flag again.
            self->observeReadInFlight_ = false;
            self->tellObservers(reading);
            if (std::exchange(self->observeAgain_, false))
                serverEvent(self->context_, PA_SUBSCRIPTION_EVENT_CHANGE, 0, self);
            return;
        }
        self->answer(*owned, reading, written);
    }

    void answer(Request& request, const OutputReading& reading, bool written)
    {
        // Handlers run on the caller's queue and not under the loop's lock, so they may make new
        // requests. A request without a handler is dropped quietly.
        if (request.kind == Kind::read && request.onRead)
            request.queue->async([done = std::move(request.onRead), reading] { done(reading); });
        else if (request.onWrite)
            request.queue->async([done = std::move(request.onWrite), written] { done(written); });
    }

    // Only a reading that differs from the last one told.
    void tellObservers(const OutputReading& reading)
    {
        // The last reading is shared by all observers. Two reads that both give 0.5 and not muted
        // are told once; the very first reading is always told, as there is nothing to compare it
        // with.
        if (observers_.empty() || lastObserved_ == reading)
            return;
        lastObserved_ = reading;
        for (const auto& [id, observer] : observers_) {
            // The job carries its own copies, so it does not depend on the map entry, which may be
            // erased before the queue gets to it.
            observer.queue->async([handler = observer.handler, active = observer.active, reading] {
                if (active->load())
                    handler(reading);
            });
        }
    }

    const std::string server_;
    pa_threaded_mainloop* const loop_;
    pa_context* context_ = nullptr;
    bool subscribed_ = false;
    std::list<std::unique_ptr<Request>> waiting_;  // until the context is ready
    std::list<std::unique_ptr<Request>> inFlight_; // sent, not answered yet
    // Answered when the connection was lost; kept until the context that
    // holds them as callback data is gone.
    std::list<std::unique_ptr<Request>> retired_;
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t nextObserverId_ = 1;
    std::optional<OutputReading> lastObserved_;
    bool observeReadInFlight_ = false;
    bool observeAgain_ = false;
    const Logger logger_{"com.caldremon.tervalin.platform", "audio"};
};

// Held by a shared pointer because observe takes a weak one from it, which would otherwise be
// empty. Throws when the client thread cannot be started.
PulseOutputAudio::PulseOutputAudio(Options options)
    : connection_(std::make_shared<Connection>(std::move(options.server)))
{
}

PulseOutputAudio::~PulseOutputAudio() = default;

void PulseOutputAudio::readOutput(std::shared_ptr<Queue> queue, ReadHandler done)
{
    connection_->read(std::move(queue), std::move(done));
}

void PulseOutputAudio::setVolume(float volume, std::shared_ptr<Queue> queue, WriteHandler done)
{
    connection_->setVolume(volume, std::move(queue), std::move(done));
}

void PulseOutputAudio::setMuted(bool muted, std::shared_ptr<Queue> queue, WriteHandler done)
{
    connection_->setMuted(muted, std::move(queue), std::move(done));
}

Subscription PulseOutputAudio::observeOutput(std::shared_ptr<Queue> queue, ReadHandler handler)
{
    return connection_->observe(std::move(queue), std::move(handler));
}

} // namespace platform
