// SPDX-License-Identifier: GPL-3.0-or-later
#include "PanelRows.h"
#include "Support/TaskbarWorld.h"

#include "Tervalin/Settings/Views/AltTabPanelView.h"
#include "Tervalin/Settings/Views/ConfigRows.h"
#include "Tervalin/Settings/Views/PanelTitleRow.h"
#include "Tervalin/Settings/Views/SegmentedPicker.h"
#include "Tervalin/Settings/Views/SnapLayoutPreview.h"
#include "Tervalin/Settings/Views/TaskbarDockPanelView.h"
#include "Tervalin/Settings/Views/TaskbarSettingsBlocks.h"
#include "Tervalin/Settings/Views/TaskbarLiveWindowModel.h"
#include "Tervalin/Settings/Views/TaskbarLiveWindowView.h"
#include "Tervalin/Settings/Views/TaskbarSettingsRows.h"
#include "Tervalin/Settings/Views/WindowsPanelView.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::settings {
namespace {

using app::testing::TaskbarWorld;
using app::testing::windowRecord;
using vantrel::core::AltTabStyle;
using vantrel::core::TaskbarClickBehavior;
using vantrel::core::TaskbarTint;
using vantrel::core::VantrelConfig;
using vantrel::design::SettingRow;
using vantrel::design::ToggleSwitch;

using testing::rowTitled;
using testing::switchTitled;
using testing::pickerTitled;

// What a live list row shows, as its delegate paints it.
struct ShownRow {
    QString firstLine;
    QString secondLine;
    // Kept as text, so that the "0" of a group without windows stays distinct from the empty count
    // of a window row.
    QString count;
    bool minimized = false;

    // Lets a test compare a whole list at once: a missing, extra or moved row fails it just as a
    // wrong text does.
    bool operator==(const ShownRow&) const = default;
    // GoogleTest finds this by argument-dependent lookup and uses it in failure messages, which
    // would otherwise show the raw bytes of the struct.
    friend void PrintTo(const ShownRow& row, std::ostream* out)
    {
        *out << '{' << row.firstLine.toStdString() << " | " << row.secondLine.toStdString() << " | "
             << row.count.toStdString() << (row.minimized ? " | Minimized}" : "}");
    }
};

// Reads the rows through the model's roles rather than from rows(), so the checks cover what
// data() answers. The result is a copy: after a change to the list it has to be taken again.
std::vector<ShownRow> shownRows(const TaskbarLiveWindowModel& list)
{
    std::vector<ShownRow> rows;
    for (int row = 0; row < list.rowCount(); ++row) {
        const QModelIndex index = list.index(row);
        rows.push_back({index.data(TaskbarLiveWindowModel::FirstLineRole).toString(),
                        index.data(TaskbarLiveWindowModel::SecondLineRole).toString(),
                        index.data(TaskbarLiveWindowModel::CountRole).toString(),
                        index.data(TaskbarLiveWindowModel::MinimizedRole).toBool()});
    }
    return rows;
}

// GoogleTest builds a fresh fixture for each test, so configuration and recorded agent calls do
// not carry over. The tests work in two directions: they operate a panel and read the stored
// configuration, or configure the world and read the panel. Before they read what the agent
// recorded, they let world.run() deliver it.
class WindowPanelsTest : public ::testing::Test {
protected:
    WindowPanelsTest()
    {
        // Pins and order start empty, so the pinned rows and the stored order a test sees are the
        // ones it sets itself.
        world.configure([](VantrelConfig& c) {
            c.windowsMode = true;
            c.taskbar.pinned = {};
            c.taskbar.order = {};
        });
    }

    // A hover preview showing on the strip, as the window agent confirmed it.
    void showPreview()
    {
        const auto window = windowRecord(5, 50, "org.example.a", "A", "a");
        world.previews().beginTaskbarPreviewHover(window, {window});
        // Beginning the hover is not enough: the clock has to move on and the pending work has to
        // run before the window counts as previewed.
        world.advance(0.6);
        world.run();
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(world.previews().previewedWindowID(), 5u);
    }

