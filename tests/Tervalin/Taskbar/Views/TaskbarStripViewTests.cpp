// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/Taskbar/TaskbarItemDrag.h"
#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"
#include "Tervalin/Taskbar/Views/TaskbarGlassBackground.h"
#include "Tervalin/Taskbar/Views/TaskbarStripButtons.h"
#include "Tervalin/Taskbar/Views/TaskbarStripCellView.h"
#include "Tervalin/Taskbar/Views/TaskbarStripView.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QPainter>
#include <QScrollArea>
#include <QtTest/QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using ::testing::ElementsAre;
using testing::TaskbarWorld;
using testing::windowRecord;
using vantrel::core::TaskbarPosition;

// Drives a real strip view with simulated windows and checks its layout, cells, clicks, menus and
// drags. The fixture's world holds the configuration and the reported windows; a test changes
// them, lets the world run and then reads the strip. Two small recorders take the place of the
// screenshot editors and the task manager, and the strip's requests for the launcher and the tray
// are collected in a list. Most mouse input goes to the strip's native window, so Qt decides which
// control gets it. The last test paints the glass background into an image without any strip.
class RecordingEditors final : public ScreenshotEditorWindows {
public:
    platform::Published<ScreenshotEditorWindowsState>& state() override { return state_; }
    void bringAllToFront() override { ++broughtForward; }
    platform::Published<ScreenshotEditorWindowsState> state_;
    int broughtForward = 0;
};

// A task manager whose state a test sets directly and the strip follows. Showing it is only
// counted and closing its window does nothing.
class RecordingTaskManager final : public TaskManagerCellSource {
public:
    platform::Published<TaskManagerCellState>& state() override { return state_; }
    void show() override { ++shown; }
    void togglePinned() override
    {
        // The state is copied, changed and set again as a whole, so that the change is published
        // to whoever follows it.
        TaskManagerCellState next = state_.get();
        next.isPinned = !next.isPinned;
        state_.set(next);
    }
    void closeWindow() override {}
    platform::Published<TaskManagerCellState> state_;
    int shown = 0;
};

QImage square(Qt::GlobalColor color)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

class TaskbarStripViewTest : public ::testing::Test {
protected:
    TaskbarStripViewTest()
    {
        world.applications.install("org.gnome.Nautilus", "Files");
        // The configuration is in place before any strip exists, so the first layout already has
        // the pinned file manager at the front.
        world.configure([](auto& config) {
            config.windowsMode = true;
            config.taskbar.pinned = {"org.gnome.Nautilus"};
            config.taskbar.order = {"org.gnome.Nautilus"};
            config.taskbar.didSeedDefaultPins = true;
        });
        // The fixture keeps the subscription as a member, so blank clicks are counted through the
        // whole test.
        blankClicks = world.app.center.addObserver(std::string(taskbarBlankClickedNotification), [this] { ++blanks; });
    }

    // Three running applications, the file manager pinned without windows.
    void threeApplications()
    {
        // Windows 2 and 3 belong to the same application and share one cell, so four windows give
        // three cells. With the pinned file manager the strip shows four.
        world.agentReports({windowRecord(1, 10, "org.example.A", "Alpha"), windowRecord(2, 20, "org.example.B", "Beta"),
                            windowRecord(3, 20, "org.example.B", "Beta", "second", false, true),
                            windowRecord(4, 30, "org.example.C", "Gamma")});
        world.refresh();
    }

    TaskbarStripView& makeStrip(QSize size = {1440, 52},
                                std::function<std::optional<platform::Menu>()> startMenu = {})
    {
        // The old strip goes first. Assigning alone would build the new one while the old still
        // existed, and both would follow the same world.
        strip.reset();
        strip = std::make_unique<TaskbarStripView>(
            TaskbarStripViewSources{*world.model, *world.taskbar, world.app.scheduler.mainQueue(), world.app.center,
                                    icons, square(Qt::blue), &editors, &taskManager},
            StripPanelActions{[this] { requests.push_back("launcher"); }, [this] { requests.push_back("tray"); },
                              std::move(startMenu)},
            "1");
        strip->resize(size);
        strip->show();
        // Native mouse events need a window that is on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(strip.get()));
        // The world runs last, so callers get a strip whose cells and layout have settled.
        world.run();
        return *strip;
    }

