// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/TaskbarLayout.h"

#include "tests/VantrelCore/Geometry/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::core {
namespace {

using Position = TaskbarPosition;

// Checks the geometry around the taskbar strip: which displays carry it, where it sits, how much
// room it takes, and where windows, previews and the launcher go beside it. Tests build a config
// with this helper, pass plain frames and display ids to the static TaskbarLayout functions and
// compare the result with rectangles worked out by hand, so no test depends on another. Y grows
// upwards, so a bottom strip starts at the smallest y of its display. The expected numbers rest on
// a strip 52 points high at the bottom and 72 points wide at a side.
VantrelConfig taskbarConfig(Position position, TaskbarDisplayMode mode = TaskbarDisplayMode::mainDisplay,
                            bool windowsMode = true, bool enabled = true)
{
    VantrelConfig config;
    config.windowsMode = windowsMode;
    config.taskbar.enabled = enabled;
    config.taskbar.displayMode = mode;
    config.taskbar.position = position;
    return config;
}

// The frame is the whole display, and visible is the part the menu bar and Dock leave free. For
// the laptop 900 - 875 leaves 25 points for the menu bar, which lies at the top because y grows
// upwards.
struct Display {
    std::string id;
    Rect frame;
    Rect visible;
};

// A 1440 x 900 laptop with its menu bar and a hidden Dock.
const Display laptop{"laptop", {0, 0, 1440, 900}, {0, 0, 1440, 875}};
// The laptop with its Dock shown at the bottom, 70 points high.
const Display laptopWithDock{"laptop", {0, 0, 1440, 900}, {0, 70, 1440, 805}};
// A 2560 x 1440 panel at 1.5 scale to the right of a 1920 x 1080 main display.
const Display wideMain{"wide", {0, 0, 1920, 1080}, {0, 0, 1920, 1055}};
// 2560 / 1.5 is about 1706.67, kept here as 1706.5. Halves and quarters are exact in binary
// floating point, so the sums below can be compared without rounding.
const Display scaledRight{"scaled", {1920, 0, 1706.5, 960}, {1920, 0, 1706.5, 935}};
// A display above the main one, and one to its left (negative x).
const Display above{"above", {0, 1080, 1440, 900}, {0, 1080, 1440, 875}};
const Display leftOfMain{"left", {-1280, 0, 1280, 800}, {-1280, 0, 1280, 775}};

// Keeps the order of the arguments, which matters: in main display mode the first id is the one
// that carries the strip.
std::vector<std::string> ids(std::initializer_list<Display> displays)
{
    std::vector<std::string> result;
    for (const auto& display : displays)
        result.push_back(display.id);
    return result;
}

// --- Which displays carry the strip

TEST(TaskbarDisplays, NoneUnlessWindowsModeAndTheTaskbarAreOn)
{
    const std::vector<std::string> three{"a", "b", "c"};
    const auto every = TaskbarDisplayMode::everyDisplay;
    // The mode is everyDisplay in both switch checks, so an empty result can only come from the
    // switch that is off.
    EXPECT_TRUE(TaskbarLayout::displayIDs(taskbarConfig(Position::bottom, every, false), three).empty());
    EXPECT_TRUE(TaskbarLayout::displayIDs(taskbarConfig(Position::bottom, every, true, false), three).empty());
    // Main display mode takes the first id of the list, here "a". With no displays at all, as in
    // the last check, the result is empty.
    EXPECT_EQ(TaskbarLayout::displayIDs(taskbarConfig(Position::bottom), three), std::vector<std::string>{"a"});
    EXPECT_EQ(TaskbarLayout::displayIDs(taskbarConfig(Position::left, every), three), three);
    EXPECT_TRUE(TaskbarLayout::displayIDs(taskbarConfig(Position::bottom), {}).empty());
}

// The third argument of visibleDisplayIDs lists the displays to leave out. An id that is not
// connected, such as "elsewhere", has no effect, and the remaining ids keep their order.
// displayIDs takes no such list, so "b" still counts as carrying the strip.
TEST(TaskbarDisplays, AFullScreenDisplayLeavesTheVisibleListOnly)
{
    const auto config = taskbarConfig(Position::bottom, TaskbarDisplayMode::everyDisplay);
    const std::vector<std::string> three{"a", "b", "c"};
    EXPECT_EQ(TaskbarLayout::visibleDisplayIDs(config, three, {"b", "elsewhere"}),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(TaskbarLayout::displayIDs(config, three), three);
}

// --- Panel frames

struct PanelCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores. The same goes for the name in the other tables here.
    const char* name;
    Display display;
    Position position;
    Rect expected;
};

class TaskbarPanel : public ::testing::TestWithParam<PanelCase> {};

// A bottom strip is measured from the full frame, a side strip also needs the visible frame to
// know where the menu bar begins.
TEST_P(TaskbarPanel, SitsOnItsEdgeOfTheDisplay)
{
    const auto& c = GetParam();
    EXPECT_EQ(TaskbarLayout::panelFrame(c.display.frame, c.display.visible, c.position), c.expected);
}

// A bottom strip spans the full frame's width from its lowest y, even under a Dock. A side strip
// is 72 wide and ends at the visible top. On the right its x is the frame's right edge less 72:
// 1440 - 72 = 1368 on the laptop, 1920 + 1706.5 - 72 = 3554.5 on the scaled panel, and 0 - 72 =
// -72 on the display left of the main one.
INSTANTIATE_TEST_SUITE_P(
    Displays, TaskbarPanel,
    ::testing::Values(PanelCase{"LaptopBottom", laptop, Position::bottom, {0, 0, 1440, 52}},
                      PanelCase{"LaptopLeftStopsUnderTheMenuBar", laptop, Position::left, {0, 0, 72, 875}},
                      PanelCase{"LaptopRight", laptop, Position::right, {1368, 0, 72, 875}},
                      PanelCase{"BottomIgnoresTheDock", laptopWithDock, Position::bottom, {0, 0, 1440, 52}},
                      PanelCase{"ScaledBottom", scaledRight, Position::bottom, {1920, 0, 1706.5, 52}},
                      PanelCase{"ScaledRight", scaledRight, Position::right, {3554.5, 0, 72, 935}},
                      PanelCase{"AboveLeft", above, Position::left, {0, 1080, 72, 875}},
                      PanelCase{"LeftOfMainRight", leftOfMain, Position::right, {-72, 0, 72, 775}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Insets and usable frames

TEST(TaskbarInsets, OnlyTheCarryingDisplayAtTheConfiguredEdge)
{
    const auto available = ids({wideMain, scaledRight});
    // Main display mode with "wide" listed first: it reserves 52 at the bottom and nothing at the
    // left, while "scaled" reserves nothing.
    const auto bottom = taskbarConfig(Position::bottom);
    EXPECT_EQ(TaskbarLayout::reservedBottomInset("wide", bottom, available), 52);
    EXPECT_EQ(TaskbarLayout::reservedBottomInset("scaled", bottom, available), 0);
    EXPECT_EQ(TaskbarLayout::reservedLeftInset("wide", bottom, available), 0);
    // With every display carrying the strip the second one reserves 72 too, but still only at the
    // configured edge.
    const auto left = taskbarConfig(Position::left, TaskbarDisplayMode::everyDisplay);
    EXPECT_EQ(TaskbarLayout::reservedLeftInset("scaled", left, available), 72);
    EXPECT_EQ(TaskbarLayout::reservedRightInset("scaled", left, available), 0);
    const auto right = taskbarConfig(Position::right, TaskbarDisplayMode::everyDisplay);
    EXPECT_EQ(TaskbarLayout::reservedRightInset("wide", right, available), 72);
    // An id that is not among the available displays reserves nothing, even in everyDisplay mode.
    EXPECT_EQ(TaskbarLayout::reservedRightInset("unknown", right, available), 0);
}

// The position is left and the mode is everyDisplay, so a 72 point left inset would appear if the
// windowsMode switch were ignored.
TEST(TaskbarInsets, WindowsModeOffReservesNothing)
{
    const auto off = taskbarConfig(Position::left, TaskbarDisplayMode::everyDisplay, false);
    const auto available = ids({laptop});
    EXPECT_EQ(TaskbarLayout::reservedBottomInset("laptop", off, available), 0);
    EXPECT_EQ(TaskbarLayout::reservedLeftInset("laptop", off, available), 0);
    EXPECT_EQ(TaskbarLayout::reservedRightInset("laptop", off, available), 0);
    // Without a strip the usable frame is the visible frame unchanged, with the Dock's 70 points
    // still taken off.
    EXPECT_EQ(TaskbarLayout::usableFrame(laptopWithDock.frame, laptopWithDock.visible, "laptop", off, available),
              laptopWithDock.visible);
}

struct UsableCase {
    const char* name;
    Display display;
    VantrelConfig config;
    std::vector<std::string> available;
    Rect expected;
};

class TaskbarUsableFrame : public ::testing::TestWithParam<UsableCase> {};

// The display's id is passed beside its frames because it decides, together with the list of
// available displays, whether this display loses any room.
TEST_P(TaskbarUsableFrame, IsTheVisibleFrameLessTheStrip)
{
    const auto& c = GetParam();
    EXPECT_EQ(TaskbarLayout::usableFrame(c.display.frame, c.display.visible, c.display.id, c.config, c.available),
              c.expected);
}

const auto everyDisplay = TaskbarDisplayMode::everyDisplay;

// The strip is measured from the full frame and only takes what the visible frame has not lost
// already. On the laptop the bottom rises to 52 and 875 - 52 = 823 remains; with a 70 point Dock
// nothing more is lost. The display above starts at 1080 + 52 = 1132. A display smaller than the
// strip is clamped to an empty frame at its far edge: 60 points wide gives x 60 and width 0, never
// a negative width.
INSTANTIATE_TEST_SUITE_P(
    Displays, TaskbarUsableFrame,
    ::testing::Values(
        UsableCase{"BottomStrip", laptop, taskbarConfig(Position::bottom), {"laptop"}, {0, 52, 1440, 823}},
        UsableCase{"ATallerDockWins", laptopWithDock, taskbarConfig(Position::bottom), {"laptop"}, {0, 70, 1440, 805}},
        UsableCase{"LeftStrip", laptop, taskbarConfig(Position::left), {"laptop"}, {72, 0, 1368, 875}},
        UsableCase{"RightStrip", laptop, taskbarConfig(Position::right), {"laptop"}, {0, 0, 1368, 875}},
        UsableCase{"SecondDisplayInMainMode", scaledRight, taskbarConfig(Position::bottom), ids({wideMain, scaledRight}),
                   {1920, 0, 1706.5, 935}},
        UsableCase{"SecondDisplayInEveryMode", scaledRight, taskbarConfig(Position::right, everyDisplay),
                   ids({wideMain, scaledRight}), {1920, 0, 1634.5, 935}},
        UsableCase{"StackedAbove", above, taskbarConfig(Position::bottom, everyDisplay), ids({laptop, above}),
                   {0, 1132, 1440, 823}},
        UsableCase{"NegativeX", leftOfMain, taskbarConfig(Position::left, everyDisplay), ids({laptop, leftOfMain}),
                   {-1208, 0, 1208, 775}},
        UsableCase{"NarrowerThanTheStrip", Display{"thin", {0, 0, 60, 500}, {0, 0, 60, 500}},
                   taskbarConfig(Position::left), {"thin"}, {60, 0, 0, 500}},
        UsableCase{"LowerThanTheStrip", Display{"low", {0, 0, 800, 40}, {0, 0, 800, 40}},
                   taskbarConfig(Position::bottom), {"low"}, {0, 40, 800, 0}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Window correction

struct CorrectionCase {
    const char* name;
    Rect window;
    // The coordinate of the strip's inner side, not its thickness: its top for a bottom strip, its
    // right side for a left one, its left side for a right one. That is why the stacked display
    // uses 1132 and not 52.
    double edge;
    Position position;
    Rect expected;
};

class TaskbarWindowCorrection : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(TaskbarWindowCorrection, PushesTheWindowOffTheStrip)
{
    const auto& c = GetParam();
    EXPECT_EQ(TaskbarLayout::correctedWindowFrame(c.window, c.edge, c.position), c.expected);
}

// The window's far side stays put while the near side moves to the edge, unless too little would
// remain; then it keeps its size and moves whole. At the bottom the limit is 200, inclusive: 10 +
// 242 - 52 = 200 still shrinks, but -98 + 300 - 52 = 150 moves. Sideways, 368 points left are
// enough, while 1368 - 1250 = 118 are not, so that window ends at the edge with x 1368 - 300 =
// 1068.
INSTANTIATE_TEST_SUITE_P(
    Windows, TaskbarWindowCorrection,
    ::testing::Values(
        CorrectionCase{"BottomShrinks", {100, 0, 400, 600}, 52, Position::bottom, {100, 52, 400, 548}},
        CorrectionCase{"BottomTooLittleLeftMovesUpWhole", {100, -98, 400, 300}, 52, Position::bottom,
                       {100, 52, 400, 300}},
        CorrectionCase{"BottomExactly200Shrinks", {0, 10, 300, 242}, 52, Position::bottom, {0, 52, 300, 200}},
        CorrectionCase{"BottomOnAStackedDisplay", {10, 1000, 500, 700}, 1132, Position::bottom,
                       {10, 1132, 500, 568}},
        CorrectionCase{"LeftShrinks", {0, 100, 500, 300}, 72, Position::left, {72, 100, 428, 300}},
        CorrectionCase{"LeftMovesWhole", {-100, 100, 250, 300}, 72, Position::left, {72, 100, 250, 300}},
        CorrectionCase{"RightShrinks", {1000, 100, 500, 300}, 1368, Position::right, {1000, 100, 368, 300}},
        CorrectionCase{"RightMovesWhole", {1250, 100, 300, 300}, 1368, Position::right, {1068, 100, 300, 300}},
        CorrectionCase{"RightOnTheScaledDisplay", {3400, 10, 400, 400}, 3554.5, Position::right,
                       {3154.5, 10, 400, 400}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Preview

TEST(TaskbarPreview, ANearTheEndButtonIsShiftedToEnd8PointsInsideTheVisibleFrame)
{
    // Centred on the button the preview would start at 1420 - 160 = 1260 and run past the display.
    // The largest allowed x is 1440 - 8 - 320 = 1112. Its y is the strip's top plus 8, so 60.
    const Rect frame = TaskbarLayout::previewFrame({320, 200}, {1420, 26}, laptop.frame, laptop.visible,
                                                   Position::bottom);
    EXPECT_EQ(frame, (Rect{1112, 60, 320, 200}));
    EXPECT_EQ(frame.maxX(), laptop.visible.maxX() - 8);
}

TEST(TaskbarPreview, SitsBesideEachStripOnEachDisplay)
{
    // The button's x is the centre: 400 - 160 = 240. Only the preview's position along the strip
    // follows the button; the distance from the strip is fixed at 8.
    EXPECT_EQ(TaskbarLayout::previewFrame({320, 200}, {400, 26}, laptop.frame, laptop.visible, Position::bottom),
              (Rect{240, 60, 320, 200}));
    // Above the Dock when the Dock is taller than the strip.
    EXPECT_EQ(TaskbarLayout::previewFrame({320, 200}, {400, 26}, laptopWithDock.frame, laptopWithDock.visible,
                                          Position::bottom),
              (Rect{240, 78, 320, 200}));
    // Beside a left strip x is 72 + 8 = 80 and the preview is centred on the button's y: 400 - 100
    // = 300.
    EXPECT_EQ(TaskbarLayout::previewFrame({320, 200}, {36, 400}, laptop.frame, laptop.visible, Position::left),
              (Rect{80, 300, 320, 200}));
    // Near the top it stays 8 points under the visible frame's top.
    EXPECT_EQ(TaskbarLayout::previewFrame({320, 200}, {36, 860}, laptop.frame, laptop.visible, Position::left),
              (Rect{80, 667, 320, 200}));
    // The preview's right side ends 8 points before the strip: 3554.5 - 8 - 320 = 3226.5.
    EXPECT_EQ(TaskbarLayout::previewFrame({320, 200}, {3590, 500}, scaledRight.frame, scaledRight.visible,
                                          Position::right),
              (Rect{3226.5, 400, 320, 200}));
    // Centring gives 100 - 160 = -60, so x is held at 8 points inside the left side. The y counts
    // from this display's own bottom: 1080 + 52 + 8 = 1140.
    EXPECT_EQ(TaskbarLayout::previewFrame({320, 200}, {100, 1106}, above.frame, above.visible, Position::bottom),
              (Rect{8, 1140, 320, 200}));
}

struct KeepAliveCase {
    const char* name;
    Rect preview;
    Point anchor;
    Rect screen;
    Position position;
    // Two rectangles: the preview with a margin, then the path between the button and the preview.
    // They overlap, so the pointer can cross without leaving both.
    TaskbarLayout::KeepAliveRegions expected;
};

class TaskbarPreviewKeepAlive : public ::testing::TestWithParam<KeepAliveCase> {};

TEST_P(TaskbarPreviewKeepAlive, CoversThePreviewAndTheWayFromTheButton)
{
    const auto& c = GetParam();
    EXPECT_EQ(TaskbarLayout::previewKeepAliveRegions(c.preview, c.anchor, c.screen, c.position), c.expected);
}

// The preview grows by 16 on each side but is cut where the strip begins: at the bottom 60 - 16 =
// 44 becomes 52, and the top is 260 + 16 = 276, so the height is 224. The path is 60 wide, 30 to
// each side of the anchor, and runs from the screen's edge to 4 points inside the preview: 0 to
// 64. The sides away from the strip are not clamped to the screen, hence x -8 on the display
// above.
INSTANTIATE_TEST_SUITE_P(
    Strips, TaskbarPreviewKeepAlive,
    ::testing::Values(
        KeepAliveCase{"Bottom", {100, 60, 320, 200}, {260, 26}, laptop.frame, Position::bottom,
                      {{84, 52, 352, 224}, {230, 0, 60, 64}}},
        KeepAliveCase{"Left", {80, 300, 320, 200}, {36, 400}, laptop.frame, Position::left,
                      {{72, 284, 344, 232}, {0, 370, 84, 60}}},
        KeepAliveCase{"Right", {1040, 300, 320, 200}, {1404, 400}, laptop.frame, Position::right,
                      {{1024, 284, 344, 232}, {1356, 370, 84, 60}}},
        KeepAliveCase{"BottomOnTheDisplayAbove", {8, 1140, 320, 200}, {100, 1106}, above.frame, Position::bottom,
                      {{-8, 1132, 352, 224}, {70, 1080, 60, 64}}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Launcher

struct LauncherCase {
    const char* name;
    // The size asked for; the result may be smaller when the usable frame has no room for it.
    Size preferred;
    Display display;
    VantrelConfig config;
    std::vector<std::string> available;
    Rect expected;
};

class TaskbarLauncher : public ::testing::TestWithParam<LauncherCase> {};

TEST_P(TaskbarLauncher, FitsTheUsableFrameBesideTheStrip)
{
    const auto& c = GetParam();
    EXPECT_EQ(TaskbarLayout::launcherFrame(c.preferred, c.display.frame, c.display.visible, c.display.id, c.config,
                                           c.available),
              c.expected);
}

// The launcher keeps 12 points from the usable frame's edges, so 5000 x 5000 is cut to 1440 - 24 =
// 1416 by 823 - 24 = 799. A bottom strip centres it: (1440 - 640) / 2 = 400. A side strip puts it
// beside the strip at the top: y is 875 - 12 - 480 = 383. A display without a strip uses the
// centred bottom place even when the configured position is left, as in the scaled and
// WindowsModeOff rows.
INSTANTIATE_TEST_SUITE_P(
    Displays, TaskbarLauncher,
    ::testing::Values(
        LauncherCase{"BottomStripCentred12AboveTheStrip", {640, 480}, laptop, taskbarConfig(Position::bottom),
                     {"laptop"}, {400, 64, 640, 480}},
        LauncherCase{"TooLargeIsCutToTheUsableFrameLess24", {5000, 5000}, laptop, taskbarConfig(Position::bottom),
                     {"laptop"}, {12, 64, 1416, 799}},
        LauncherCase{"LeftStripTopAnchored", {640, 480}, laptop, taskbarConfig(Position::left), {"laptop"},
                     {84, 383, 640, 480}},
        LauncherCase{"RightStripTopAnchored", {640, 480}, laptop, taskbarConfig(Position::right), {"laptop"},
                     {716, 383, 640, 480}},
        LauncherCase{"DisplayWithoutStripIsCentredAtTheBottom", {640, 480}, scaledRight,
                     taskbarConfig(Position::left), ids({wideMain, scaledRight}), {2453.25, 12, 640, 480}},
        LauncherCase{"NegativeXDisplay", {600, 400}, leftOfMain, taskbarConfig(Position::bottom, everyDisplay),
                     ids({laptop, leftOfMain}), {-940, 64, 600, 400}},
        LauncherCase{"WindowsModeOff", {640, 480}, laptop,
                     taskbarConfig(Position::left, TaskbarDisplayMode::mainDisplay, false), {"laptop"},
                     {400, 12, 640, 480}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace vantrel::core
