#include "Support/TaskbarWorld.h"

#include "Tervalin/Settings/Views/AltTabPanelView.h"
#include "Tervalin/Settings/Views/ConfigRows.h"
#include "Tervalin/Settings/Views/PanelTitleRow.h"
#include "Tervalin/Settings/Views/SegmentedPicker.h"
#include "Tervalin/Settings/Views/SnapLayoutPreview.h"
#include "Tervalin/Settings/Views/TaskbarDockPanelView.h"
#include "Tervalin/Settings/Views/TaskbarSettingsBlocks.h"
#include "Tervalin/Settings/Views/TaskbarSettingsRows.h"
#include "Tervalin/Settings/Views/WindowsPanelView.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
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

// Every row of a panel, by title.
SettingRow* rowTitled(const QWidget& panel, const QString& title)
{
    for (SettingRow* row : panel.findChildren<SettingRow*>()) {
        if (row->findChild<QLabel*>(QStringLiteral("settingRowTitle"))->text() == title)
            return row;
    }
    return nullptr;
}

ToggleSwitch& switchTitled(const QWidget& panel, const QString& title)
{
    SettingRow* row = rowTitled(panel, title);
    EXPECT_NE(row, nullptr) << title.toStdString();
    return *ConfigRows::switchOf(*row);
}

SegmentedPicker& pickerTitled(const QWidget& panel, const QString& title)
{
    SettingRow* row = rowTitled(panel, title);
    EXPECT_NE(row, nullptr) << title.toStdString();
    return *ConfigRows::pickerOf(*row);
}

QStringList labelTexts(const QWidget& widget, const QString& name)
{
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>(name))
        texts << label->text();
    return texts;
}

class WindowPanelsTest : public ::testing::Test {
protected:
    WindowPanelsTest()
    {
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
        world.advance(0.6);
        world.run();
        ASSERT_EQ(world.previews().previewedWindowID(), 5u);
    }

    TaskbarWorld world;
};

TEST_F(WindowPanelsTest, AltTabSwitcherRowsAreDisabledButKeepTheirValuesWhileTheStyleIsNotOurs)
{
    world.configure([](VantrelConfig& c) {
        c.altTab.order = vantrel::core::AltTabOrder::positional;
        c.altTab.captureCmdTab = true;
    });
    AltTabPanelView panel(*world.model);
    ASSERT_EQ(panel.rows().size(), 7u);
    const std::vector<std::pair<AltTabStyle, int>> styles{
        {AltTabStyle::missionControl, 1}, {AltTabStyle::appExpose, 2}, {AltTabStyle::custom, 0}};
    for (const auto& [style, segment] : styles) {
        QTest::mouseClick(ConfigRows::pickerOf(*panel.rows()[1])->segments()[static_cast<std::size_t>(segment)],
                          Qt::LeftButton);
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
    ConfigRows::switchOf(*panel.rows()[5])->click();
    EXPECT_TRUE(world.model->config.get().altTab.captureCmdTab);

    EXPECT_EQ(rowTitled(panel, QStringLiteral("Include minimized windows"))
                  ->findChild<QLabel*>(QStringLiteral("settingRowSubtitle")),
              nullptr);
    EXPECT_EQ(ConfigRows::pickerOf(*panel.rows()[3])->segments().size(), 2u);
}

TEST_F(WindowPanelsTest, TryingAltTabNeedsWindowsModeAndAltTab)
{
    world.configure([](VantrelConfig& c) { c.windowsMode = false; });
    AltTabPanelView panel(*world.model);
    QTest::mouseClick(&panel.titleRow().button(), Qt::LeftButton);
    EXPECT_EQ(world.model->lastError.get(), "Turn on Windows Mode and Alt-Tab before trying the switcher.");
}

TEST_F(WindowPanelsTest, TheGapSliderStoresWholePointsAndShowsTheStoredValue)
{
    WindowsPanelView panel(*world.model, world.taskbar.get());
    for (const int position : {16, 0, 32}) {
        panel.gapSlider().setValue(position);
        EXPECT_EQ(world.model->config.get().snapping.gap, position);
        EXPECT_EQ(panel.gapValue().text(), QString::number(position));
    }
    world.configure([](VantrelConfig& c) { c.snapping.gap = 7; });
    EXPECT_EQ(panel.gapSlider().value(), 7);
    EXPECT_EQ(panel.gapValue().text(), "7");
}

TEST_F(WindowPanelsTest, TheDockScopeShowsOnlyWhileClickToMinimizeIsOnAndOffersNoRaise)
{
    world.configure([](VantrelConfig& c) {
        c.dock.clickToMinimize = false;
        c.dock.clickBehavior = TaskbarClickBehavior::raiseOnly;
    });
    WindowsPanelView panel(*world.model, world.taskbar.get());
    SettingRow* scope = rowTitled(panel, QStringLiteral("Dock minimize scope"));
    ASSERT_NE(scope, nullptr);
    EXPECT_FALSE(scope->isVisibleTo(&panel));
    switchTitled(panel, QStringLiteral("Click a Dock icon to minimize")).click();
    EXPECT_TRUE(scope->isVisibleTo(&panel));
    EXPECT_EQ(ConfigRows::pickerOf(*scope)->selectedIndex(), -1) << "raiseOnly selects no segment";
    QTest::mouseClick(ConfigRows::pickerOf(*scope)->segments()[1], Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().dock.clickBehavior, TaskbarClickBehavior::minimizeAll);
}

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
    for (const QString& title : {QStringLiteral("Enable Taskbar Dock"), QStringLiteral("Hover previews")}) {
        world.configure([](VantrelConfig& c) {
            c.taskbar.enabled = true;
            c.taskbar.hoverPreview = true;
        });
        WindowsPanelView panel(*world.model, world.taskbar.get());
        showPreview();
        const int hides = world.agent->hides;
        switchTitled(panel, title).click();
        world.run();
        EXPECT_EQ(world.previews().previewedWindowID(), std::nullopt) << title.toStdString();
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
    const int before = world.agent->windowListRequests;
    panel.show();
    world.run();
    EXPECT_EQ(world.agent->windowListRequests, before + 1);
    panel.titleRow().button().click();
    world.run();
    EXPECT_EQ(world.agent->windowListRequests, before + 2);

    world.configure([](VantrelConfig& c) {
        c.snapping = {};
        c.snapping.edgeSnap = false;
        c.snapping.dragTopMaximize = false;
        c.snapping.snapLayouts = false;
        c.snapping.cornerSnap = true;
        c.snapping.snapAssist = false;
        c.snapping.gap = 0;
    });
    const auto tiles = panel.preview().tiles();
    EXPECT_STREQ(tiles[1].title, "Quarter");
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(tiles[static_cast<std::size_t>(index)].on, index == 1);
        EXPECT_EQ(panel.preview().dotColor(index) == settingsColors().success, index == 1);
        EXPECT_EQ(panel.preview().tileRect(index).width(), SnapLayoutPreview::tileWidth);
    }
    EXPECT_EQ(panel.preview().sizeHint().width(), 622);
}