    // The panels are locals of the test bodies, so they are destroyed before the world whose model
    // and taskbar they are given.
    TaskbarWorld world;
};

// Rows 0 and 1 and the title row's button stay usable with every style, because the picker in row
// 1 is the way back to the custom style. Rows 2 to 6 are enabled only while that style is chosen.
TEST_F(WindowPanelsTest, AltTabSwitcherRowsAreDisabledButKeepTheirValuesWhileTheStyleIsNotOurs)
{
    // These are the two values looked for in every round below: positional is segment 1 of the
    // picker in row 3, and captureCmdTab is the switch in row 5.
    world.configure([](VantrelConfig& c) {
        c.altTab.order = vantrel::core::AltTabOrder::positional;
        c.altTab.captureCmdTab = true;
    });
    AltTabPanelView panel(*world.model);
    ASSERT_EQ(panel.rows().size(), 7u);
    // Each style is paired with its segment in the picker, whose order differs from the order
    // tried here. Custom comes last, so the rows are also seen to come back after having been
    // disabled.
    const std::vector<std::pair<AltTabStyle, int>> styles{
        {AltTabStyle::missionControl, 1}, {AltTabStyle::appExpose, 2}, {AltTabStyle::custom, 0}};
    for (const auto& [style, segment] : styles) {
        QTest::mouseClick(ConfigRows::pickerOf(*panel.rows()[1])->segments()[static_cast<std::size_t>(segment)],
                          Qt::LeftButton);
        // Fatal, because the checks that follow mean nothing if the click did not store the style.
        ASSERT_EQ(world.model->config.get().altTab.style, style);
        const bool ours = style == AltTabStyle::custom;
        EXPECT_TRUE(panel.rows()[0]->isEnabled());
        EXPECT_TRUE(panel.rows()[1]->isEnabled());
        EXPECT_TRUE(panel.titleRow().button().isEnabled());
        for (std::size_t index = 2; index < 7; ++index)
            EXPECT_EQ(panel.rows()[index]->isEnabled(), ours) << index;
        // The stored values show, enabled or not.
        EXPECT_EQ(ConfigRows::pickerOf(*panel.rows()[3])->selectedIndex(), 1);
        EXPECT_TRUE(ConfigRows::switchOf(*panel.rows()[5])->isChecked());
    }
    // A disabled row cannot be operated.
    QTest::mouseClick(ConfigRows::pickerOf(*panel.rows()[1])->segments()[1], Qt::LeftButton);
    // The loop ended on custom, so the click on segment 1 had to disable this row again first. A
    // click that got through would turn the stored true into false.
    ConfigRows::switchOf(*panel.rows()[5])->click();
    EXPECT_TRUE(world.model->config.get().altTab.captureCmdTab);

    // findChild gives null when no child has that object name, so this says that the row has no
    // subtitle.
    EXPECT_EQ(rowTitled(panel, QStringLiteral("Include minimized windows"))
                  ->findChild<QLabel*>(QStringLiteral("settingRowSubtitle")),
              nullptr);
    EXPECT_EQ(ConfigRows::pickerOf(*panel.rows()[3])->segments().size(), 2u);
}

TEST_F(WindowPanelsTest, TryingAltTabNeedsWindowsModeAndAltTab)
{
    // The fixture turns Windows Mode on, so it has to be turned off here to reach the refusal.
    world.configure([](VantrelConfig& c) { c.windowsMode = false; });
    AltTabPanelView panel(*world.model);
    QTest::mouseClick(&panel.titleRow().button(), Qt::LeftButton);
    // The button still takes the click; the refusal arrives as the model's last error.
    EXPECT_EQ(world.model->lastError.get(), "Turn on Windows Mode and Alt-Tab before trying the switcher.");
}

TEST_F(WindowPanelsTest, TheGapSliderStoresWholePointsAndShowsTheStoredValue)
{
    WindowsPanelView panel(*world.model, world.taskbar.get());
    // Each position differs from the one before it, since a slider reports no change when it is
    // set to the value it already has.
    for (const int position : {16, 0, 32}) {
        panel.gapSlider().setValue(position);
        EXPECT_EQ(world.model->config.get().snapping.gap, position);
        EXPECT_EQ(panel.gapValue().text(), QString::number(position));
    }
    // The other direction: a gap changed outside the panel has to move the slider and the text
    // without anyone touching them.
    world.configure([](VantrelConfig& c) { c.snapping.gap = 7; });
    EXPECT_EQ(panel.gapSlider().value(), 7);
    EXPECT_EQ(panel.gapValue().text(), "7");
}

// A click on the desktop's own dock reaches no other program on X11, so no
// switch of these pages may stand for minimising by one: every switch
// flipped leaves the dock's settings as they were.
TEST_F(WindowPanelsTest, NoSwitchMinimizesByAClickOnTheDesktopsDock)
{
    // A copy taken before the panels exist, so nothing they do can alter what is compared at the
    // end.
    const auto dock = world.model->config.get().dock;
    WindowsPanelView windows(*world.model, world.taskbar.get());
    TaskbarDockPanelView taskbar(*world.model, world.taskbar.get());
    // The casts give both panels one type, which the braced list needs.
    for (QWidget* panel : {static_cast<QWidget*>(&windows), static_cast<QWidget*>(&taskbar)}) {
        // findChildren searches the whole widget tree, so a switch added to either page later is
        // covered without being named here. Each switch is flipped once and not flipped back.
        for (ToggleSwitch* toggle : panel->findChildren<ToggleSwitch*>())
            toggle->click();
    }
    EXPECT_EQ(world.model->config.get().dock, dock);
}

// Three stored behaviours share a switch with two states. minimizeAll shows as on, turning it off
// stores raiseOnly, and turning it on again stores minimizeFocused, so the earlier minimizeAll
// does not come back.
TEST_F(WindowPanelsTest, TheActiveWindowSwitchIsOnUnlessRaisingAndTurnsOnToMinimizeFocused)
{
    world.configure([](VantrelConfig& c) { c.taskbar.clickBehavior = TaskbarClickBehavior::minimizeAll; });
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    ToggleSwitch& toggle = switchTitled(panel, QStringLiteral("Click the active window to minimize"));
    EXPECT_TRUE(toggle.isChecked());
    toggle.click();
    EXPECT_EQ(world.model->config.get().taskbar.clickBehavior, TaskbarClickBehavior::raiseOnly);
    toggle.click();
    EXPECT_EQ(world.model->config.get().taskbar.clickBehavior, TaskbarClickBehavior::minimizeFocused);
}

TEST_F(WindowPanelsTest, TurningTheTaskbarOrItsPreviewsOffEndsAShowingPreview)
{
    // Each switch gets its own round with its own panel and a newly shown preview, so neither
    // result depends on the other.
    for (const QString& title : {QStringLiteral("Enable Taskbar"), QStringLiteral("Hover previews")}) {
        world.configure([](VantrelConfig& c) {
            c.taskbar.enabled = true;
            c.taskbar.hoverPreview = true;
        });
        WindowsPanelView panel(*world.model, world.taskbar.get());
        showPreview();
        // The agent's count runs on through both rounds, so it is compared with its value just
        // before the click.
        const int hides = world.agent->hides;
        switchTitled(panel, title).click();
        world.run();
        EXPECT_EQ(world.previews().previewedWindowID(), std::nullopt) << title.toStdString();
        // Exactly one more hide: the preview is ended once, not once by the switch and again by
        // the changed configuration.
        EXPECT_EQ(world.agent->hides, hides + 1);
        // Turning it on again leaves the preview alone.
        switchTitled(panel, title).click();
        world.run();
        EXPECT_EQ(world.agent->hides, hides + 1);
    }
}

TEST_F(WindowPanelsTest, ShowingAPanelRefreshesTheListAndTheSnapPreviewFollowsFourSwitches)
{
    WindowsPanelView panel(*world.model, world.taskbar.get());
    // Requests are counted from after the panel was built, so the first one expected comes from
    // showing it and the second from the button in its title row.
    const int before = world.agent->windowListRequests;
    panel.show();
    world.run();
    EXPECT_EQ(world.agent->windowListRequests, before + 1);
    panel.titleRow().button().click();
    world.run();
    EXPECT_EQ(world.agent->windowListRequests, before + 2);

    world.configure([](VantrelConfig& c) {
        // Resets the whole snapping section first; the lines after it then leave corner snapping
        // as the one switch among them that is on.
        c.snapping = {};
        c.snapping.edgeSnap = false;
        c.snapping.dragTopMaximize = false;
        c.snapping.snapLayouts = false;
        c.snapping.cornerSnap = true;
        c.snapping.snapAssist = false;
        c.snapping.gap = 0;
    });
    const auto tiles = panel.preview().tiles();
    // The title is a C string, so its text is compared; EXPECT_EQ would compare the pointers.
    EXPECT_STREQ(tiles[1].title, "Quarter");
    for (int index = 0; index < 4; ++index) {
        // Only tile 1, "Quarter", is on. The comparison with index == 1 checks the three others
        // for being off at the same time, and the dot colours below are checked in the same way.
        EXPECT_EQ(tiles[static_cast<std::size_t>(index)].on, index == 1);
        EXPECT_EQ(panel.preview().dotColor(index) == settingsColors().success, index == 1);
        EXPECT_EQ(panel.preview().tileRect(index).width(), SnapLayoutPreview::tileWidth);
    }
    EXPECT_EQ(panel.preview().sizeHint().width(), 622);
}

TEST_F(WindowPanelsTest, TheTintRowsFollowTheTintAndKeepTheStoredColours)
{
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    SegmentedPicker& tint = pickerTitled(panel, QStringLiteral("Taskbar color"));
    struct Case {
        int segment;
        bool color, gradient, strength;
    };
    // Segment 1 shows the single colour, segment 2 the gradient, and both show the strength.
    // Segment 0 hides all three rows; it comes last so that the colours below are chosen while
    // their rows are hidden.
    for (const Case& c : {Case{1, true, false, true}, Case{2, false, true, true}, Case{0, false, false, false}}) {
        tint.segments()[static_cast<std::size_t>(c.segment)]->click();
        // The panel is never shown in this test, so isVisible() would be false for every row.
        // isVisibleTo() tells whether the row would show if the panel did.
        EXPECT_EQ(panel.colorRow().isVisibleTo(&panel), c.color) << c.segment;
        EXPECT_EQ(panel.gradientRow().isVisibleTo(&panel), c.gradient) << c.segment;
        EXPECT_EQ(panel.strengthRow().isVisibleTo(&panel), c.strength) << c.segment;
    }
    EXPECT_NE(panel.gradientRow().findChild<QWidget*>(QStringLiteral("gradientArrow")), nullptr);

    // The first argument picks the colour: true stores tintColor2, false stores tintColor.
    panel.chooseColor(true, QColor::fromRgbF(0.25f, 0.5f, 0.75f));
    // Hue 0 at full saturation and value is pure red, hence the red of 1 and the green of 0
    // expected below.
    panel.chooseColor(false, QColor::fromHsvF(0.0f, 1.0f, 1.0f));
    const auto stored = world.model->config.get().taskbar;
    // QColor keeps its channels as 16-bit integers, so 0.5 comes back only nearly equal and needs
    // a tolerance.
    EXPECT_NEAR(stored.tintColor2.green, 0.5, 1e-3);
    EXPECT_NEAR(stored.tintColor.red, 1.0, 1e-3);
    EXPECT_NEAR(stored.tintColor.green, 0.0, 1e-3);
    EXPECT_EQ(stored.tintColor.opacity, 1.0);
    EXPECT_EQ(stored.tint, TaskbarTint::glass) << "hidden colours stay stored";
}

TEST_F(WindowPanelsTest, TheStrengthSliderStaysWithinItsRangeAndShowsRoundedPercent)
{
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    // Both 0 and 10000 lie outside what may be stored: they end at the limits 0.05 and 0.9.
    panel.strengthSlider().setValue(0);
    EXPECT_DOUBLE_EQ(world.model->config.get().taskbar.tintStrength, 0.05);
    panel.strengthSlider().setValue(10000);
    EXPECT_DOUBLE_EQ(world.model->config.get().taskbar.tintStrength, 0.9);
    EXPECT_EQ(panel.strengthPercent().text(), "90%");
    // 0.125 is 12.5 percent, and the half is rounded up to 13.
    world.configure([](VantrelConfig& c) { c.taskbar.tintStrength = 0.125; });
    EXPECT_EQ(panel.strengthPercent().text(), "13%");
    // A stored strength may exceed the slider's upper limit of 0.9. The text then shows the stored
    // 100%, while the handle rests at its maximum.
    world.configure([](VantrelConfig& c) { c.taskbar.tintStrength = 1.0; });
    EXPECT_EQ(panel.strengthPercent().text(), "100%");
    EXPECT_EQ(panel.strengthSlider().value(), panel.strengthSlider().maximum());
}

TEST_F(WindowPanelsTest, DisplayAndPositionHideThePreviewBeforeStoring)
{
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    world.configure([](VantrelConfig& c) { c.taskbar.hoverPreview = true; });
    showPreview();
    int hides = world.agent->hides;
    QTest::mouseClick(pickerTitled(panel, QStringLiteral("Taskbar position")).segments()[1], Qt::LeftButton);
    world.run();
    EXPECT_EQ(world.model->config.get().taskbar.position, vantrel::core::TaskbarPosition::left);
    EXPECT_EQ(world.agent->hides, hides + 1);
    // Counted afresh. The first change has already hidden the preview, so the next one is made
    // with none showing.
    hides = world.agent->hides;
    // A combo box sends activated for a user's choice, not for setCurrentIndex(), so the signal is
    // emitted by hand.
    emit panel.displayModePicker().activated(1);
    world.run();
    EXPECT_EQ(world.model->config.get().taskbar.displayMode, vantrel::core::TaskbarDisplayMode::everyDisplay);
    EXPECT_EQ(world.agent->hides, hides + 1) << "hidden whether or not a preview shows";
}

TEST_F(WindowPanelsTest, EachPanelHasItsOwnEmptyPinnedText)
{
    WindowsPanelView windows(*world.model, world.taskbar.get());
    TaskbarDockPanelView dock(*world.model, world.taskbar.get());
    // The fixture leaves no pins, so the empty label has to exist. The casts below do not check
    // the type or for null.
    ASSERT_NE(windows.pinnedApps()->emptyLabel(), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(windows.pinnedApps()->emptyLabel())->text(), "No pinned apps yet.");
    EXPECT_EQ(static_cast<QLabel*>(dock.pinnedApps()->emptyLabel())->text(),
              "No pinned apps yet. Right-click any running app on the taskbar to pin it.");
    EXPECT_EQ(windows.liveList()->model().rowCount(), 0) << "no text for an empty list";
}

TEST_F(WindowPanelsTest, PinnedRowsFollowTheStoredOrderAndUnpinEveryCopy)
{
    // Installed before the panel is built, so that the panel can find the application's name for
    // the id.
    world.applications.install("org.example.Editor", "Text Editor");
    world.run();
    // One pin is installed and one is not. The order entry belongs to neither, so it shows whether
    // unpinning disturbs the stored order.
    world.configure([](VantrelConfig& c) {
        c.taskbar.pinned = {"org.example.Editor", "org.gone.App"};
        c.taskbar.order = {"keep"};
    });
    WindowsPanelView panel(*world.model, world.taskbar.get());
    const auto rows = panel.pinnedApps()->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->findChild<QLabel*>(QStringLiteral("pinnedAppName"))->text(), "Text Editor");
    EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("pinnedAppName"))->text(), "org.gone.App")
        << "an application that is gone is named by its id";

    QTest::mouseClick(rows[1]->findChild<QAbstractButton*>(QStringLiteral("pinnedAppOpen")), Qt::LeftButton);
    world.run();
    ASSERT_EQ(world.agent->clicks.size(), 1u);
    // The agent records a click as text, so the id is searched for within it. The application that
    // is gone can still be asked for.
    EXPECT_NE(world.agent->clicks[0].find("org.gone.App"), std::string::npos);

    QTest::mouseClick(rows[0]->findChild<QAbstractButton*>(QStringLiteral("pinnedAppUnpin")), Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().taskbar.pinned, std::vector<std::string>{"org.gone.App"});
    EXPECT_EQ(world.model->config.get().taskbar.order, std::vector<std::string>{"keep"});
    // The rows are asked for again because the local list was taken before the unpin and still has
    // two entries.
    EXPECT_EQ(panel.pinnedApps()->rows().size(), 1u);
}

