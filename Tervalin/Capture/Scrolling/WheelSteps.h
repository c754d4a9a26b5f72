// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::app {

// How many wheel clicks one scroll step of a scrolling capture posts. X11
// scrolls in whole clicks whose distance each application chooses, so the
// first step posts one click and every step after it is sized from the
// distance the last one moved the pane: about 45 % of the region's height,
// never less than one click, and never so many that a step would move more
// than 70 % of it (the frames must still overlap to be matched).
class WheelSteps {
public:
    explicit WheelSteps(int regionHeight) : regionHeight_(regionHeight) {}

    // Clicks for the next step.
    int clicks() const { return clicks_; }
    // The last step, of clicks() clicks, moved the content `rows` rows.
    void measured(int rows);

private:
    int regionHeight_;
    int clicks_ = 1;
};

} // namespace tervalin::app
