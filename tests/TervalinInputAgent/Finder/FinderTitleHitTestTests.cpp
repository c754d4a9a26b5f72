// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Finder/FinderTitleHitTest.h"

#include "tests/TervalinInputAgent/Finder/FinderTestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace tervalin::input_agent {
namespace {

using namespace testing;
using platform::AccessibilityElement;
using platform::AccessibilityFrame;
using platform::AccessibilityPoint;
using platform::seconds;

// Builds Finder windows in a simulated Accessibility tree and checks which screen points count as
// the window's title. A hit test starts from the element under the point, climbs its parents to
// the window, then looks for the title: first a text whose value equals the window's title, then
// the element the window names as its title, then a strip along the top. Each test calls the hit
// test directly on its own thread and shapes the tree so that one of these steps decides the
// answer. The tree, the trust setting and the query log belong to the one world each test owns.
class FinderTitleHitTestTest : public ::testing::Test {
protected:
    FinderWorld world;
    // Refers into `world` and is used to build the two members below, so the declaration order
    // matters.
    platform::SimAccessibility& ax = world.accessibility;
    AccessibilityElement finder = ax.addApplication(finderPID, "Finder");
    FinderTitleHitTest hitTest{ax};

    bool hits(AccessibilityPoint point) { return hitTest.hits(point, finderPID); }

