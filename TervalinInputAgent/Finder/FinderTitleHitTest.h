// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/Accessibility.h"

#include <cstddef>
#include <optional>
#include <string>

#include <sys/types.h>

namespace tervalin::input_agent {

// Decides through Accessibility whether a point lies on the title of one of
// Finder's windows: the folder name at the top of the window, or the strip
// around it, but never the file list. Every failure (no trust, no element, a
// timeout, a missing or mistyped attribute) answers no, so that in doubt the
// click stays an ordinary click. Every query is bounded: the hit test and
// the walk up from the hit use a short global timeout, the search through
// the window a shorter one, and both walks are capped in length. Blocks the
// calling thread for the queries; never call it on the event-tap thread.
class FinderTitleHitTest {
public:
    static constexpr platform::Duration systemWideTimeout = platform::seconds(0.12);
    static constexpr platform::Duration windowTreeTimeout = platform::seconds(0.1);
    static constexpr std::size_t maxAncestorChain = 9;
    static constexpr std::size_t maxSearchedElements = 90;
    // Elements deeper than this are examined but not expanded.
    static constexpr int maxExpandedDepth = 7;

    explicit FinderTitleHitTest(platform::Accessibility& accessibility) : accessibility_(accessibility) {}

    // `location` in global display coordinates, origin top left.
    bool hits(platform::AccessibilityPoint location, pid_t finderPID) const;

    // The frame of the element inside `window` that shows `title`: near the
    // top, right of the window's buttons, at most half as wide as the window.
    // Nothing when the title is missing or empty or no such element turns up
    // within the search's bounds.
    std::optional<platform::AccessibilityFrame> findTitleText(const platform::AccessibilityElement& window,
                                                             const platform::AccessibilityFrame& windowFrame,
                                                             const std::optional<std::string>& title) const;

private:
    // The area a click must fall in, from the first of: the title text, the
    // window's title element, a strip across the top of the window.
    std::optional<platform::AccessibilityFrame> targetArea(const platform::AccessibilityElement& window) const;
    bool showsTitle(const platform::AccessibilityElement& element, const std::string& title) const;

    platform::Accessibility& accessibility_;
};

} // namespace tervalin::input_agent
