// SPDX-License-Identifier: GPL-3.0-or-later
// The model's health probes, the watch and the revival of the agents.
#include "Tervalin/App/VantrelSettingsModel.h"

#include "Tervalin/App/InputAgentKeyboardGuard.h"
#include "Tervalin/App/TakenChordsLine.h"

#include "Platform/WindowManagerKeys/ChordSets.h"
#include "VantrelCore/Input/EffectiveConfig.h"
#include "VantrelCore/Input/WindowManagerChords.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelIPC/ServiceNames.h"
#include "VantrelIPC/VantrelAgentHealth.h"

namespace tervalin::app {

void VantrelSettingsModel::probeAgentHealth(std::string_view key)
{
    vantrel::core::ReplyDeadline& deadline = healthProbes_[std::string(key)];
    const auto token = deadline.begin(backends_.scheduler.uptime(), healthReplyDeadline);
    if (!token)
        return;
    if (key == inputAgentEntry.key)
        inputAgentAskedAt_ = backends_.scheduler.uptime();
    // The last record stays until this probe ends: the views that show it
    // would otherwise fall back to "checking" on every probe, and the
    // permission guide probes every second.
    mainQueue_->asyncAfter(healthReplyDeadline, lifetime_.guard([this, key = std::string(key), token = *token] {
                               expireAgentHealthProbe(key, token);
                           }));
    connection(key).connect()->healthData(
        lifetime_.guard([this, key = std::string(key), token = *token](std::optional<std::string> data) {
            handleAgentHealthReply(data ? vantrel::ipc::decodeAgentHealthData(*data) : std::nullopt, key, token);
        }));
}

void VantrelSettingsModel::handleAgentHealthReply(std::optional<vantrel::ipc::VantrelAgentHealth> record,
                                                  const std::string& key, const std::string& token)
{
    const auto probe = healthProbes_.find(key);
    if (probe == healthProbes_.end() || !probe->second.accept(token, backends_.scheduler.uptime()))
        return;

    if (!record) {
        markAgentDown(key, agentDownText(key, "Not connected"));
        refreshLaunchAgentApproval();
        return;
    }
    upgradeStartProblems_.erase(key);
    auto errors = agentHealthErrors.get();
    // Who takes the switcher's and the snap keys' chords follows before the
    // record is heard of, so that whoever waits for it finds that under way.
    if (key == inputAgentEntry.key)
        inputAgentAnswered(*record);
    else
        setWindowAgentAway(false);

    // An agent of another protocol may mean something else by its fields:
    // its record is shown, but nothing is decided by it.
    if (record->isCompatibleWithCurrentApp())
        acceptedHealth_.insert_or_assign(key, *record);
    else
        acceptedHealth_.erase(key);

    auto records = agentHealth.get();
    records.insert_or_assign(key, *record);
    agentHealth.set(std::move(records));

    if (key == inputAgentEntry.key) {
        if (inputAgentAway.get())
            inputAgentAway.set(false);
        if (inputAgentMissedPush_ && record->isCompatibleWithCurrentApp()) {
            inputAgentMissedPush_ = false;
            if (lastError.get() == inputAgentUnreachableText)
                lastError.set(std::nullopt);
            pushConfigToAgents(config.get());
        }
        // A chord we take that another program still holds reaches that
        // program instead: the user hears of it, not only the log, for as
        // long as it does. The agent tells what its last look found, which
        // may be older than the question.
        auto shown = takenChordsLine_->follow(
            lastError.get(), record->takenChords, chordsWeTake(),
            inputAgentAskedAt_ - platform::seconds(record->takenChordsAgeSeconds.value_or(0)));
        if (shown != lastError.get()) {
            if (shown)
                vantrel::core::VantrelLogger::app().error(*shown);
            lastError.set(std::move(shown));
        }
        // Its thread that reads the keys is stuck, or its hold outlived the
        // limit: every key typed may be going nowhere, and waiting for the
        // record to go missing would leave it so until the next probes.
        if (record->keyboardHeld.value_or(false))
            inputAgentHoldsTheKeyboard();
        if (record->runtimeKillSwitchEngaged) {
            setRuntimePaused(*record->runtimeKillSwitchEngaged);
            windowAgentClient_->connect()->setRuntimeKillSwitchEngaged(*record->runtimeKillSwitchEngaged,
                                                                       [](bool) {});
        }
    } else {
        windowAgentClient_->connect()->setRuntimeKillSwitchEngaged(runtimePaused.get(), [](bool) {});
        if (windowAgentMissedPush_ && configSentToWindowAgent_ && record->isCompatibleWithCurrentApp()) {
            windowAgentMissedPush_ = false;
            sendConfigToWindowAgent(*configSentToWindowAgent_);
        }
    }

    if (record->protocolVersion == vantrel::ipc::VantrelAgentProtocolVersion::current)
        errors.erase(key);
    else
        errors.insert_or_assign(key, "Protocol " + std::to_string(record->protocolVersion)
                                         + " does not match app protocol "
                                         + std::to_string(vantrel::ipc::VantrelAgentProtocolVersion::current));
    agentHealthErrors.set(std::move(errors));
}

platform::KeyChordSet VantrelSettingsModel::chordsWeTake() const
{
    auto effective = vantrel::core::EffectiveConfig::fromConfig(config.get(), runtimePaused.get(), std::nullopt);
    // One of an earlier build takes the window agent's chords whatever the
    // window agent does.
    effective.windowAgentAway = windowAgentAway.get() && inputAgentHearsWindowAgentWord_ != false;
    return platform::commonChords(vantrel::core::windowManagerChords(effective), inputAgentTakes.get());
}

platform::KeyChordSet VantrelSettingsModel::chordsTheInputAgentTakesWhenTold(bool away) const
{
    auto effective = vantrel::core::EffectiveConfig::fromConfig(configSentToInputAgent_.value_or(config.get()),
                                                                runtimePaused.get(), std::nullopt);
    effective.windowAgentAway = away;
    return vantrel::core::windowManagerChords(effective);
}

void VantrelSettingsModel::inputAgentTakesAtMost(const platform::KeyChordSet& chords)
{
    if (inputAgentHearsWindowAgentWord_ == false)
        return;
    tellingsHeardFrom_ = windowAgentTellings_ + 1;
    auto narrowed = platform::commonChords(inputAgentTakes.get(), chords);
    if (narrowed != inputAgentTakes.get())
        inputAgentTakes.set(std::move(narrowed));
}

void VantrelSettingsModel::setWindowAgentAway(bool away)
{
    if (windowAgentAway.get() == away)
        return;
    // The window manager has them back at once (chordsWeTake follows the
    // word), and the input agent lets go of them only once it holds them.
    windowAgentAway.set(away);
    tellInputAgentWhetherWindowAgentIsAway();
}

void VantrelSettingsModel::inputAgentAnswered(const vantrel::ipc::VantrelAgentHealth& record)
{
    // A build that reports no word of the window agent knows none: it takes
    // the window agent's chords whenever it runs, as it always did, and is
    // not told (it would refuse the call and end the line).
    if (!record.windowAgentAway) {
        if (inputAgentHearsWindowAgentWord_ != false) {
            inputAgentHearsWindowAgentWord_ = false;
            inputAgentTakes.set(platform::KeyChordSet::everything());
        }
        return;
    }
    if (inputAgentHearsWindowAgentWord_ == false) {
        inputAgentHearsWindowAgentWord_.reset();
        inputAgentTakesAtMost({});
    }
    inputAgentHearsWindowAgentWord_ = true;
    // Told with every record, so that one that started anew, taking the
    // window agent to answer, learns what holds.
    tellInputAgentWhetherWindowAgentIsAway();
}

void VantrelSettingsModel::tellInputAgentWhetherWindowAgentIsAway()
{
    tellingWaits_ = false;
    if (inputAgentHearsWindowAgentWord_ != true)
        return;
    const bool away = windowAgentAway.get();
    const platform::KeyChordSet taken = chordsTheInputAgentTakesWhenTold(away);
    // What the input agent lets go of then, the window manager holds again
    // first, its reading confirmed: a change it is still making may be the
    // one that takes them back.
    const platform::KeyChordSet lettingGo =
        platform::chordsWithout(chordsTheInputAgentTakesWhenTold(windowAgentWord_.value_or(false)), taken);
    if (!lettingGo.empty()
        && (windowManagerChangesTakenUp_ != windowManagerChanges_
            || !platform::commonChords(windowManagerLeaves_, lettingGo).empty())) {
        tellingWaits_ = true;
        return;
    }
    // Told the same again, an answer to an earlier telling says as much.
    if (taken != lastTellingTakes_)
        inputAgentTakesAtMost(taken);
    lastTellingTakes_ = taken;
    const std::uint64_t telling = ++windowAgentTellings_;
    windowAgentWord_ = away;
    // It answers once its keys follow the word, and so all it was sent
    // before on the same line. One not reached is told again with its next
    // record.
    inputAgentClient_->connect()->setWindowAgentAway(away, lifetime_.guard([this, telling, taken](bool followed) {
        // Sent less since, or gone: what its keys do now is for a later
        // answer to say.
        if (followed && telling >= tellingsHeardFrom_ && inputAgentTakes.get() != taken)
            inputAgentTakes.set(taken);
    }));
}

void VantrelSettingsModel::markInputAgentAway()
{
    const bool wasThere = !inputAgentAway.get();
    if (wasThere)
        inputAgentAway.set(true);
    inputAgentHearsWindowAgentWord_.reset();
    windowAgentWord_.reset();
    tellingWaits_ = false;
    inputAgentTakesAtMost({});
    if (wasThere)
        awaitInputAgentReturn();
}

void VantrelSettingsModel::awaitInputAgentReturn()
{
    const unsigned generation = ++returnGeneration_;
    mainQueue_->asyncAfter(returnReprobeInterval, lifetime_.guard([this, generation] {
                               returnReprobeStep(generation, returnReprobeInterval);
                           }));
}

void VantrelSettingsModel::returnReprobeStep(unsigned generation, platform::Duration waited)
{
    if (generation != returnGeneration_ || !didStartEngine_ || !supervisingAgents_ || !inputAgentAway.get())
        return;
    probeAgentHealth(inputAgentEntry.key);
    if (waited + returnReprobeInterval > healthWatchInterval)
        return;
    mainQueue_->asyncAfter(returnReprobeInterval, lifetime_.guard([this, generation, waited] {
                               returnReprobeStep(generation, waited + returnReprobeInterval);
                           }));
}

std::function<void()> VantrelSettingsModel::windowManagerGivesUp(const platform::KeyChordSet& chords)
{
    const std::uint64_t number = takenChordsLine_->givingUp(chords);
    const std::uint64_t change = ++windowManagerChanges_;
    return lifetime_.guard([this, number, change, chords] {
        takenChordsLine_->settled(number, backends_.scheduler.uptime());
        if (change <= windowManagerChangesTakenUp_)
            return;
        windowManagerChangesTakenUp_ = change;
        windowManagerLeaves_ = chords;
        if (tellingWaits_)
            tellInputAgentWhetherWindowAgentIsAway();
    });
}

void VantrelSettingsModel::expireAgentHealthProbe(const std::string& key, const std::string& token)
{
    const auto probe = healthProbes_.find(key);
    if (probe == healthProbes_.end() || !probe->second.expire(token, backends_.scheduler.uptime()))
        return;
    acceptedHealth_.erase(key);
    auto records = agentHealth.get();
    records.erase(key);
    agentHealth.set(std::move(records));
    auto errors = agentHealthErrors.get();
    errors.insert_or_assign(key, agentDownText(key, "Helper response timed out"));
    agentHealthErrors.set(std::move(errors));
    connection(key).invalidate();
}

void VantrelSettingsModel::markAgentDown(const std::string& key, std::string text)
{
    // What the permission status believes changes before the views hear of
    // it, so that they read the new answer.
    acceptedHealth_.erase(key);
    auto records = agentHealth.get();
    records.erase(key);
    agentHealth.set(std::move(records));
    auto errors = agentHealthErrors.get();
    errors.insert_or_assign(key, std::move(text));
    agentHealthErrors.set(std::move(errors));
    if (key == inputAgentEntry.key)
        markInputAgentAway();
    if (key == windowAgentEntry.key)
        setWindowAgentAway(true);
}

void VantrelSettingsModel::startAgentHealthWatch()
{
    if (agentHealthWatchTimer_.isActive())
        return;
    agentHealthWatchTimer_ =
        backends_.scheduler.scheduleRepeating(mainQueue_, healthWatchInterval, lifetime_.guard([this] { healthWatchTick(); }));
}

void VantrelSettingsModel::healthWatchTick()
{
    if (!didStartEngine_ || !supervisingAgents_)
        return;
    refreshLaunchAgentApproval();
    probeAgentHealth(inputAgentEntry.key);
    probeAgentHealth(windowAgentEntry.key);
    mainQueue_->asyncAfter(revivalCheckDelay, lifetime_.guard([this] {
                               if (!didStartEngine_)
                                   return;
                               reviveAgentIfUnresponsive(inputAgentEntry.key, inputAgentEntry.label);
                               reviveAgentIfUnresponsive(windowAgentEntry.key, windowAgentEntry.label);
                           }));
}

void VantrelSettingsModel::reviveAgentIfUnresponsive(std::string_view key, std::string_view label)
{
    if (!supervisingAgents_)
        return;
    int& attempts = agentReviveAttempts_[std::string(label)];
    if (agentHealth.get().contains(key)) {
        attempts = 0;
        return;
    }
    if (attempts >= maximumRevivals)
        return;
    ++attempts;
    vantrel::core::VantrelLogger::app().notice("Auto-reviving unresponsive helper " + std::string(label)
                                               + " (attempt " + std::to_string(attempts) + ")");
    kickstartAgent(label);
    reprobeUntilBothAnswer();
}

void VantrelSettingsModel::guardTheKeyboard()
{
    const auto program = backends_.programFolder.agentExecutableURL(inputAgentEntry.programName);
    if (!backends_.keyboardFreeze || !program || keyboardGuard_)
        return;
    keyboardGuard_ = std::make_unique<InputAgentKeyboardGuard>(InputAgentKeyboardGuard::Services{
        backends_.scheduler, backends_.keyboardFreeze, *program,
        [this](std::function<void(InputAgentKeyboardGuard::AgentAnswer)> answered) {
            // A stopped agent gives no answer; a living one says in its
            // health record whether it holds the keyboard.
            connection(inputAgentEntry.key)
                .connect()
                ->healthData([answered = std::move(answered)](std::optional<std::string> data) {
                    using Answer = InputAgentKeyboardGuard::AgentAnswer;
                    if (!data) {
                        answered(Answer::none);
                        return;
                    }
                    const auto health = vantrel::ipc::decodeAgentHealthData(*data);
                    answered(health && health->keyboardHeld.value_or(false) ? Answer::holdsTheKeyboard
                                                                            : Answer::holdsNothing);
                });
        },
        [this] { inputAgentEndedForHoldingTheKeyboard(); },
        // Its grabs went with it: the window manager has the chords back now,
        // not once a probe finds it gone, and until a new one answers.
        [this] { markInputAgentAway(); }});
}

void VantrelSettingsModel::inputAgentHoldsTheKeyboard()
{
    if (keyboardGuard_) {
        keyboardGuard_->agentHoldsTheKeyboard();
        return;
    }
    vantrel::core::VantrelLogger::app().error("The input helper says it holds the keyboard: it is started again");
    kickstartAgent(inputAgentEntry.label);
}

void VantrelSettingsModel::inputAgentEndedForHoldingTheKeyboard()
{
    // Gone until it answers again: the window manager has its chords back
    // meanwhile. Its processes on this display are gone already; a new one
    // starts, and nothing else is ended (another display's agent is not
    // this one's to end).
    markInputAgentAway();
    connection(inputAgentEntry.key).invalidate();
    startAgent(inputAgentEntry.label);
    mainQueue_->asyncAfter(reprobeAfterRevival, lifetime_.guard([this] { reprobeAgents(); }));
}

} // namespace tervalin::app
