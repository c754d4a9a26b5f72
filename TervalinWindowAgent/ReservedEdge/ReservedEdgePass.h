// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// One look at the focused window of the frontmost application, to keep it
// off the taskbar strip: once the window has come to rest over the strip,
// its strip-side edge is put on the strip's inner edge (the window shrinks
// when enough of it remains, else it moves whole). Small windows and windows
// that fill their display are left alone, as is anything while a mouse
// button is held (the user may be dragging).
//
// A window is at rest when looks at least 0.1 s apart find it within 2
// points of one frame; a look sooner than that after the frame was first
// seen proves nothing, however many looks there were. A correction that does
// not take (the application refuses the frame, or puts the window back) is
// tried again while the window stays where it is, after 1 s, then 2 s, 4 s
// and so on up to a minute between tries, so the agent neither fights the
// application nor gives up on the window; once the window is somewhere
// else, a new correction starts over.
//
// Runs on the Accessibility queue, inside its action; its state is touched
// nowhere else.
class ReservedEdgePass {
public:
    static constexpr double overlapAllowance = 4.0;
    static constexpr double restTolerance = 2.0;
    static constexpr double fullScreenTolerance = 2.0;
    static constexpr double correctionTolerance = 1.0;
    // Windows lower (bottom strip) or narrower (side strip) than this share
    // of the visible frame, or than the minimum extent, are left alone.
    static constexpr double smallWindowShare = 0.4;
    static constexpr double smallWindowMinimumExtent = 220;
    static constexpr platform::Duration settleInterval = platform::seconds(0.1);
    static constexpr platform::Duration firstRetryWait = platform::seconds(1);
    static constexpr platform::Duration longestRetryWait = platform::seconds(60);
    static constexpr std::size_t observedLimit = 32;

    // What the pass asks of its caller. Settled: nothing to do, and a later
    // look finds the same until the window, its application, the focus, the
    // displays or the configuration changes. Waiting: nothing to do now, but
    // a later look may act with nothing else changed (a button held, a
    // correction not taken yet). Look again: the window is moving, another
    // look soon.
    enum class Outcome { settled, waiting, lookAgain };

    explicit ReservedEdgePass(WindowAgentController& controller) : controller_(controller) {}

    // With the displays as they are now.
    Outcome run(const std::vector<platform::DisplayScreen>& screens);

private:
    // A frame the window was seen at, and since when.
    struct Observation {
        vantrel::core::Rect frame;
        platform::Duration since{};
    };
    // The last correction made: which window, where from, where to, when,
    // and how many tries from that place it was.
    struct Correction {
        std::uint32_t windowID = 0;
        vantrel::core::Rect source;
        vantrel::core::Rect corrected;
        platform::Duration madeAt{};
        int tries = 1;
    };

    // Whether the window has been still long enough; records what was seen.
    bool atRest(std::uint32_t windowID, const vantrel::core::Rect& frame, double overlap);
    Outcome lookAgain(std::uint32_t windowID, const vantrel::core::Rect& frame);
    // How long to wait after the given number of tries from one place.
    static platform::Duration retryWait(int tries);

    WindowAgentController& controller_;
    std::map<std::uint32_t, Observation> observed_;
    std::optional<Correction> lastCorrection_;
};

} // namespace tervalin::window_agent