    // Mouse events are sent to the strip's window, so a control's centre has to be given in the
    // strip's coordinates.
    QPoint centreOf(QWidget& widget) const { return widget.mapTo(strip.get(), widget.rect().center()); }

    // The titles come in the order of the strip's cells, with the editor and task manager cells
    // included when they are there.
    std::vector<std::string> titles() const
    {
        std::vector<std::string> all;
        for (const TaskbarStripCellView* cell : strip->cells())
            all.push_back(cell->content().title);
        return all;
    }

    // The order of these members matters: the strip is built from the world, the icons and the two
    // recorders, so it stands after them and is destroyed before them.
    TaskbarWorld world;
    TaskbarAppIcons icons{square(Qt::green), square(Qt::yellow)};
    RecordingEditors editors;
    RecordingTaskManager taskManager;
    std::unique_ptr<TaskbarStripView> strip;
    std::vector<std::string> requests;
    int blanks = 0;
    platform::Subscription blankClicks;
};

TEST_F(TaskbarStripViewTest, ABottomStripCentresStartSearchAndItemsAndPutsTheClock18PointsFromTheEnd)
{
    threeApplications();
    TaskbarStripView& view = makeStrip();
    EXPECT_THAT(titles(), ElementsAre("Files", "Alpha", "Beta", "Gamma"));
    // Four cells: 4 x 46 + 3 x 6 + 2 x 2.
    EXPECT_EQ(view.appsContentWidth(), 206);
    // Start, search and items with gaps of 8 make 430, so the group begins at (1440 - 430) / 2 =
    // 505. The search button then stands at 553 and the items at 729. The clock is left out of the
    // centring.
    const int group = 40 + 8 + 168 + 8 + 206;
    const int x0 = (1440 - group) / 2;
    // Each control is centred across the 52 points by its own height: (52 - 40) / 2 = 6 here, 8
    // for the search button and 7 for the clock.
    EXPECT_EQ(view.startButton().geometry(), QRect(x0, 6, 40, 40));
    EXPECT_EQ(view.searchButton().geometry(), QRect(x0 + 48, 8, 168, 36));
    EXPECT_FALSE(view.searchButton().isCompact());
    EXPECT_EQ(view.itemArea().geometry(), QRect(x0 + 224, 0, 206, 52));
    EXPECT_EQ(view.clockButton().geometry(), QRect(1440 - 18 - 86, 7, 86, 38));
    EXPECT_FALSE(view.clockButton().clock().isCompact());
    EXPECT_EQ(view.startButton().toolTip(), QStringLiteral("Open Tervalin Launcher"));
    EXPECT_EQ(view.clockButton().toolTip(), QStringLiteral("Open calendar and quick actions"));
}

TEST_F(TaskbarStripViewTest, APinWithoutWindowsShowsAsPinnedAndAGroupCountsItsWindows)
{
    threeApplications();
    makeStrip();
    // The cells are in strip order: Files, Alpha, Beta, Gamma.
    const auto cells = strip->cells();
    EXPECT_EQ(cells[0]->content().subtitle, "Pinned");
    EXPECT_FALSE(cells[0]->content().isRunning);
    EXPECT_EQ(cells[2]->content().count, 2);
    EXPECT_EQ(cells[2]->content().subtitle, "Active");
    // A single window gives no count at all, rather than a count of 1.
    EXPECT_FALSE(cells[1]->content().count.has_value());
    // An application that runs without being active has an empty subtitle, hence the empty
    // parentheses. The number in brackets stands only after a group.
    EXPECT_EQ(strip->description(), "\"Files\" (Pinned), \"Alpha\" (), \"Beta\" (Active) [2], \"Gamma\" ()");
}

