// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/InputAgentKeyboardGuard.h"

#include "Platform/Input/KeyboardFreeze.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace tervalin::app {

namespace {

const platform::Logger& guardLog() { return vantrel::core::VantrelLogger::app(); }

std::string milliseconds(platform::Duration duration)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count()) + " ms";
}

// The guard's life as the work it hands out sees it. That work holds the
// watch, not the guard, and may still run once the guard has gone, and the
// scheduler with it (its owner's, which takes it apart after the guard: the
// application's end has the model end the guard before run()'s scheduler
// goes): the scheduler's clock is read only while the guard lives, and the
// guard's end waits for a reading under way, which itself waits for
// nothing.
class GuardLife {
public:
    explicit GuardLife(const platform::Scheduler& scheduler) : scheduler_(&scheduler) {}

    // None once the guard has gone.
    std::optional<platform::Duration> uptime() const
    {
        const std::lock_guard lock(mutex_);
        if (scheduler_ == nullptr)
            return std::nullopt;
        return scheduler_->uptime();
    }
    bool ended() const
    {
        const std::lock_guard lock(mutex_);
        return scheduler_ == nullptr;
    }
    void end()
    {
        const std::lock_guard lock(mutex_);
        scheduler_ = nullptr;
    }

private:
    mutable std::mutex mutex_;
    const platform::Scheduler* scheduler_;
};

} // namespace

// Everything the guard decides, on its own queue. Work handed to the queue
// holds the watch, which may outlive the guard for that long; the owner's
// side (asking the agent, starting it again) is reached on the main queue
// only while the guard lives. Timers hold the watch weakly.
struct InputAgentKeyboardGuard::Watch : std::enable_shared_from_this<Watch> {
    using Change = platform::KeyboardFreeze::Change;
    using Look = void (Watch::*)();

    Watch(platform::Scheduler& scheduler, std::shared_ptr<platform::KeyboardFreeze> watched,
          std::filesystem::path agentProgram)
        : life(scheduler), keyboard(std::move(watched)), program(std::move(agentProgram)),
          queue(scheduler.makeSerialQueue("com.caldremon.tervalin.app.keyboard-guard")),
          ending(scheduler.makeSerialQueue("com.caldremon.tervalin.app.keyboard-guard.ending")),
          releasing(scheduler.makeSerialQueue("com.caldremon.tervalin.app.keyboard-guard.releasing")),
          departuresSeen(keyboard->agentDepartures())
    {
    }

    GuardLife life;
    const std::shared_ptr<platform::KeyboardFreeze> keyboard;
    const std::filesystem::path program;
    const std::shared_ptr<platform::Queue> queue;
    // What waits on the display or on processes: ending the agent (which
    // may wait seconds for a process to end), and letting go of the keys it
    // left down (which must not wait for that).
    const std::shared_ptr<platform::Queue> ending;
    const std::shared_ptr<platform::Queue> releasing;
    // The owner's side, set once before the first look.
    std::function<void(std::function<void(AgentAnswer)>)> askAgent;
    std::function<void()> ended;
    std::function<void()> agentLeft;

    // Why the agent was last asked, while it has not answered, and which
    // agent (its number on the display) was asked: an ending for that
    // question is for that one.
    enum class Asked { nothing, forAFreeze, forALateHold };
    std::uint64_t question = 0;
    Asked asked = Asked::nothing;
    std::uint64_t askedAgent = 0;
    // Decided during this freeze, or for the mark of this number: nothing
    // more until the freeze thaws, or for another mark.
    bool decidedThisFreeze = false;
    std::optional<std::uint64_t> decidedHold;
    // The agent being ended, while it is; the endings asked for meanwhile
    // for other agents, each with why and since when (uptime) the keyboard
    // was held when it was asked for, if known, which follow it; and what
    // the endings so far have ended, until the last of them is over.
    std::optional<std::uint64_t> endingAgent;
    struct Ending {
        std::uint64_t agent = 0;
        std::string why;
        std::optional<platform::Duration> heldSince;
    };
    std::deque<Ending> endingsAsked;
    int endedSoFar = 0;
    // While tries in a row find nothing of the agent and its mark stands,
    // how long until the next; the first such try says so, the others wait
    // twice as long each and say nothing unless they end something.
    std::optional<platform::Duration> nextTryAfter;
    std::uint64_t departuresSeen = 0;
    // The deadlines a change set: a mark's limit, a freeze's, a retry.
    platform::WorkItem holdDeadline;
    platform::WorkItem freezeDeadline;
    bool freezeDeadlineSet = false;
    platform::WorkItem retry;