TEST_F(WindowPanelsTest, TheLiveListShowsGroupsOrWindowsAsTheSettingSays)
{
    world.configure([](VantrelConfig& c) {
        c.taskbar.pinned = {"org.pinned"};
        c.taskbar.showLabels = true;
    });
    // Windows 1 and 3 share an application and form one group, and window 4 has no bundle id. Zed
    // is reported after Alpha, so its group can come first only because it is pinned.
    world.agentReports({windowRecord(1, 10, "org.alpha", "Alpha", "a1"),
                        windowRecord(2, 20, "org.pinned", "Zed", "z1", true),
                        windowRecord(3, 10, "org.alpha", "Alpha", "a2", true, true),
                        windowRecord(4, 30, std::nullopt, "Loose", "l1")});
    world.refresh();
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    // The clicks below aim at row rectangles, so the panel needs a real size and has to be shown.
    panel.resize(700, 900);
    panel.show();
    const TaskbarLiveWindowModel& list = panel.liveList()->model();
    // Each group's header, then its windows under it; "Minimized" on a
    // group only when every window is.
    EXPECT_EQ(shownRows(list), (std::vector<ShownRow>{{"Zed", "1 windows", "1", true},
                                                      {"z1", "Zed", "", true},
                                                      {"Alpha", "2 windows", "2", false},
                                                      {"a1", "Alpha", "", false},
                                                      {"a2", "Alpha", "", true},
                                                      {"Loose", "1 windows", "1", false},
                                                      {"l1", "Loose", "", false}}));
    QStringList ids;
    for (const TaskbarLiveRow& row : list.rows()) {
        // groupRow() is null for a window's row, so only the headers add an id. A group without a
        // bundle id is named after its process, here "pid-30".
        if (const auto* group = row.groupRow())
            ids << QString::fromStdString(group->group.id);
    }
    EXPECT_EQ(ids, (QStringList{"org.pinned", "org.alpha", "pid-30"}));

    // A click on the header clicks the frontmost window; one on a nested
    // row its own window.
    TaskbarLiveWindowView& view = panel.liveList()->view();
    // Lets the view lay out its rows before their rectangles are read.
    QCoreApplication::processEvents();
    // Row 2 is the header of Alpha and row 3 its window a1. The header has to lead to window 3,
    // although window 1 was reported first.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(list.index(2)).center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(list.index(3)).center());
    world.run();
    ASSERT_EQ(world.agent->clicks.size(), 2u);
    EXPECT_NE(world.agent->clicks[0].find("\"windowID\":3"), std::string::npos) << world.agent->clicks[0];
    EXPECT_NE(world.agent->clicks[1].find("\"windowID\":1"), std::string::npos) << world.agent->clicks[1];
    // The clicks raised windows, so the list came again and the rows were
    // rebuilt at once: they are found by what they show, once the view has
    // laid them out as it does before a user's next click.
    QCoreApplication::processEvents();
    // Gives an invalid index when nothing matches. ADD_FAILURE is used because a fatal assertion
    // cannot stand in a function that returns a value.
    const auto rowShowing = [&list](const QString& firstLine) {
        const std::vector<ShownRow> rows = shownRows(list);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row].firstLine == firstLine)
                return list.index(static_cast<int>(row));
        ADD_FAILURE() << "no row shows " << firstLine.toStdString();
        return QModelIndex();
    };
    // The space between two cards takes no click.
    const QRect lastOfAGroup = view.visualRect(rowShowing(QStringLiteral("a2")));
    // The gap below a card is part of the rectangle of its last row, so the bottom edge of a2 lies
    // in the gap and not on the card.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(lastOfAGroup.center().x(), lastOfAGroup.bottom()));
    world.run();
    EXPECT_EQ(world.agent->clicks.size(), 2u);
    // Return presses the current row, as Space does a button.
    view.setCurrentIndex(rowShowing(QStringLiteral("l1")));
    QTest::keyClick(&view, Qt::Key_Return);
    world.run();
    ASSERT_EQ(world.agent->clicks.size(), 3u);
    EXPECT_NE(world.agent->clicks[2].find("\"windowID\":4"), std::string::npos) << world.agent->clicks[2];

    switchTitled(panel, QStringLiteral("Group windows")).click();
    QCoreApplication::processEvents();
    // Ungrouped, the three headers go and the four windows remain. A row then leads with the
    // application and has the title second, the reverse of a nested row.
    ASSERT_EQ(list.rowCount(), 4);
    EXPECT_EQ(shownRows(list)[0], (ShownRow{"Alpha", "a1", "", false})) << "application first";

    switchTitled(panel, QStringLiteral("Show labels")).click();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownRows(list)[0], (ShownRow{"", "", "", false}));
    EXPECT_EQ(list.index(0).data(Qt::AccessibleTextRole).toString(), "Alpha") << "still named for a screen reader";
}