TEST_F(TaskbarStripViewTest, AWideRowScrollsWithin720PointsAndTheAreaFollowsTheItems)
{
    // Twenty applications and the pinned file manager make 21 cells: 21 x 46 + 20 x 6 + 4 = 1090
    // points of content, well over the 720 that the area may take.
    std::vector<vantrel::core::VantrelWindowRecord> many;
    for (int index = 0; index < 20; ++index)
        many.push_back(windowRecord(static_cast<std::uint32_t>(index + 1), 100 + index,
                                    "org.example.App" + std::to_string(index), "App " + std::to_string(index)));
    world.agentReports(many);
    world.refresh();
    makeStrip();
    EXPECT_EQ(strip->itemArea().width(), 720);
    EXPECT_GT(strip->appsContentWidth(), 900);

    // The pin has to go too, or the file manager would keep a second cell beside Alpha and the
    // area would not shrink to 46 + 4 = 50.
    world.configure([](auto& config) { config.taskbar.pinned = {}; });
    world.agentReports({windowRecord(1, 10, "org.example.A", "Alpha")});
    world.refresh();
    world.run();
    EXPECT_EQ(strip->itemArea().width(), 50) << "one cell and 2 pt at each end";
}

TEST_F(TaskbarStripViewTest, ASideStripStacksStartSearchDividerItemsAndACompactClock)
{
    world.configure([](auto& config) { config.taskbar.position = TaskbarPosition::left; });
    threeApplications();
    TaskbarStripView& view = makeStrip({72, 800});
    EXPECT_TRUE(view.isVertical());
    // Across the strip each control is centred in the 72 points: (72 - 40) / 2 = 16. Down the
    // strip, start ends at 48 and search begins 8 below it, at 56.
    EXPECT_EQ(view.startButton().geometry(), QRect(16, 8, 40, 40));
    EXPECT_EQ(view.searchButton().geometry(), QRect(16, 56, 40, 36));
    EXPECT_TRUE(view.searchButton().isCompact());
    // The clock sits 8 above the bottom edge, at 800 - 8 - 46 = 746.
    EXPECT_EQ(view.clockButton().geometry(), QRect(2, 800 - 8 - 46, 68, 46));
    EXPECT_EQ(view.itemArea().geometry().x(), 10);
    EXPECT_EQ(view.itemArea().width(), 52);
    // Search ends at 56 + 36 = 92. The 17 points up to the items take the divider and the space
    // around it.
    EXPECT_EQ(view.itemArea().geometry().y(), 109);
    // The items take all the height left, down to 8 above the clock: 746 - 8 = 738. QRect's
    // bottom() is the last row inside, hence the + 1.
    EXPECT_EQ(view.itemArea().geometry().bottom() + 1, 800 - 8 - 46 - 8);
    // A cell is 42 high and the gap is 6, so the next one starts 48 further down.
    EXPECT_EQ(strip->cells()[1]->mapTo(strip.get(), QPoint()).y() - strip->cells()[0]->mapTo(strip.get(), QPoint()).y(), 48);
}

TEST_F(TaskbarStripViewTest, AClickOnTheBareStripIsAnnouncedOnceAndClicksOnControlsAreNot)
{
    threeApplications();
    makeStrip();
    // The items end at 505 + 430 = 935 and the clock begins at 1336, so x = 1200 is bare strip.
    QTest::mouseClick(strip->windowHandle(), Qt::LeftButton, {}, QPoint(1200, 26));
    EXPECT_EQ(blanks, 1);

    QTest::mouseClick(strip->windowHandle(), Qt::LeftButton, {}, centreOf(strip->startButton()));
    QTest::mouseClick(strip->windowHandle(), Qt::LeftButton, {}, centreOf(strip->searchButton()));
    QTest::mouseClick(strip->windowHandle(), Qt::LeftButton, {}, centreOf(strip->clockButton()));
    QTest::mouseClick(strip->windowHandle(), Qt::LeftButton, {}, centreOf(*strip->cells()[1]));
    world.run();
    // Still the one from before: none of the four clicks on controls was announced as blank.
    EXPECT_EQ(blanks, 1);
    // Start and search both ask for the launcher, and the clock asks for the tray. The click on
    // the cell adds no request.
    EXPECT_THAT(requests, ElementsAre("launcher", "launcher", "tray"));
    ASSERT_EQ(world.agent->clicks.size(), 1u) << "the cell's click went to its window";
}