    void changed(Change change);
    void look();
    void followTheAgentsDeparture();
    void lookAtTheHold();
    void lookAtTheFreeze();
    // What was decided or asked of a freeze that has thawed counts no more.
    void forgetTheFreeze();
    void ask(Asked why);
    void heard(std::uint64_t answered, AgentAnswer answer);
    // Ends the agent of this number, and no other; `heldFor`: how long the
    // keyboard has been held, as far as the guard saw it.
    void endAgent(std::uint64_t agent, const std::string& why, std::optional<platform::Duration> heldFor = {});
    // Says why, and how long the keyboard has been held by then when that is
    // known, or nothing (a try again) unless it ends something.
    void startEnding(std::uint64_t agent, const std::optional<std::string>& why,
                     std::optional<platform::Duration> heldSince = {});
    void agentEnded(int processes);
    void tryEndingAgain();
    void stopTrying();
    // Looks by `then` after `delay`, in place of what `timer` had set.
    void lookAfter(platform::WorkItem& timer, platform::Duration delay, Look then);
};

void InputAgentKeyboardGuard::Watch::lookAfter(platform::WorkItem& timer, platform::Duration delay, Look then)
{
    timer.cancel();
    timer = queue->asyncAfter(delay, [weak = weak_from_this(), then] {
        if (const auto watch = weak.lock(); watch && !watch->life.ended())
            ((*watch).*then)();
    });
}

void InputAgentKeyboardGuard::Watch::changed(Change change)
{
    if (life.ended())
        return;
    switch (change) {
    case Change::hold:
        lookAtTheHold();
        return;
    case Change::departure:
        followTheAgentsDeparture();
        lookAtTheHold();
        return;
    case Change::keysWait:
        // Keys typed go through within moments: only one still waiting
        // once a living agent would have answered counts.
        if (!freezeDeadlineSet) {
            freezeDeadlineSet = true;
            lookAfter(freezeDeadline, askAfter, &Watch::lookAtTheFreeze);
        }
        return;
    case Change::thawed:
        // Also when a key typed since waits by the look below: that is a
        // freeze of its own.
        forgetTheFreeze();
        lookAtTheFreeze();
        return;
    }
}

void InputAgentKeyboardGuard::Watch::look()
{
    if (life.ended())
        return;
    followTheAgentsDeparture();
    lookAtTheHold();
    lookAtTheFreeze();
}

void InputAgentKeyboardGuard::Watch::followTheAgentsDeparture()
{
    const auto departures = keyboard->agentDepartures();
    if (departures == departuresSeen)
        return;
    departuresSeen = departures;
    agentLeft();
    // The line says how long after the departure was seen the keys went up,
    // unless the guard went meanwhile (the application ends): the keys go up
    // all the same.
    platform::asyncUnjoined(releasing, [watch = shared_from_this(), seen = life.uptime()] {
        const auto left = watch->keyboard->releaseKeysLeftDown();
        const auto now = watch->life.uptime();
        guardLog().notice("The input helper left the display; let go of " + std::to_string(left.released)
                          + " key(s) it left down, and of " + std::to_string(left.atUsersRelease)
                          + " more once the user lets go of them"
                          + (seen && now ? ", " + milliseconds(*now - *seen) + " after seeing it leave"
                                         : std::string()));
    });
}

void InputAgentKeyboardGuard::Watch::lookAtTheHold()
{
    const auto mark = keyboard->holdMark();
    const auto longestEnded = keyboard->takeLongestEndedHold();
    if (!mark) {
        decidedHold.reset();
        holdDeadline.cancel();
        stopTrying();
    } else if (mark->number != decidedHold) {
        if (mark->holderGone || mark->standing >= holdLimit) {
            decidedHold = mark->number;
            holdDeadline.cancel();
            endAgent(mark->agent,
                     mark->holderGone ? "its mark of a hold stands after it left the display"
                                      : "it holds the keyboard's keys and does not let go of them",
                     mark->standing);
            return;
        }
        lookAfter(holdDeadline, holdLimit - mark->standing, &Watch::lookAtTheHold);
    }
    if (longestEnded && *longestEnded >= lateHold && asked == Asked::nothing)
        ask(Asked::forALateHold);
}