TEST_F(WindowPanelsTest, TheTintRowsFollowTheTintAndKeepTheStoredColours)
{
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    SegmentedPicker& tint = pickerTitled(panel, QStringLiteral("Dock color"));
    struct Case {
        int segment;
        bool color, gradient, strength;
    };
    for (const Case& c : {Case{1, true, false, true}, Case{2, false, true, true}, Case{0, false, false, false}}) {
        tint.segments()[static_cast<std::size_t>(c.segment)]->click();
        EXPECT_EQ(panel.colorRow().isVisibleTo(&panel), c.color) << c.segment;
        EXPECT_EQ(panel.gradientRow().isVisibleTo(&panel), c.gradient) << c.segment;
        EXPECT_EQ(panel.strengthRow().isVisibleTo(&panel), c.strength) << c.segment;
    }
    EXPECT_NE(panel.gradientRow().findChild<QWidget*>(QStringLiteral("gradientArrow")), nullptr);

    panel.chooseColor(true, QColor::fromRgbF(0.25f, 0.5f, 0.75f));
    panel.chooseColor(false, QColor::fromHsvF(0.0f, 1.0f, 1.0f));
    const auto stored = world.model->config.get().taskbar;
    EXPECT_NEAR(stored.tintColor2.green, 0.5, 1e-3);
    EXPECT_NEAR(stored.tintColor.red, 1.0, 1e-3);
    EXPECT_NEAR(stored.tintColor.green, 0.0, 1e-3);
    EXPECT_EQ(stored.tintColor.opacity, 1.0);
    EXPECT_EQ(stored.tint, TaskbarTint::glass) << "hidden colours stay stored";
}

TEST_F(WindowPanelsTest, TheStrengthSliderStaysWithinItsRangeAndShowsRoundedPercent)
{
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    panel.strengthSlider().setValue(0);
    EXPECT_DOUBLE_EQ(world.model->config.get().taskbar.tintStrength, 0.05);
    panel.strengthSlider().setValue(10000);
    EXPECT_DOUBLE_EQ(world.model->config.get().taskbar.tintStrength, 0.9);
    EXPECT_EQ(panel.strengthPercent().text(), "90%");
    world.configure([](VantrelConfig& c) { c.taskbar.tintStrength = 0.125; });
    EXPECT_EQ(panel.strengthPercent().text(), "13%");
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
    hides = world.agent->hides;
    emit panel.displayModePicker().activated(1);
    world.run();
    EXPECT_EQ(world.model->config.get().taskbar.displayMode, vantrel::core::TaskbarDisplayMode::everyDisplay);
    EXPECT_EQ(world.agent->hides, hides + 1) << "hidden whether or not a preview shows";
}

