// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/KeyChordSet.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"
#include "Platform/WindowManagerKeys/linux/KeyBindingText.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// What changed in openbox's configuration file, in the chords openbox holds
// once it has read the file.
struct OpenboxChange {
    // The chord whose keybinds changed; none for a key we cannot tell a
    // chord of.
    std::optional<BoundChord> chord;
    // Whether the file binds it now.
    bool bound = false;
    // The file's other chords.
    KeyChordSet others;

    friend bool operator==(const OpenboxChange&, const OpenboxChange&) = default;
};

// Has openbox read its configuration file again, and makes sure it took the
// change up. openbox lets go of every chord while it reads and grabs those of
// the file again at the end; a chord another program holds just then (as
// anything that asks the display who holds a chord does, for a round trip)
// stays without openbox, which never tries again by itself, and openbox tells
// nobody when it has read the file. So after asking, this looks until openbox
// holds the changed chord exactly when the file binds it, and holds again a
// chord of the file that it held before (a chord let go of proves nothing
// while it still reads). When openbox does not within the limit, it is asked
// once more. A look is such a question too: it asks about those two chords
// only, and seldom, so that one it spoils is one it sees. Blocks its caller:
// never on a thread that must not wait.
class OpenboxReload {
public:
    struct Timing {
        Duration look = std::chrono::milliseconds(50);
        // How long openbox may take to read its file before it is asked
        // again, and after that before it is given up on.
        Duration limit = std::chrono::seconds(2);
    };
    enum class Outcome { noOpenbox, takenUp, notTakenUp };

    // `ask` sends the request, false when no openbox runs to hear it.
    // `pause` waits between two looks.
    OpenboxReload(std::function<bool()> ask, std::shared_ptr<KeyChordProbe> probe,
                  std::function<void(Duration)> pause, Timing timing);

    Outcome reload(const OpenboxChange& change);

private:
    // Looks until openbox holds what the file says, at most the limit.
    bool waitForTakeUp(BoundChord changed, bool bound, const std::optional<BoundChord>& steady);

    const std::function<bool()> ask_;
    const std::shared_ptr<KeyChordProbe> probe_;
    const std::function<void(Duration)> pause_;
    const Timing timing_;
};

} // namespace platform