void InputAgentKeyboardGuard::Watch::lookAtTheFreeze()
{
    freezeDeadlineSet = false;
    freezeDeadline.cancel();
    const std::optional<platform::Duration> frozen = keyboard->frozenFor();
    if (!frozen) {
        forgetTheFreeze();
        return;
    }
    // Decided, or asked: the thaw, or the answer, says what comes next.
    if (decidedThisFreeze || asked != Asked::nothing)
        return;
    if (*frozen < askAfter) {
        freezeDeadlineSet = true;
        lookAfter(freezeDeadline, askAfter - *frozen, &Watch::lookAtTheFreeze);
        return;
    }
    ask(Asked::forAFreeze);
}

void InputAgentKeyboardGuard::Watch::forgetTheFreeze()
{
    decidedThisFreeze = false;
    if (asked == Asked::forAFreeze) {
        asked = Asked::nothing;
        ++question;
    }
}

void InputAgentKeyboardGuard::Watch::ask(Asked why)
{
    asked = why;
    askedAgent = keyboard->agentOnDisplay();
    const std::uint64_t asking = ++question;
    const std::weak_ptr<Watch> weak = weak_from_this();
    const auto hear = [weak, asking](AgentAnswer answer) {
        if (const auto watch = weak.lock())
            watch->queue->async([watch, asking, answer] { watch->heard(asking, answer); });
    };
    askAgent(hear);
    queue->asyncAfter(answerLimit, [hear] { hear(AgentAnswer::none); });
}

void InputAgentKeyboardGuard::Watch::heard(std::uint64_t answered, AgentAnswer answer)
{
    if (life.ended() || answered != question || asked == Asked::nothing)
        return;
    const Asked why = std::exchange(asked, Asked::nothing);
    if (why == Asked::forAFreeze) {
        if (decidedThisFreeze)
            return;
        decidedThisFreeze = true;
    }
    // How long what was asked about has held the keyboard; a hold let go of
    // holds it no more.
    const auto heldFor = why == Asked::forAFreeze ? keyboard->frozenFor() : std::nullopt;
    switch (answer) {
    case AgentAnswer::none:
        // One that let go of its hold holds nothing now: the health watch
        // deals with an agent that does not answer.
        if (why == Asked::forAFreeze)
            endAgent(askedAgent, "it does not answer", heldFor);
        break;
    case AgentAnswer::holdsTheKeyboard:
        endAgent(askedAgent, "it holds the keyboard", heldFor);
        break;
    case AgentAnswer::holdsNothing:
        if (why == Asked::forAFreeze)
            guardLog().notice("Another program holds the keyboard; the input helper answers and holds none of it, "
                              "so it keeps running");
        break;
    }
    // A freeze that began while the agent was asked about a hold waited
    // for this answer.
    if (why != Asked::forAFreeze)
        lookAtTheFreeze();
}

void InputAgentKeyboardGuard::Watch::endAgent(std::uint64_t agent, const std::string& why,
                                              std::optional<platform::Duration> heldFor)
{
    const auto now = life.uptime();
    if (!now)
        return;
    std::optional<platform::Duration> heldSince;
    if (heldFor)
        heldSince = *now - *heldFor;
    if (endingAgent) {
        const bool followsAlready = agent == *endingAgent
                                    || std::any_of(endingsAsked.begin(), endingsAsked.end(),
                                                   [agent](const Ending& next) { return next.agent == agent; });
        if (!followsAlready)
            endingsAsked.push_back({agent, why, heldSince});
        return;
    }
    startEnding(agent, why, heldSince);
}

void InputAgentKeyboardGuard::Watch::startEnding(std::uint64_t agent, const std::optional<std::string>& why,
                                                 std::optional<platform::Duration> heldSince)
{
    const auto now = life.uptime();
    if (!now)
        return;
    endingAgent = agent;
    retry.cancel();
    const bool quietly = !why;
    // How long the keyboard has been held, from when the guard saw it taken,
    // goes into the line: with the times of this line and of the one that
    // says the agent's keys were let go of, the log tells how long the
    // keyboard was lost in all, however late anyone reads it.
    if (why)
        guardLog().error("The keyboard does not reach the programs and the input helper is ended, as " + *why
                         + ", so that the keys reach the programs"
                         + (heldSince ? " (the keyboard held for " + milliseconds(*now - *heldSince) + ")"
                                      : std::string()));
    platform::asyncUnjoined(ending, [watch = shared_from_this(), agent, quietly] {
        auto processes = watch->keyboard->endAgent(agent, watch->program, displayAnswerLimit);
        if (!processes) {
            if (!quietly)
                guardLog().error("The display does not answer while the input helper holds it: its process is ended");
            processes = watch->keyboard->endAgentProcess(agent, watch->program);
        }
        // None: nothing of it was found, or it had ended by itself.
        if (*processes > 0)
            guardLog().notice("Ended " + std::to_string(*processes) + " input helper process(es) of this display");
        else if (!quietly)
            guardLog().notice("Found no input helper process of this display to end");
        watch->queue->async([watch, ended = *processes] { watch->agentEnded(ended); });
    });
}