TEST_F(WindowPanelsTest, EachPanelHasItsOwnEmptyPinnedText)
{
    WindowsPanelView windows(*world.model, world.taskbar.get());
    TaskbarDockPanelView dock(*world.model, world.taskbar.get());
    ASSERT_NE(windows.pinnedApps()->emptyLabel(), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(windows.pinnedApps()->emptyLabel())->text(), "No pinned apps yet.");
    EXPECT_EQ(static_cast<QLabel*>(dock.pinnedApps()->emptyLabel())->text(),
              "No pinned apps yet. Right-click any running app on the Taskbar Dock to pin it.");
    EXPECT_TRUE(windows.liveList()->rows().empty()) << "no text for an empty list";
}

TEST_F(WindowPanelsTest, PinnedRowsFollowTheStoredOrderAndUnpinEveryCopy)
{
    world.applications.install("org.example.Editor", "Text Editor");
    world.run();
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
    EXPECT_NE(world.agent->clicks[0].find("org.gone.App"), std::string::npos);

    QTest::mouseClick(rows[0]->findChild<QAbstractButton*>(QStringLiteral("pinnedAppUnpin")), Qt::LeftButton);
    EXPECT_EQ(world.model->config.get().taskbar.pinned, std::vector<std::string>{"org.gone.App"});
    EXPECT_EQ(world.model->config.get().taskbar.order, std::vector<std::string>{"keep"});
    EXPECT_EQ(panel.pinnedApps()->rows().size(), 1u);
}

TEST_F(WindowPanelsTest, TheLiveListShowsGroupsOrWindowsAsTheSettingSays)
{
    world.configure([](VantrelConfig& c) {
        c.taskbar.pinned = {"org.pinned"};
        c.taskbar.showLabels = true;
    });
    world.agentReports({windowRecord(1, 10, "org.alpha", "Alpha", "a1"),
                        windowRecord(2, 20, "org.pinned", "Zed", "z1", true),
                        windowRecord(3, 10, "org.alpha", "Alpha", "a2", true, true),
                        windowRecord(4, 30, std::nullopt, "Loose", "l1")});
    world.refresh();
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    auto rows = panel.liveList()->rows();
    ASSERT_EQ(rows.size(), 3u);
    QStringList ids;
    for (QWidget* row : rows)
        ids << QString::fromStdString(static_cast<TaskbarSettingsGroupRow*>(row)->group().id);
    EXPECT_EQ(ids, (QStringList{"org.pinned", "org.alpha", "pid-30"}));
    auto* pinned = static_cast<TaskbarSettingsGroupRow*>(rows[0]);
    EXPECT_EQ(labelTexts(pinned->header(), QStringLiteral("groupCountLine")), QStringList{"1 windows"});
    EXPECT_EQ(labelTexts(pinned->header(), QStringLiteral("rowMinimized")), QStringList{"Minimized"});
    auto* alpha = static_cast<TaskbarSettingsGroupRow*>(rows[1]);
    EXPECT_TRUE(labelTexts(alpha->header(), QStringLiteral("rowMinimized")).isEmpty()) << "not every window";
    EXPECT_EQ(labelTexts(alpha->header(), QStringLiteral("groupCount")), QStringList{"2"});
    const auto nested = alpha->findChildren<TaskbarSettingsWindowRow*>();
    ASSERT_EQ(nested.size(), 2u);
    EXPECT_EQ(labelTexts(*nested[0], QStringLiteral("rowFirstLine")), QStringList{"a1"}) << "title first";

    // The header clicks the frontmost window.
    QTest::mouseClick(&alpha->header(), Qt::LeftButton, {}, QPoint(5, 5));
    world.run();
    ASSERT_EQ(world.agent->clicks.size(), 1u);
    EXPECT_NE(world.agent->clicks[0].find("\"windowID\":3"), std::string::npos) << world.agent->clicks[0];

    switchTitled(panel, QStringLiteral("Group windows")).click();
    QCoreApplication::processEvents();
    rows = panel.liveList()->rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(labelTexts(*rows[0], QStringLiteral("rowFirstLine")), QStringList{"Alpha"}) << "application first";

    switchTitled(panel, QStringLiteral("Show labels")).click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(labelTexts(*panel.liveList()->rows()[0], QStringLiteral("rowFirstLine")).isEmpty());
}