// The list is published again with every window renamed: the rows stay
// where they are and only repaint, and a window that goes lays the list
// out again.
TEST_F(WindowPanelsTest, TheLiveListFollowsRenamedAndClosedWindows)
{
    // Without grouping, each window is one row, which makes the row numbers easy to follow.
    world.configure([](VantrelConfig& c) {
        c.taskbar.groupWindows = false;
        c.taskbar.showLabels = true;
    });
    world.agentReports({windowRecord(1, 10, "org.alpha", "Alpha", "a1"), windowRecord(2, 20, "org.beta", "Beta", "b1"),
                        windowRecord(3, 30, "org.gamma", "Gamma", "c1")});
    world.refresh();
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    const TaskbarLiveWindowModel& list = panel.liveList()->model();
    // The spies are attached after the panel has filled its list, so they count only what the
    // later reports cause.
    QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);

    // The same three windows in another order, one of them with a new title. Row 0 turns from
    // Alpha to Gamma, row 1 from Beta to Alpha and row 2 from Gamma to Beta, so all three change
    // and are reported as one run.
    world.agentReports({windowRecord(3, 30, "org.gamma", "Gamma", "c1"), windowRecord(1, 10, "org.alpha", "Alpha", "a1"),
                        windowRecord(2, 20, "org.beta", "Beta", "b1 renamed")});
    world.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(changes.count(), 1) << "one run of changed rows";
    EXPECT_EQ(shownRows(list), (std::vector<ShownRow>{{"Gamma", "c1", "", false},
                                                      {"Alpha", "a1", "", false},
                                                      {"Beta", "b1 renamed", "", false}}));

    const int heightBefore = panel.liveList()->view().height();
    // Window 1 is missing now. Going from three rows to two resets the model instead of changing
    // rows in place.
    world.agentReports({windowRecord(3, 30, "org.gamma", "Gamma", "c1"), windowRecord(2, 20, "org.beta", "Beta", "b1 renamed")});
    world.refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(shownRows(list), (std::vector<ShownRow>{{"Gamma", "c1", "", false}, {"Beta", "b1 renamed", "", false}}));
    EXPECT_LT(panel.liveList()->view().height(), heightBefore) << "the view is as tall as its rows";
}