// The application's menu, as the start button is given it without a tray.
std::optional<platform::Menu> applicationMenu()
{
    platform::MenuItem quit;
    quit.title = "Quit Tervalin";
    platform::MenuItem settings;
    settings.title = "Settings";
    // Settings stands before Quit, the order in which the right-click test expects to read them
    // back.
    return platform::Menu{"Tervalin", {settings, quit}};
}

// Without a tray, the application's menu is the start button's.
TEST_F(TaskbarStripViewTest, ARightClickOnTheStartButtonShowsTheMenuItIsGivenAndNothingWithoutOne)
{
    // Without an argument the start menu is an empty function, so the right click has no menu to
    // show.
    makeStrip();
    const auto rightClickStart = [&]() -> QStringList {
        QTest::mouseClick(strip->windowHandle(), Qt::RightButton, {}, centreOf(strip->startButton()));
        QStringList titles;
        // The cast gives null when no popup is open, and the list of titles then stays empty.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                titles << action->text();
            // An open popup takes the mouse input, so it must be gone before the next strip is
            // clicked.
            menu->hide();
        }
        return titles;
    };
    EXPECT_TRUE(rightClickStart().isEmpty());

    // The menu is handed over when the strip is built, so this needs a new strip.
    makeStrip({1440, 52}, applicationMenu);
    EXPECT_EQ(rightClickStart(), (QStringList{QStringLiteral("Settings"), QStringLiteral("Quit Tervalin")}));
}

// The application's losing the focus, as Qt carries it out: every open menu
// is closed.
void deactivateApplication()
{
    QEvent deactivate(QEvent::ApplicationDeactivate);
    // Sent rather than posted, so its effect on open menus can be checked as soon as this returns.
    QCoreApplication::sendEvent(qApp, &deactivate);
}

// The strip takes no focus, so the right click may come while another
// program has it or the application is just losing it: the menu stays open
// through a loss of focus that came before the menu had the focus (as the
// tray's menus do), and closes at one that comes after.
TEST_F(TaskbarStripViewTest, TheStartButtonsMenuOutlivesALossOfFocusThatCameBeforeItsOwnFocusOnly)
{
    makeStrip({1440, 52}, applicationMenu);
    // The right click's menu, and Qt's carrying out of a loss of focus
    // before it got to give the menu the focus (its main thread was busy).
    QWidget& start = strip->startButton();
    // The event is made by hand and sent to the button, because a QTest click also runs waiting
    // events, which could give the menu the focus too early for this test.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, start.rect().center(),
                                 start.mapToGlobal(start.rect().center()));
    QCoreApplication::sendEvent(&start, &rightClick);
    // Closed, the menu goes.
    const QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Without this stop, a menu that never opened would be mistaken for one that was closed.
    ASSERT_FALSE(menu.isNull());
    // A menu that has been deleted counts as not shown, just like one that is hidden.
    const auto shown = [&] {
        const QMenu* const open = menu.data();
        return open != nullptr && open->isVisible();
    };
    deactivateApplication();
    EXPECT_TRUE(shown()) << "the menu was closed before it had the focus";
    // No events have run on purpose until here. Now they do, until the menu's own window has the
    // focus, which is the condition for the second loss to close it.
    ASSERT_TRUE(platform::testing::runEventsUntil([&] {
        const QMenu* const open = menu.data();
        return open != nullptr && open->windowHandle() != nullptr
            && QGuiApplication::focusWindow() == open->windowHandle();
    }));
    deactivateApplication();
    EXPECT_FALSE(shown()) << "the menu stayed open once it had had the focus";
}