// The list is published again with most windows as they were: their rows
// stay, a changed window's row is made anew, and the order follows the list.
TEST_F(WindowPanelsTest, TheLiveListKeepsTheRowsOfUnchangedWindows)
{
    world.configure([](VantrelConfig& c) {
        c.taskbar.groupWindows = false;
        c.taskbar.showLabels = true;
    });
    world.agentReports({windowRecord(1, 10, "org.alpha", "Alpha", "a1"), windowRecord(2, 20, "org.beta", "Beta", "b1"),
                        windowRecord(3, 30, "org.gamma", "Gamma", "c1")});
    world.refresh();
    TaskbarDockPanelView panel(*world.model, world.taskbar.get());
    const auto before = panel.liveList()->rows();
    ASSERT_EQ(before.size(), 3u);

    world.agentReports({windowRecord(3, 30, "org.gamma", "Gamma", "c1"), windowRecord(1, 10, "org.alpha", "Alpha", "a1"),
                        windowRecord(2, 20, "org.beta", "Beta", "b1 renamed")});
    world.refresh();
    QCoreApplication::processEvents();
    const auto after = panel.liveList()->rows();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[2]) << "moved, not made again";
    EXPECT_EQ(after[1], before[0]);
    EXPECT_NE(after[2], before[1]) << "its title changed";
    EXPECT_EQ(labelTexts(*after[2], QStringLiteral("rowFirstLine")), QStringList{"Beta"});
    EXPECT_EQ(static_cast<TaskbarSettingsWindowRow*>(after[2])->window().title, "b1 renamed");

    // A window that went takes its row along.
    QPointer<QWidget> gone = after[1];
    world.agentReports({windowRecord(3, 30, "org.gamma", "Gamma", "c1"), windowRecord(2, 20, "org.beta", "Beta", "b1 renamed")});
    world.refresh();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.liveList()->rows(), (std::vector<QWidget*>{after[0], after[2]}));
    EXPECT_TRUE(gone.isNull());
}

TEST_F(WindowPanelsTest, AGroupWithoutWindowsShowsZeroAndClicksNothing)
{
    TaskbarSettingsGroupRow row({*world.model, *world.taskbar}, app::TaskbarWindowGroup{"org.x", "org.x", "X", {}});
    EXPECT_EQ(labelTexts(row.header(), QStringLiteral("groupCount")), QStringList{"0"});
    EXPECT_EQ(labelTexts(row.header(), QStringLiteral("groupCountLine")), QStringList{"0 windows"});
    EXPECT_TRUE(labelTexts(row.header(), QStringLiteral("rowMinimized")).isEmpty());
    row.clickHeader();
    world.run();
    EXPECT_TRUE(world.agent->clicks.empty());
}

TEST_F(WindowPanelsTest, TheWindowMenuClosesAndPinsOrUnpinsOnlyWithABundle)
{
    auto entries = [](QMenu& menu) {
        QStringList texts;
        for (QAction* action : menu.actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        return texts;
    };
    TaskbarSettingsWindowRow loose({*world.model, *world.taskbar}, windowRecord(9, 90, std::nullopt, "Loose", "l"), false);
    std::unique_ptr<QMenu> menu(loose.makeContextMenu());
    EXPECT_EQ(entries(*menu), QStringList{"Close Window"});
    menu->actions()[0]->trigger();
    world.run();
    EXPECT_EQ(world.agent->closes.size(), 1u);

    TaskbarSettingsWindowRow app({*world.model, *world.taskbar}, windowRecord(8, 80, "org.app", "App", "t"), false);
    menu.reset(app.makeContextMenu());
    EXPECT_EQ(entries(*menu), (QStringList{"Close Window", "Pin App"}));
    menu->actions().back()->trigger();
    EXPECT_EQ(world.model->config.get().taskbar.pinned, std::vector<std::string>{"org.app"});

    world.configure([](VantrelConfig& c) {
        c.taskbar.pinned = {"org.app", "b"};
        c.taskbar.order = {"org.app"};
    });
    menu.reset(app.makeContextMenu());
    EXPECT_EQ(entries(*menu), (QStringList{"Close Window", "Unpin App"}));
    menu->actions().back()->trigger();
    EXPECT_EQ(world.model->config.get().taskbar.pinned, std::vector<std::string>{"b"});
    EXPECT_EQ(world.model->config.get().taskbar.order, std::vector<std::string>{"org.app"});
}

} // namespace
} // namespace tervalin::settings