void InputAgentKeyboardGuard::Watch::agentEnded(int processes)
{
    endingAgent.reset();
    if (life.ended())
        return;
    endedSoFar += processes;
    if (!endingsAsked.empty()) {
        const Ending next = endingsAsked.front();
        endingsAsked.pop_front();
        startEnding(next.agent, next.why, next.heldSince);
        return;
    }
    const bool endedAny = std::exchange(endedSoFar, 0) > 0;
    const auto mark = keyboard->holdMark();
    if (processes > 0 || !mark || mark->holderGone) {
        stopTrying();
        ended();
        return;
    }
    if (endedAny)
        ended();
    // Nothing of it was found, and its mark says it still holds the keys:
    // found a while later (the display may not have said yet which process
    // it is), it is ended then. One the display names no process of (an
    // agent reached over the network) may never be: the tries come less and
    // less often.
    if (!nextTryAfter)
        guardLog().error("No process of the input helper was found to end while it holds the keyboard's keys; "
                         "the guard tries again in a second, then less and less often, and says nothing more "
                         "of it unless it ends one");
    const platform::Duration wait = nextTryAfter.value_or(retryAfter);
    nextTryAfter = std::min<platform::Duration>(2 * wait, retryAtMost);
    lookAfter(retry, wait, &Watch::tryEndingAgain);
}

void InputAgentKeyboardGuard::Watch::tryEndingAgain()
{
    const auto mark = keyboard->holdMark();
    if (!mark || mark->number != decidedHold) {
        // Not the mark the tries were for: it goes its own way.
        stopTrying();
        lookAtTheHold();
        return;
    }
    startEnding(mark->agent, std::nullopt);
}

void InputAgentKeyboardGuard::Watch::stopTrying()
{
    retry.cancel();
    nextTryAfter.reset();
}

InputAgentKeyboardGuard::InputAgentKeyboardGuard(Services services)
    : watch_(std::make_shared<Watch>(services.scheduler, std::move(services.keyboard),
                                     std::move(services.agentProgram)))
{
    const auto main = services.scheduler.mainQueue();
    watch_->askAgent = [main, ask = lifetime_.guard(std::move(services.askAgent))](
                      std::function<void(AgentAnswer)> answered) mutable {
        main->async([ask, answered = std::move(answered)]() mutable { ask(std::move(answered)); });
    };
    watch_->ended = [main, ended = lifetime_.guard([ended = std::move(services.ended)] {
                                if (ended)
                                    ended();
                            })] { main->async(ended); };
    watch_->agentLeft = [main, left = lifetime_.guard([left = std::move(services.left)] {
                               if (left)
                                   left();
                           })] { main->async(left); };
    changes_ = watch_->keyboard->watch([weak = std::weak_ptr<Watch>(watch_)](platform::KeyboardFreeze::Change change) {
        if (const auto watch = weak.lock())
            watch->queue->async([weak, change] {
                if (const auto alive = weak.lock())
                    alive->changed(change);
            });
    });
    // What stands already, and what changed before the watch began.
    watch_->queue->async([weak = std::weak_ptr<Watch>(watch_)] {
        if (const auto watch = weak.lock())
            watch->look();
    });
}

InputAgentKeyboardGuard::~InputAgentKeyboardGuard()
{
    watch_->life.end();
    changes_.cancel();
}

void InputAgentKeyboardGuard::agentHoldsTheKeyboard()
{
    watch_->queue->async([watch = watch_, agent = watch_->keyboard->agentOnDisplay()] {
        watch->endAgent(agent, "it says it holds the keyboard longer than it may");
    });
}

} // namespace tervalin::app
