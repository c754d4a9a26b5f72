// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Finder/FinderTitleHitTest.h"

#include "Platform/Accessibility/AccessibilityNames.h"
#include "Platform/Accessibility/AccessibilityReads.h"

#include <algorithm>
#include <array>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

namespace tervalin::input_agent {

using platform::AccessibilityAttribute;
using platform::AccessibilityElement;
using platform::AccessibilityFrame;
using platform::AccessibilityPoint;
using platform::readAttribute;
using platform::readFrame;

namespace {

// A click on one of these, or inside one, is a click on the file list.
constexpr std::array<std::string_view, 7> fileListRoles{
    "AXRow", "AXCell", "AXOutline", "AXTable", "AXBrowser", "AXCollectionList", "AXCollectionView",
};

// How far around the title text and the title element a click still counts.
constexpr double titleTextMarginX = 14;
constexpr double titleTextMarginY = 7;
constexpr double titleElementMarginX = 10;
constexpr double titleElementMarginY = 6;

// The fallback strip leaves out the window buttons on the left and the
// toolbar items on the right, and is no taller than a title bar with a
// toolbar.
constexpr double stripLeftInset = 150;
constexpr double stripRightInset = 230;
constexpr double stripMinimumWidth = 60;
constexpr double stripMaximumHeight = 52;

// Where the title text may sit inside the window.
constexpr double titleTextMaxTopOffset = 55;
constexpr double titleTextMinLeftOffset = 120;

// A role that could not be read counts as not being a file list, so the walk through the ancestors
// goes on past it.
bool isFileListRole(const std::optional<std::string>& role)
{
    return role && std::find(fileListRoles.begin(), fileListRoles.end(), *role) != fileListRoles.end();
}

} // namespace

// The checks run from cheap to costly: who owns the element under the point, then the roles of its
// ancestors, and only then the frames inside the window. Each step can end in a no.
bool FinderTitleHitTest::hits(AccessibilityPoint location, pid_t finderPID) const
{
    const auto systemWide = accessibility_.systemWideElement();
    accessibility_.setMessagingTimeout(systemWide, systemWideTimeout);
    const auto hit = accessibility_.elementAtPosition(
        systemWide, static_cast<float>(location.x), static_cast<float>(location.y));
    if (!hit)
        return false;
    // Another application's window may lie over Finder's at this point. The element found then
    // belongs to that process, and the click is refused although it may fall inside a Finder
    // window's frame.
    const auto pid = accessibility_.processIdentifier(*hit);
    if (!pid || *pid != finderPID)
        return false;

    // The chain starts with the hit itself, so the cap of nine leaves room for at most eight
    // parents. A missing parent just ends the walk; what was collected so far is still judged.
    std::vector<AccessibilityElement> chain{*hit};
    while (chain.size() < maxAncestorChain) {
        auto parent = readAttribute<AccessibilityElement>(accessibility_, chain.back(), AccessibilityAttribute::parent);
        if (!parent)
            break;
        chain.push_back(std::move(*parent));
    }

    std::optional<AccessibilityElement> window;
    // The loop does not stop at the window: a file list role anywhere in the chain still refuses
    // the click. The first window met is the one nearest to the hit, and later ones do not replace
    // it.
    for (const auto& element : chain) {
        const auto role = readAttribute<std::string>(accessibility_, element, AccessibilityAttribute::role);
        if (isFileListRole(role))
            return false;
        if (!window && role == platform::AccessibilityRole::window)
            window = element;
    }
    if (!window)
        return false;

    const auto area = targetArea(*window);
    return area && area->contains(location);
}

std::optional<AccessibilityFrame> FinderTitleHitTest::targetArea(const AccessibilityElement& window) const
{
    const auto windowFrame = readFrame(accessibility_, window);
    if (!windowFrame)
        return std::nullopt;
    const auto title = readAttribute<std::string>(accessibility_, window, AccessibilityAttribute::title);

    // The candidates go from most to least exact. Finding the text settles the area, even if the
    // click then misses it; the later candidates are not tried for the same click.
    if (const auto text = findTitleText(window, *windowFrame, title))
        return text->outset(titleTextMarginX, titleTextMarginY);

    if (const auto titleElement =
            readAttribute<AccessibilityElement>(accessibility_, window, AccessibilityAttribute::titleUIElement)) {
        // A title element without a readable frame is no failure: the strip below still gets its
        // turn.
        if (const auto frame = readFrame(accessibility_, *titleElement))
            return frame->outset(titleElementMarginX, titleElementMarginY);
    }

    // A window 1000 points wide gives a strip of 620, starting 150 from its left edge. At 440 the
    // strip is exactly 60 wide and still counts; anything narrower gives no area at all.
    const double width = windowFrame->size.width - stripLeftInset - stripRightInset;
    if (width < stripMinimumWidth)
        return std::nullopt;
    // A window 600 tall gets a strip of 52, one only 30 tall a strip of 30.
    const double height = std::clamp(windowFrame->size.height, 0.0, stripMaximumHeight);
    return AccessibilityFrame{{windowFrame->origin.x + stripLeftInset, windowFrame->origin.y}, {width, height}};
}

std::optional<AccessibilityFrame> FinderTitleHitTest::findTitleText(const AccessibilityElement& window,
                                                                    const AccessibilityFrame& windowFrame,
                                                                    const std::optional<std::string>& title) const
{
    if (!title || title->empty())
        return std::nullopt;
    accessibility_.setMessagingTimeout(window, windowTreeTimeout);

    // First in, first out makes this a breadth-first search, so the limited number of elements is
    // spent on the levels near the window before the deeper ones.
    std::deque<std::pair<AccessibilityElement, int>> pending;
    pending.emplace_back(window, 0);
    std::size_t examined = 0;
    while (!pending.empty() && examined < maxSearchedElements) {
        // The entry is moved out before the pop destroys it.
        auto [element, depth] = std::move(pending.front());
        pending.pop_front();
        ++examined;

        // Depth 0 is the window itself, which is only expanded. It still counts towards the
        // elements examined.
        if (depth >= 1) {
            // A timeout belongs to the handle it was set on; the children
            // come as new handles.
            accessibility_.setMessagingTimeout(element, windowTreeTimeout);
            const auto frame = readFrame(accessibility_, element);
            // Position and size come first, so that showsTitle sends its queries only for elements
            // in the right place. For a window at x 100, y 50 and 800 wide, an element must start
            // no lower than y 105, no further left than x 220, and be at most 400 wide.
            if (frame && frame->minY() <= windowFrame.minY() + titleTextMaxTopOffset &&
                frame->minX() >= windowFrame.minX() + titleTextMinLeftOffset && frame->size.width > 0 &&
                frame->size.height > 0 && frame->size.width <= windowFrame.size.width / 2 &&
                showsTitle(element, *title))
                return frame;
        }

        // With a limit of 7, elements at depth 7 still hand over their children, so depth 8 is the
        // deepest that is examined.
        if (depth <= maxExpandedDepth) {
            auto children = readAttribute<std::vector<AccessibilityElement>>(
                accessibility_, element, AccessibilityAttribute::children);
            if (children) {
                for (auto& child : *children)
                    pending.emplace_back(std::move(child), depth + 1);
            }
        }
    }
    return std::nullopt;
}

bool FinderTitleHitTest::showsTitle(const AccessibilityElement& element, const std::string& title) const
{
    // The title attribute is a stand-by for an element whose value is missing or empty. A value
    // that differs from the title is final, and the attribute is not read.
    auto text = readAttribute<std::string>(accessibility_, element, AccessibilityAttribute::value);
    if (!text || text->empty())
        text = readAttribute<std::string>(accessibility_, element, AccessibilityAttribute::title);
    return text && !text->empty() && *text == title;
}

} // namespace tervalin::input_agent
