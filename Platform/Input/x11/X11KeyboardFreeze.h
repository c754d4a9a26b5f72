// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Observation/SoleWatcher.h"
#include "Platform/Foundation/Subscription.h"
#include "Platform/Input/KeyboardFreeze.h"
#include "Platform/Input/x11/X11OwedKeys.h"
#include "Platform/ProcessTable/ProcessTable.h"
#include "Platform/X11/X11Connection.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/types.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace platform {

class X11EventPump;

// The keyboard as the display passes it on, on a connection of its own.
// Every key arrives twice as a raw event: at once from the keyboard that
// sent it, and from the master keyboard once the key has gone through it to
// the programs. While a synchronous grab freezes the master, the first
// copies keep coming and the second wait: a key whose second copy is late
// is a key held back. Which keyboards pass their keys through a master is
// read from the display's list of devices at the start, and from each
// change of it since, so a freeze that began before the watch and a
// keyboard plugged in since are seen from their first key; a keyboard that
// passes nothing through a master (a floating one) is not counted.
//
// The input agent's hold mark and its selection (X11InputAgentMarks.h)
// come as events too, also while another client holds the server, so that
// what they tell is known without asking the display anything. Each agent
// that takes the selection is asked for at once, by its window, through
// the X resource extension: the answer names its process, by which it and
// no agent started since is ended. A pid names a process only with its
// start: an ending may come long after the agent left (a mark that stands
// after it, a try again, an ending queued behind another), when the pid may
// be another process's, even one of this user's running the same program
// (another display's agent, or this display's next one once the numbers
// went round). So the process is taken for the agent only when it started
// before the watch saw the agent take the display, and is known by that
// start from then on.
class X11KeyboardFreeze final : public KeyboardFreeze {
public:
    // Throws X11Error when the display cannot be reached or offers no
    // XInput 2.2, XTest or XFixes. `owedKeysRecord`: where the input agent
    // records the keys it owes (X11OwedKeysRecord::pathFor).
    explicit X11KeyboardFreeze(const std::string& displayName = {},
                               std::optional<std::filesystem::path> owedKeysRecord = std::nullopt);
    ~X11KeyboardFreeze() override;
    X11KeyboardFreeze(const X11KeyboardFreeze&) = delete;
    X11KeyboardFreeze& operator=(const X11KeyboardFreeze&) = delete;

    Subscription watch(std::function<void(Change)> changed) override;
    std::optional<Duration> frozenFor() override;
    std::optional<HoldMark> holdMark() override;
    std::optional<Duration> takeLongestEndedHold() override;
    std::uint64_t agentDepartures() override;
    std::uint64_t agentOnDisplay() override;
    // The agent's process is opened as a pidfd and checked under it to be
    // this user's, to run `program` and to be the process that had the pid
    // when the agent took the display (by its start), and is ended through
    // the pidfd. Its connections are found by the process the X resource
    // extension names for each and killed, with the server held still from
    // the question to the kills, and only while that process has not ended:
    // a pidfd keeps no pid once its process is gone and collected, and a
    // connection of a process that took the pid since is not the agent's.
    // One that ended by itself once its connections were found had its
    // hold and its grabs end with them all the same: its mark is taken
    // away, and the keys held back are no longer waited for.
    std::optional<int> endAgent(std::uint64_t agent, const std::filesystem::path& program, Duration limit) override;
    int endAgentProcess(std::uint64_t agent, const std::filesystem::path& program) override;
    KeysLeftDown releaseKeysLeftDown() override;

    // How long a process whose connections were ended gets to end on SIGTERM
    // before SIGKILL.
    static constexpr Duration endGrace = std::chrono::seconds(2);
    // How long the display may take to say whether an input agent has it,
    // before the record of owed keys is taken (the record is left for the
    // agent's next start when it does not answer), and to have said which
    // process an agent is, before its process is ended by signal alone.
    static constexpr Duration ownerAnswerLimit = std::chrono::milliseconds(500);

private:
    using Clock = std::chrono::steady_clock;
    // The most keys kept waiting per keyboard: one that floats (no master)
    // never matches.
    static constexpr std::size_t mostWaiting = 256;
    // The agents whose processes are remembered, the latest ones.
    static constexpr std::size_t agentsRemembered = 8;

    // What the display answered, or is to answer, of one agent's process.
    struct AgentProcess {
        std::uint64_t agent = 0;
        // When the watch saw the agent take the display, in start ticks: its
        // process started no later.
        std::uint64_t tookTheDisplayAt = 0;
        // The question, while its answer has not been read.
        std::optional<unsigned int> asked;
        std::optional<pid_t> pid;
        // The start of the process that had the pid when it was first
        // needed, once that was found to have started before the agent took
        // the display; a pid found to be a later process's names nothing of
        // the agent ever after.
        std::optional<std::uint64_t> startTicks;
        bool pidTakenOver = false;
    };