TEST_F(WindowPanelsTest, AGroupWithoutWindowsShowsZeroAndClicksNothing)
{
    TaskbarLiveWindowModel list;
    // Built by hand, with an empty window list as the group's last field.
    list.setRows(groupedLiveRows({app::TaskbarWindowGroup{"org.x", "org.x", "X", {}}}), true);
    EXPECT_EQ(shownRows(list), (std::vector<ShownRow>{{"X", "0 windows", "0", false}}));
    // A header normally clicks its frontmost window; with none to choose, the press has to end
    // without a request to the agent.
    pressLiveRow({*world.model, *world.taskbar}, list.row(0));
    world.run();
    EXPECT_TRUE(world.agent->clicks.empty());
}

TEST_F(WindowPanelsTest, TheWindowMenuClosesAndPinsOrUnpinsOnlyWithABundle)
{
    // Leaves separators out, so the expected lists hold only entries a user can choose.
    auto entries = [](QMenu& menu) {
        QStringList texts;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        return texts;
    };
    const TaskbarRowContext context{*world.model, *world.taskbar};
    QWidget iconsFor;
    // The caller owns the menu it gets back, so it is held in a unique_ptr and each reset() below
    // deletes the one before.
    std::unique_ptr<QMenu> menu(windowRowMenu(context, windowRecord(9, 90, std::nullopt, "Loose", "l"), iconsFor));
    // Pins are stored by bundle id, so a window without one has nothing to pin and gets no such
    // entry.
    EXPECT_EQ(entries(*menu), QStringList{"Close Window"});
    menu->actions()[0]->trigger();
    world.run();
    EXPECT_EQ(world.agent->closes.size(), 1u);

    const auto app = windowRecord(8, 80, "org.app", "App", "t");
    menu.reset(windowRowMenu(context, app, iconsFor));
    EXPECT_EQ(entries(*menu), (QStringList{"Close Window", "Pin App"}));
    // The pin entry is the last action. The configuration is read right after the trigger, so the
    // pin has to be stored at once.
    menu->actions().back()->trigger();
    EXPECT_EQ(world.model->config.get().taskbar.pinned, std::vector<std::string>{"org.app"});

    // The application is now in both lists: unpinning has to take it from pinned, leave "b" there,
    // and keep its place in the order.
    world.configure([](VantrelConfig& c) {
        c.taskbar.pinned = {"org.app", "b"};
        c.taskbar.order = {"org.app"};
    });
    menu.reset(windowRowMenu(context, app, iconsFor));
    EXPECT_EQ(entries(*menu), (QStringList{"Close Window", "Unpin App"}));
    menu->actions().back()->trigger();
    EXPECT_EQ(world.model->config.get().taskbar.pinned, std::vector<std::string>{"b"});
    EXPECT_EQ(world.model->config.get().taskbar.order, std::vector<std::string>{"org.app"});
}

} // namespace
} // namespace tervalin::settings
