// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/ShrinkToFit.h"

namespace vantrel::design {

// Turns two widths into a scale and a flag for cutting. At a minimum of 0.8, a text of 100 in a
// room of 90 gets 0.9 uncut, and in a room of 70 it gets 0.8 and is cut.
TextFit shrinkToFit(double naturalWidth, double availableWidth, double minimumScale)
{
    // The second test keeps an empty text at full size even if the room is negative, and keeps
    // zero out of the division below.
    if (naturalWidth <= availableWidth || naturalWidth <= 0)
        return {1, false};
    const double scale = availableWidth / naturalWidth;
    if (scale >= minimumScale)
        return {scale, false};
    return {minimumScale, true};
}

} // namespace vantrel::design