    // A window whose only title text sits just right of the window buttons,
    // left of the fallback strip, so a click on it hits only when the search
    // finds it.
    AccessibilityElement windowWithEarlyTitle()
    {
        // No toolbar yet: callers add their own elements, because the count and depth of these are
        // what they measure.
        return ax.addElement(finder, framed("AXWindow", FinderWindow::windowFrame, {{"AXTitle", text("Documents")}}));
    }
    static AccessibilityElement addEarlyTitleText(platform::SimAccessibility& sim, const AccessibilityElement& parent)
    {
        // Spans x 325 to 345 and carries the same string as the window's AXTitle, which is what
        // makes it a match.
        return sim.addElement(parent, framed("AXStaticText", {{325, 115}, {20, 18}}, {{"AXValue", text("Documents")}}));
    }
    static constexpr AccessibilityPoint onEarlyTitle{330, 124};
};

struct PointCase {
    const char* name;
    AccessibilityPoint point;
    bool hit;
};

class FinderTitleHitTestPoints : public FinderTitleHitTestTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(FinderTitleHitTestPoints, HitsTheTitleTextWithItsMarginAndNothingElse)
{
    FinderWindow::add(ax, finder);
    EXPECT_EQ(hits(GetParam().point), GetParam().hit);
}

// The text covers x 600 to 680 from y 115, and the margin adds 14 points at the sides and 7 above.
// The near edges belong to the area and the right one does not: 600 - 14 = 586 hits, while 680 +
// 14 = 694 misses.
INSTANTIATE_TEST_SUITE_P(
    Points, FinderTitleHitTestPoints,
    ::testing::Values(PointCase{"OnTheTitle", FinderWindow::onTitle, true},
                      PointCase{"LeftMarginEdge", {586, 124}, true}, PointCase{"LeftOfTheMargin", {585.5, 124}, false},
                      PointCase{"RightMarginInside", {693.5, 124}, true}, PointCase{"RightMarginEdge", {694, 124}, false},
                      PointCase{"TopMarginEdge", {640, 108}, true}, PointCase{"AboveTheMargin", {640, 107.5}, false},
                      PointCase{"OnTheBackButton", {220, 120}, false}, PointCase{"OnAFileRow", FinderWindow::onRow, false},
                      PointCase{"OnARenameField", {260, 165}, false}),
    [](const ::testing::TestParamInfo<PointCase>& param) { return std::string(param.param.name); });

TEST_F(FinderTitleHitTestTest, FallsBackToTheTitleElementThenToTheTopStrip)
{
    // The text element shows another name, so the search finds nothing.
    auto elements = FinderWindow::add(ax, finder);
    ax.setAttribute(elements.titleText, "AXValue", text("Docs"));
    // The window spans x 200 to 1100, so the strip ends 230 points before its right edge: 869 hits
    // and 870 does not. Its left end lies between 349 and 360.
    EXPECT_TRUE(hits({360, 120}));
    EXPECT_TRUE(hits({869, 151}));
    EXPECT_FALSE(hits({349, 120}));
    EXPECT_FALSE(hits({870, 120}));

    // Once the window names a title element, that element's frame replaces the strip, so (360,
    // 120) stops hitting. The margin is narrower than for a text found by the search: 591 hits and
    // 589 misses, where the search would accept 586.
    ax.setAttribute(elements.window, "AXTitleUIElement", elements.titleText);
    EXPECT_TRUE(hits({591, 124}));
    EXPECT_TRUE(hits({640, 109}));
    EXPECT_FALSE(hits({589, 124}));
    EXPECT_FALSE(hits({360, 120}));
}

TEST_F(FinderTitleHitTestTest, NarrowWindowWithoutTitleHasNoStrip)
{
    // The right inset of 230 puts the strip's end at 200 + 430 - 230 = 400, which leaves the probe
    // at x 400 outside. Ten more points of width move the end to 410 and the same probe hits.
    const AccessibilityFrame narrow{{200, 100}, {430, 400}};
    auto window = ax.addElement(finder, framed("AXWindow", narrow, {{"AXTitle", text("")}}));
    ax.addElement(window, framed("AXToolbar", {{200, 100}, {430, 52}}));
    EXPECT_FALSE(hits({400, 120}));

    ax.setAttribute(window, "AXSize", platform::AccessibilitySize{440, 400});
    EXPECT_TRUE(hits({400, 120}));
}

TEST_F(FinderTitleHitTestTest, TitleSearchStopsAfterNinetyElements)
{
    // With 86 buttons the text is element 3 + 86 + 1 = 90; one more button makes it the 91st,
    // beyond the limit.
    for (const int buttons : {86, 87}) {
        SCOPED_TRACE(buttons);
        auto window = windowWithEarlyTitle();
        auto toolbar = ax.addElement(window, framed("AXToolbar", {{200, 100}, {900, 52}}));
        ax.addElement(window, framed("AXOutline", {{200, 152}, {900, 548}}));
        for (int i = 0; i < buttons; ++i)
            ax.addElement(toolbar, framed("AXButton", {{1000, 110}, {20, 20}}));
        addEarlyTitleText(ax, toolbar);
        // Window, toolbar, list, the buttons, then the text: the 90th
        // element is the last one examined.
        EXPECT_EQ(hits(onEarlyTitle), buttons == 86);
        // Without this the first window would still lie under the probe in the next pass.
        ax.removeElement(window);
    }
}

TEST_F(FinderTitleHitTestTest, TitleSearchExpandsDownToDepthSevenOnly)
{
    for (const int depth : {8, 9}) {
        SCOPED_TRACE(depth);
        auto window = windowWithEarlyTitle();
        ax.addElement(window, framed("AXToolbar", {{200, 100}, {900, 52}}));
        // Groups without a frame: the search walks through them, hit tests
        // do not.
        AccessibilityElement parent = window;
        // Adds depth - 1 groups, so the text itself sits at `depth` below the window. At 8 its
        // parent is at depth 7, the last level whose children are read.
        for (int level = 1; level < depth; ++level)
            parent = ax.addElement(parent, {{"AXRole", text("AXGroup")}});
        addEarlyTitleText(ax, parent);
        EXPECT_EQ(hits(onEarlyTitle), depth == 8);
        ax.removeElement(window);
    }
}

TEST_F(FinderTitleHitTestTest, WindowMustBeWithinNineElementsOfTheHit)
{
    for (const int depth : {8, 9}) {
        SCOPED_TRACE(depth);
        // Has no title, so the strip answers once the window is reached. Eight nested groups and
        // the window make nine elements; a ninth group pushes the window out of reach.
        auto window = ax.addElement(finder, framed("AXWindow", FinderWindow::windowFrame));
        AccessibilityElement parent = window;
        for (int level = 0; level < depth; ++level)
            parent = ax.addElement(parent, framed("AXGroup", {{200, 100}, {900, 52}}));
        EXPECT_EQ(hits({360, 120}), depth == 8);
        ax.removeElement(window);
    }
}

TEST_F(FinderTitleHitTestTest, AnotherApplicationInFrontIsNoHit)
{
    FinderWindow::add(ax, finder);
    auto preview = ax.addApplication(previewPID, "Preview");
    // Covers the title point, so the element found there belongs to Preview and not to the process
    // asked about.
    auto previewWindow = ax.addElement(preview, framed("AXWindow", {{500, 80}, {400, 300}}));
    EXPECT_FALSE(hits(FinderWindow::onTitle));
    ax.removeElement(previewWindow);
    EXPECT_TRUE(hits(FinderWindow::onTitle));
    EXPECT_FALSE(hitTest.hits(FinderWindow::onTitle, previewPID));
}

TEST_F(FinderTitleHitTestTest, EveryFailureOfAccessibilityIsNoHit)
{
    auto elements = FinderWindow::add(ax, finder);

    world.trust->setAccessibilityTrusted(false);
    EXPECT_FALSE(hits(FinderWindow::onTitle));
    world.trust->setAccessibilityTrusted(true);

    ax.setAttribute(elements.window, "AXPosition", text("mistyped"));
    EXPECT_FALSE(hits(FinderWindow::onTitle));
    ax.setAttribute(elements.window, "AXPosition", FinderWindow::windowFrame.origin);
    // Shows that the repaired tree hits again, so the next miss comes from the broken parent
    // alone.
    EXPECT_TRUE(hits(FinderWindow::onTitle));

    ax.setAttribute(elements.toolbar, "AXParent", text("mistyped"));
    EXPECT_FALSE(hits(FinderWindow::onTitle)); // the chain ends before the window
}

TEST_F(FinderTitleHitTestTest, QueriesAreBoundedByTheirTimeouts)
{
    FinderWindow::add(ax, finder);
    // Drops earlier entries, so the loop judges the queries of a single hit test.
    ax.clearQueries();
    ASSERT_TRUE(hits(FinderWindow::onTitle));
    for (const auto& query : ax.queries()) {
        if (query.operation == platform::SimAccessibilityOperation::processIdentifier)
            continue;
        // Only the search through the window reads children and values.
        if (query.attribute == "AXChildren" || query.attribute == "AXValue")
            EXPECT_EQ(query.timeout, FinderTitleHitTest::windowTreeTimeout) << query.attribute;
        else
            EXPECT_LE(query.timeout, FinderTitleHitTest::systemWideTimeout) << query.attribute;
    }

    // A Finder that does not answer costs one hit test of 0.12 s.
    ax.setResponseDelay(finder, platform::Duration::max());
    ax.clearQueries();
    EXPECT_FALSE(hits(FinderWindow::onTitle));
    const auto queries = ax.queries();
    // A second entry would mean that the hit test kept asking after the first timeout.
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].outcome, platform::AccessibilityError::cannotComplete);
    EXPECT_EQ(queries[0].waited, seconds(0.12));
}

} // namespace
} // namespace tervalin::input_agent