TEST_F(TaskbarStripViewTest, DraggingTheFirstItemToTheEndMovesTheOthersAsideAndSavesTheOrder)
{
    // Without pins and a saved order, the strip holds just the three applications in the order
    // they are reported.
    world.configure([](auto& config) { config.taskbar.pinned = {}; config.taskbar.order = {}; });
    world.agentReports({windowRecord(1, 10, "org.example.A", "Alpha"), windowRecord(2, 20, "org.example.B", "Beta"),
                        windowRecord(4, 30, "org.example.C", "Gamma")});
    world.refresh();
    makeStrip();
    QWindow* window = strip->windowHandle();
    const QPoint start = centreOf(*strip->cells()[0]);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // The moves go in steps of 10, as a real drag would, and the one at 20 is the first beyond the
    // 16 points that start a drag.
    for (int step = 10; step <= 110; step += 10)
        QTest::mouseMove(window, start + QPoint(step, 0));
    // A slot is 46 + 6 = 52 points, so 110 is a little over two slots and the item lands behind
    // both others.
    EXPECT_EQ(strip->drag().insertionIndex(), 2);
    // The dragged item stays under the pointer: its offset is the full travel from the press,
    // including the part before the drag began.
    EXPECT_EQ(strip->drawnOffset("group:org.example.A"), 110);
    // The others are animated into place, so their offsets are awaited and not read at once.
    EXPECT_TRUE(platform::testing::runEventsUntil([&] {
        return strip->drawnOffset("group:org.example.B") == -52 && strip->drawnOffset("group:org.example.C") == -52;
    })) << "the others spring one slot back";
    EXPECT_EQ(strip->cells()[0]->scale(), TaskbarStripCellView::draggedScale);

    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(110, 0));
    // No events are run between the release and this check, so the drag has to end within the
    // release itself.
    EXPECT_FALSE(strip->drag().isDragging()) << "the drag ends with the release";
    EXPECT_THAT(titles(), ElementsAre("Beta", "Gamma", "Alpha"));
    // Beta's own slot is now the first, so the offset of -52 must drop to 0 along with the new
    // order, or Beta would be drawn one slot too far.
    EXPECT_EQ(strip->drawnOffset("group:org.example.B"), 0);
    // The saved order holds the bare application names, without the "group:" in front that the
    // drawn items have.
    EXPECT_THAT(world.savedConfig().taskbar.order, ElementsAre("org.example.B", "org.example.C", "org.example.A"));
    EXPECT_TRUE(world.agent->clicks.empty()) << "a drag is no click";
}

TEST_F(TaskbarStripViewTest, MovingTheStripToAnotherEdgeEndsADragWithoutSavingAndGivesTheCompactForms)
{
    world.configure([](auto& config) { config.taskbar.pinned = {}; config.taskbar.order = {}; });
    threeApplications();
    makeStrip();
    QWindow* window = strip->windowHandle();
    const QPoint start = centreOf(*strip->cells()[0]);
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // Both moves are beyond the 16 points that begin a drag, so one is under way when the edge
    // changes.
    QTest::mouseMove(window, start + QPoint(30, 0));
    QTest::mouseMove(window, start + QPoint(60, 0));
    ASSERT_TRUE(strip->drag().isDragging());

    // The edge changes while the button is still down. The travel was measured along a horizontal
    // strip and means nothing on a vertical one.
    world.configure([](auto& config) { config.taskbar.position = TaskbarPosition::right; });
    world.run();
    EXPECT_FALSE(strip->drag().isDragging());
    // From one side to the other, too.
    QTest::mouseMove(window, start + QPoint(60, 40));
    // The button was never released, so these moves begin a second drag, now down the vertical
    // strip.
    QTest::mouseMove(window, start + QPoint(60, 100));
    ASSERT_TRUE(strip->drag().isDragging());
    // Right and left are both vertical, so a check for a changed direction alone would miss this
    // move. The drag has to end at any change of edge.
    world.configure([](auto& config) { config.taskbar.position = TaskbarPosition::left; });
    world.run();
    EXPECT_FALSE(strip->drag().isDragging());
    EXPECT_EQ(strip->drawnOffset("group:org.example.B"), 0);
    EXPECT_TRUE(strip->clockButton().clock().isCompact());
    EXPECT_TRUE(strip->searchButton().isCompact());
    // The release comes after both drags were ended, and must not bring their order back.
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(60, 0));
    // An empty order shows that neither the ended drags nor the late release saved anything.
    EXPECT_TRUE(world.savedConfig().taskbar.order.empty());
}