    void onEvent(const xcb_generic_event_t& event);
    void onProperty(const xcb_generic_event_t& event);
    void onRawKey(const xcb_generic_event_t& event);
    void onHierarchy(const xcb_generic_event_t& event);
    void onSelection(const xcb_generic_event_t& event);
    // A key of XTest's keyboard, or (XInput 1's device event) of `device`,
    // goes up.
    void sendRelease(xcb_input_device_id_t device, xcb_keycode_t keycode);
    // With mutex_ held: the key the user let go of, if it waited for that.
    void releaseAtUsersReleaseLocked(std::uint16_t device, xcb_keycode_t keycode);
    // With mutex_ held: whether keys a look found waiting have gone through
    // since, all of them or (`wentThrough`: one did just now) some, which
    // the watcher is then told of once.
    bool thawedLocked(bool wentThrough);
    // Asks the display which process the agent of this number is, by the
    // window that owns its selection; the answer is read when needed.
    void askForTheProcessOf(std::uint64_t agent, xcb_window_t owner);
    // The process of the agent of this number, with its start, by
    // `deadline`; none when it is not known (the display named none, or did
    // not answer in time) or its pid has been another process's since.
    std::optional<ProcessIdentity> processOf(std::uint64_t agent, Clock::time_point deadline);
    // The keys the record of an agent that left says it owed, taken from
    // the record, while no agent has the display; nothing otherwise.
    std::vector<X11OwedKey> takeOwedKeys();

    std::shared_ptr<X11Connection> connection_;
    const std::optional<std::filesystem::path> owedKeysRecord_;
    std::uint8_t xinputOpcode_ = 0;
    std::uint8_t xinputFirstEvent_ = 0; // XInput 1's device events follow it
    std::uint8_t xfixesFirstEvent_ = 0;
    xcb_atom_t holdMarkAtom_ = XCB_ATOM_NONE;
    xcb_atom_t agentSelection_ = XCB_ATOM_NONE;
    std::unique_ptr<X11EventPump> pump_;
    Subscription subscription_;
    // One hold of the server at a time on this connection: a second grab
    // of the same client is no grab, and its ungrab would let go of the
    // first one's.
    std::mutex serverHoldMutex_;
    // The watcher, apart from mutex_: it is told outside of that.
    SoleWatcher<Change> watcher_;
    std::mutex mutex_;
    // The watcher was told of keys waiting since the last look that found
    // none; the last look found keys waiting.
    bool toldOfKeys_ = false;
    bool toldOfFreeze_ = false;
    // By the keyboard that sent them, the times of its keys whose master
    // copy has not come yet, and when the last of its keys came through.
    std::map<std::uint16_t, std::deque<Clock::time_point>> waiting_;
    std::map<std::uint16_t, Clock::time_point> lastThrough_;
    // The keyboards that pass their keys through a master.
    std::set<std::uint16_t> feeding_;
    // The requests that asked at the start for the agent's selection, the
    // mark and the devices: changes the server sent before it handled them
    // are in their answers already.
    std::uint32_t ownerAskedAt_ = 0;
    std::uint32_t markAskedAt_ = 0;
    std::uint32_t devicesAskedAt_ = 0;
    // The agent's hold mark, while it stands: since when, and whether the
    // agent has left the display since.
    std::optional<Clock::time_point> markSince_;
    // The X server's time of the mark's setting, when we heard of it: a
    // hold is as long as the server's times say, however late this thread
    // got to read of its start and its end.
    std::optional<xcb_timestamp_t> markSetAt_;
    // How many marks were set since the watch began, the standing one last.
    std::uint64_t marksSet_ = 0;
    bool markHolderGone_ = false;
    std::optional<Clock::duration> longestEndedHold_;
    std::uint64_t departures_ = 0;
    // How many agents took the display, whether the last still has it, and
    // which one set the standing mark.
    std::uint64_t agentsSeen_ = 0;
    bool agentPresent_ = false;
    std::uint64_t markAgent_ = 0;
    // One reader of the answers at a time; kept apart from mutex_, since a
    // reader may wait for the display.
    std::mutex processesMutex_;
    std::deque<AgentProcess> processes_;
    // XTest's keys an ended agent left down while the user held them too,
    // let go of at the user's release on one of these keyboards.
    std::vector<xcb_keycode_t> atUsersRelease_;
    std::vector<xcb_input_device_id_t> usersKeyboards_;
};

} // namespace platform
