// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Sound/linux/CanberraSoundPlayer.h"

#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Sound/linux/SoundThemeNames.h"

#include <canberra.h>

namespace platform {

// Used on the player's queue only.
class CanberraSoundPlayer::Context {
public:
    explicit Context(Options options) : options_(std::move(options)) {}
    ~Context() { close(); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    void play(const std::string& name, std::string_view event)
    {
        // The context is opened by the first sound, not by the constructor, and again by the next
        // sound after a failure closed it.
        if (context_ == nullptr && !open())
            return;
        // libcanberra reads a null-terminated string, which a string_view does not promise.
        const std::string eventId(event);
        const int result = ca_context_play(context_, 0, CA_PROP_EVENT_ID, eventId.c_str(),
                                           CA_PROP_EVENT_DESCRIPTION, name.c_str(), nullptr);
        if (result == CA_SUCCESS) {
            answered();
            return;
        }
        if (result == CA_ERROR_NOTFOUND) {
            // The theme lacks the sound: nothing plays, as for any unknown name.
            logger_.debug("the sound theme has no " + eventId + " sound");
            return;
        }
        // The server may have gone; the next sound opens a new context.
        close();
        silent(std::string("could not play ") + eventId + ": " + ca_strerror(result));
    }

private:
    bool open()
    {
        int result = ca_context_create(&context_);
        // The driver has to be chosen before the context is opened. Each step below runs only if
        // the previous one succeeded, so result keeps the first error.
        if (result == CA_SUCCESS && !options_.driver.empty())
            result = ca_context_set_driver(context_, options_.driver.c_str());
        if (result == CA_SUCCESS) {
            result = ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Tervalin", CA_PROP_APPLICATION_ID,
                                             "com.caldremon.tervalin", nullptr);
        }
        if (result == CA_SUCCESS)
            result = ca_context_open(context_);
        if (result == CA_SUCCESS)
            return true;
        // A later step may have failed after the context was created; closing frees it and leaves
        // the pointer null, so the next sound tries again.
        close();
        silent(std::string("no sound service answers (") + ca_strerror(result) + ")");
        return false;
    }

    void close()
    {
        if (context_ != nullptr)
            ca_context_destroy(context_);
        // Null tells play to open anew and keeps the destructor from destroying the context twice.
        context_ = nullptr;
    }

    void silent(const std::string& why)
    {
        // Three failures in a row log one notice; a playback that works resets the flag, so the
        // failure after it is logged again.
        if (silent_)
            return;
        silent_ = true;
        logger_.notice(why + "; feedback sounds are silent");
    }

    void answered() { silent_ = false; }

    const Options options_;
    const Logger logger_{"com.caldremon.tervalin.platform", "sound"};
    ca_context* context_ = nullptr;
    bool silent_ = false;
};

CanberraSoundPlayer::CanberraSoundPlayer(std::shared_ptr<Queue> queue, Options options)
    : queue_(std::move(queue)), context_(std::make_shared<Context>(std::move(options)))
{
}

void CanberraSoundPlayer::play(std::string_view name)
{
    // The name is resolved on the caller's thread, so an unknown one never reaches the queue.
    const auto event = soundThemeEventFor(name);
    if (!event)
        return;
    // The task copies the name, whose view may end with the call, and shares the context, which
    // therefore outlives the player while sounds are queued. The event can stay a view because it
    // points into a table of string literals.
    queue_->async([context = context_, name = std::string(name), event = *event] { context->play(name, event); });
}

} // namespace platform
