// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Input/KeyChordSet.h"
#include "Platform/WindowManagerKeys/KeyChordProbe.h"
#include "Platform/WindowManagerKeys/linux/OpenboxReads.h"

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// What changed in openbox's configuration file, in the chords openbox holds
// once it has read the file.
struct OpenboxChange {
    // The chords whose keybinds changed that the file binds now (a key we
    // cannot tell a chord of is left out).
    KeyChordSet putBack;
    // The file's other chords.
    KeyChordSet others;

    friend bool operator==(const OpenboxChange&, const OpenboxChange&) = default;
};

// Has openbox read its configuration file again, and makes sure it took the
// change up. A chord another program grabs while openbox reads stays without
// openbox (see OpenboxReads), and no program can be kept from grabbing. So
// once openbox has ended the reading it was asked for, this looks at every
// chord openbox is to hold: each other chord of the file that it held
// before, and each changed one that the file binds. When one is missing,
// openbox is asked to read again, a few times at most. A chord set aside
// needs no look: openbox let go of it when it began to read, so whoever
// holds it after is another program. Nothing here looks while openbox may be
// reading. Blocks its caller: never on a thread that must not wait.
class OpenboxReload {
public:
    struct Timing {
        // How long openbox may take to begin a reading, and then to end it,
        // before it is asked again; and how long a chord put back may stay
        // another program's before openbox is asked all the same.
        Duration limit = std::chrono::seconds(5);
        // How many times openbox is asked at most.
        int asks = 3;
        // The gap between two looks at a chord another program holds.
        Duration look = std::chrono::milliseconds(50);
    };
    enum class Outcome { noOpenbox, takenUp, notTakenUp };

    // Without a probe only the reading is waited for. `pause` waits between
    // two looks.
    OpenboxReload(std::shared_ptr<OpenboxReads> openbox, std::shared_ptr<KeyChordProbe> probe,
                  std::function<void(Duration)> pause, Timing timing);

    Outcome reload(const OpenboxChange& change);

private:
    // Waits until no other program holds any of `chords`, at most the
    // limit: openbox could not take one then, and it would seem to hold it.
    void awaitFree(const KeyChordSet& chords);
    bool allHeld(const KeyChordSet& chords);

    const std::shared_ptr<OpenboxReads> openbox_;
    const std::shared_ptr<KeyChordProbe> probe_;
    const std::function<void(Duration)> pause_;
    const Timing timing_;
};

} // namespace platform
