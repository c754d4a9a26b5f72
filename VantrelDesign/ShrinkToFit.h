// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vantrel::design {

// How a one-line text of `naturalWidth` fits into `availableWidth`: it
// keeps its size when it fits, shrinks as far as `minimumScale` when that is
// enough, and is cut (truncated) at `minimumScale` when even that is not.
struct TextFit {
    double scale = 1;
    bool truncated = false;

    bool operator==(const TextFit&) const = default;
};

TextFit shrinkToFit(double naturalWidth, double availableWidth, double minimumScale);

} // namespace vantrel::design