TEST_F(TaskbarStripViewTest, TheEditorAndTaskManagerCellsFollowTheirStateAfterTheItems)
{
    threeApplications();
    makeStrip();
    // Neither cell exists until its source publishes a state that calls for one.
    EXPECT_EQ(strip->editorCell(), nullptr);
    EXPECT_EQ(strip->taskManagerCell(), nullptr);

    editors.state_.set({3, true});
    taskManager.state_.set({false, false, true});
    // A published state reaches the strip's cells once the world has run.
    world.run();
    ASSERT_NE(strip->editorCell(), nullptr);
    EXPECT_EQ(strip->editorCell()->content().count, 3);
    ASSERT_NE(strip->taskManagerCell(), nullptr);
    EXPECT_EQ(strip->taskManagerCell()->content().subtitle, "Pinned");
    // Both cells come after the items, the editor's before the task manager's.
    EXPECT_THAT(titles(), ElementsAre("Files", "Alpha", "Beta", "Gamma", "Pelvarin", "Task Manager"));
    // The callback is called directly, so this checks what the cell does and not how a click gets
    // to it.
    strip->editorCell()->content().onActivate();
    EXPECT_EQ(editors.broughtForward, 1);

    const auto menu = strip->taskManagerCell()->menu();
    ASSERT_TRUE(menu);
    // The entry is found by its title, so its place in the menu may change. If it were missing, no
    // action would run and the last check would fail.
    for (const auto& item : menu->items) {
        if (item.title == "Unpin from Taskbar")
            item.action();
    }
    world.run();
    // The recorder's state now has no flag set, neither pinned nor anything else, so nothing keeps
    // the cell.
    EXPECT_EQ(strip->taskManagerCell(), nullptr) << "unpinning a closed task manager removes its cell";
}

TEST_F(TaskbarStripViewTest, HoveringTheSearchPillBrightensItsFillAndOutline)
{
    makeStrip();
    TaskbarSearchButton& search = strip->searchButton();
    EXPECT_DOUBLE_EQ(search.fillOpacity(), 0.06);
    EXPECT_DOUBLE_EQ(search.outlineOpacity(), 0.10);
    // The hover events are sent by hand, so the test does not depend on where the pointer really
    // is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&search, &enter);
    // The hover fades in, so the opacities are read only when it is complete; before that they lie
    // between the two pairs of values.
    EXPECT_TRUE(platform::testing::runEventsUntil([&] { return search.hoverProgress() == 1.0; }));
    EXPECT_DOUBLE_EQ(search.fillOpacity(), 0.12);
    EXPECT_DOUBLE_EQ(search.outlineOpacity(), 0.18);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&search, &leave);
    // Back at 0 the pill is at rest again, which shows that leaving undoes the hover and does not
    // merely stop it.
    EXPECT_TRUE(platform::testing::runEventsUntil([&] { return search.hoverProgress() == 0.0; }));
}

TEST(TaskbarGlassBackgroundTest, ATintedStripDrawsItsColourAtOpacityTimesStrengthOverTheMaterial)
{
    // Each call paints over a fresh black image, so two results differ only by their
    // configuration. The middle pixel is read, away from any edge effect.
    const auto paint = [](const vantrel::core::TaskbarConfig& config) {
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        paintTaskbarGlass(painter, QRectF(0, 0, 10, 10), config, vantrel::design::Appearance::light);
        painter.end();
        return image.pixelColor(5, 5);
    };
    vantrel::core::TaskbarConfig config;
    // The untinted glass is measured first and serves as the base for the tinted values, so the
    // test needs no fixed number for the material itself.
    const QColor glass = paint(config);
    config.tint = vantrel::core::TaskbarTint::color;
    config.tintColor = {1, 0, 0, 0.8};
    config.tintStrength = 0.5;
    const QColor red = paint(config);
    // The tint covers with 0.8 x 0.5 = 0.4, which leaves 0.6 of the glass. A glass value of 0.5
    // would give 0.5 x 0.6 + 0.4 = 0.7 in red and 0.3 in green, where the tint adds nothing. The
    // tolerance takes up the rounding to 8 bits.
    EXPECT_NEAR(red.redF(), glass.redF() * 0.6 + 0.4, 0.02) << "red at 0.4 over the material";
    EXPECT_NEAR(red.greenF(), glass.greenF() * 0.6, 0.02);
    // The tint mode and colour stay set, so the strength alone must bring back exactly the plain
    // glass.
    config.tintStrength = 0;
    EXPECT_EQ(paint(config), glass) << "a strength of 0 leaves the glass";
}

} // namespace
} // namespace tervalin::app
