// SPDX-License-Identifier: GPL-3.0-or-later
// Every page of the settings window and of the first-run wizard, at the
// window's default size and at the smallest it can be made, in each state
// whose texts differ, under the application's own style: every text is whole
// and no page scrolls sideways.
#include "LayoutFaults.h"

#include "tests/Tervalin/InputSettings/Views/KeyboardViewWorld.h"
#include "tests/Tervalin/Settings/Views/MemoryHistorySettings.h"
#include "tests/Tervalin/Settings/Views/MemoryLauncherApps.h"
#include "tests/Tervalin/Taskbar/Support/TaskbarWorld.h"

#include "Tervalin/App/StoredClipboardHistory.h"
#include "Tervalin/App/Views/AboutPanelPage.h"
#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/InputSettings/Views/KeyboardPanelView.h"
#include "Tervalin/InputSettings/Views/PermissionsPanelView.h"
#include "Tervalin/InputSettings/Views/PointerPanelView.h"
#include "Tervalin/Onboarding/Views/DashboardView.h"
#include "Tervalin/Onboarding/Views/OnboardingWizardView.h"
#include "Tervalin/Onboarding/WizardPages.h"
#include "Tervalin/Settings/AboutTexts.h"
#include "Tervalin/Settings/TervalinLegal.h"
#include "Tervalin/Settings/Views/AltTabPanelView.h"
#include "Tervalin/Settings/Views/AppearancePanelView.h"
#include "Tervalin/Settings/Views/FinderPanelView.h"
#include "Tervalin/Settings/Views/LauncherPanelView.h"
#include "Tervalin/Settings/Views/ScreenshotsPanelView.h"
#include "Tervalin/Settings/Views/SettingsSidebar.h"
#include "Tervalin/Settings/Views/SidebarNavRow.h"
#include "Tervalin/Settings/Views/TaskbarDockPanelView.h"
#include "Tervalin/Settings/Views/WindowsPanelView.h"
#include "Tervalin/Taskbar/Tray/Views/TrayPanelView.h"

#include "Platform/Desktop/sim/SimDesktopSessionCheck.h"
#include "Platform/UI/sim/SimKeyDownMonitors.h"
#include "VantrelCore/Runtime/BuildVersion.h"
#include "VantrelDesign/VantrelToggleStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace tervalin::app {
namespace {

using testing::TaskbarWorld;
using vantrel::core::VantrelConfig;

// What the dashboard and the wizard say of the helpers.
enum class Agents { notAnswering, connected, limited };

// The first half of the test's parameter. `windowsMode` goes into the configuration before the
// window is presented, and `agents` is applied by setAgents() once it is open.
struct LayoutState {
    // Joined with the name of the size to make the test's name, so it has to be unique and usable
    // within an identifier.
    const char* name;
    bool windowsMode;
    Agents agents;

    friend void PrintTo(const LayoutState& state, std::ostream* out) { *out << state.name; }
};

// The size the window is shown at.
struct WindowSize {
    const char* name;
    QSize size;

    friend void PrintTo(const WindowSize& shown, std::ostream* out) { *out << shown.name; }
};

// Both sizes come from the window's own constants, so the tests follow when those change. The
// default size is also what each test expects the window to open at.
const WindowSize defaultSize{"DefaultSize", {SettingsWindow::defaultWidth, SettingsWindow::defaultHeight}};
const WindowSize minimumSize{"MinimumSize", {SettingsWindow::minimumWidth, SettingsWindow::minimumHeight}};

// Starts every fault on a line of its own, below the name of the page that expectWhole() puts
// first.
std::string listed(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

// Each test gets its own simulated world and its own settings window. The constructor fills the
// world and registers the pages; the test then sets the configuration, presents the window, sets
// the helpers' state, gives the window its size and checks page after page. That order matters,
// since the configuration decides what the window opens with.
class SettingsLayoutTest : public ::testing::TestWithParam<std::tuple<LayoutState, WindowSize>> {
protected:
    // Check boxes and the rest measured as users see them.
    static void SetUpTestSuite() { vantrel::design::installApplicationStyle(); }

    // GetParam() is valid only while a parameterized test exists, so these two are not for use in
    // SetUpTestSuite().
    static const LayoutState& state() { return std::get<0>(GetParam()); }
    static QSize shownSize() { return std::get<1>(GetParam()).size; }

    SettingsLayoutTest()
    {
        // The body of the constructor runs after all members are made, also those declared at the
        // end of the class, so the world, its model and the window can be used here.
        std::vector<LauncherAppRecord> catalogue;
        for (const char* name : {"Files", "Text Editor", "Terminal", "Web Browser"}) {
            // "Files" becomes the id "Files.desktop" and the path
            // "/usr/share/applications/Files.desktop". The pinned and recent lists below name
            // applications by these ids, so both have to change together.
            const std::string id = std::string(name) + ".desktop";
            catalogue.push_back({id, name, std::nullopt, "/usr/share/applications/" + id});
        }
        world.model->launcherApps.set(catalogue);
        // A suggested exception and one of the user's own on the Keyboard page.
        world.applications.install("org.gnome.Terminal", "GNOME Terminal");
        world.configure([](VantrelConfig& config) {
            config.launcher.pinned = {"Files.desktop", "Web Browser.desktop"};
            config.launcher.recent = {"Terminal.desktop"};
            config.keyboard.appProfiles["org.example.Editor"] = {vantrel::core::AppKeyboardPolicy::windows, {}};
        });
        // Registers the factories before any test presents the window, which asks them for its
        // pages.
        addPages();
    }
    // Hides the window while everything its pages refer to is still alive; the members are
    // destroyed only after this body.
    ~SettingsLayoutTest() override { window.hide(); }

    // The pages as the application makes them, on the simulated desktop.
    void addPages()
    {
        // The factories capture the fixture and hand its members to the pages by reference or
        // pointer. This holds because the window is declared last and so destroyed before them.
        // The callbacks with empty bodies cut the pages off from effects a layout test has no use
        // for.
        window.setPageFactory(SettingsSection::tray, [this](VantrelSettingsModel& model) -> QWidget* {
            return new TrayPanelView(
                TrayPanelFeatures{model, *world.app.defaults, [](bool) {}, [](bool) {}, clipboardHistory, monitors});
        });
        window.setPageFactory(SettingsSection::keyboard, [this](VantrelSettingsModel& model) -> QWidget* {
            return new input_settings::KeyboardPanelView(input_settings::KeyboardPanelEnvironment{
                model, monitors, chooser, world.applications, world.app.scheduler.mainQueue()});
        });
        window.setPageFactory(SettingsSection::altTab, [](VantrelSettingsModel& model) -> QWidget* {
            return new settings::AltTabPanelView(model);
        });
        window.setPageFactory(SettingsSection::windows, [this](VantrelSettingsModel& model) -> QWidget* {
            return new settings::WindowsPanelView(model, world.taskbar.get());
        });
        window.setPageFactory(SettingsSection::taskbarDock, [this](VantrelSettingsModel& model) -> QWidget* {
            return new settings::TaskbarDockPanelView(model, world.taskbar.get());
        });
        window.setPageFactory(SettingsSection::pointer, [this](VantrelSettingsModel& model) -> QWidget* {
            return new input_settings::PointerPanelView({model, world.app.scheduler});
        });
        window.setPageFactory(SettingsSection::permissions, [this](VantrelSettingsModel& model) -> QWidget* {
            return new input_settings::PermissionsPanelView({model, world.app.scheduler});
        });
        window.setPageFactory(SettingsSection::about, [this](VantrelSettingsModel& model) -> QWidget* {
            return makeAboutPanelPage(model, world.app.backends(), [](const std::string&) {});
        });
        window.setWizardFactory([this](VantrelSettingsModel& model) -> QWidget* {
            // The clock given to the wizard always answers the same default time, so no text can
            // vary with the day the test runs.
            return new onboarding::OnboardingWizardView(onboarding::OnboardingEnvironment{
                {model, world.app.scheduler}, *world.app.defaults, [] { return platform::WallTime{}; },
                {world.app.dataFolder(), *world.app.files, [](const std::string&) {}}});
        });
        window.setPageFactory(SettingsSection::dashboard, [this](VantrelSettingsModel& model) -> QWidget* {
            // The version text is made from the running build, so its length, and the room it
            // needs, can differ between builds.
            return new onboarding::DashboardView(onboarding::DashboardEnvironment{
                {model, world.app.scheduler}, session,
                [] { return settings::appVersionDisplayText(vantrel::core::BuildVersion::current()); }});
        });
        window.setPageFactory(SettingsSection::screenshots, [this](VantrelSettingsModel& model) -> QWidget* {
            return new settings::ScreenshotsPanelView({model, monitors, history});
        });
        window.setPageFactory(SettingsSection::finder, [](VantrelSettingsModel& model) -> QWidget* {
            return new settings::FinderPanelView(model);
        });
        window.setPageFactory(SettingsSection::appearance, [](VantrelSettingsModel& model) -> QWidget* {
            return new settings::AppearancePanelView(model);
        });
        window.setPageFactory(SettingsSection::launcher, [this](VantrelSettingsModel& model) -> QWidget* {
            return new settings::LauncherPanelView({model, monitors, launcherApps, {}, [](bool) {}});
        });
    }

    // Changes the configuration and lets the change take effect, so a caller can go on with the
    // model up to date.
    void change(const std::function<void(VantrelConfig&)>& edit)
    {
        world.configure(edit);
        settle();
    }

    // The model's and the pages' queued work, then Qt's layouts.
    void settle()
    {
        // The two queues can feed each other: work run by the world may ask Qt for a new layout,
        // and a Qt event may queue more work in the world. Three rounds, which advance the world
        // by 0.6 in all, let such a chain run out before anything is measured.
        for (int round = 0; round < 3; ++round) {
            world.advance(0.2);
            QApplication::processEvents();
        }
    }

    // The helpers as the state has them, told to the model by a probe.
    void setAgents(Agents agents)
    {
        // With `notAnswering` the helpers are never started, so the probes below find none.
        // `connected` starts both with every permission set here granted, and `limited` starts
        // both with the same permissions refused: they answer, but cannot do their work.
        if (agents != Agents::notAnswering) {
            const bool whole = agents == Agents::connected;
            world.app.agents.input->health.accessibilityPermission = whole;
            world.app.agents.window->health.accessibilityPermission = whole;
            world.app.agents.window->health.screenRecordingPermission = whole;
            // Started after the permissions are set, so that their first answer already carries
            // them.
            world.app.agents.startBoth();
        }
        // Probed in every state, also when nothing was started, as the model has to learn that a
        // helper is missing too.
        world.model->probeAgentHealth("input-agent");
        world.model->probeAgentHealth("window-agent");
        settle();
    }

    // The window as the user made it: a size the window manager gives.
    void resizeAsTheUserDoes()
    {
        // A widget does not become smaller than its minimum, so a page that demands more room
        // would leave the window larger than asked. The assertion below catches that; otherwise
        // the texts would be checked at a size that is not the one named.
        window.resize(shownSize());
        settle();
        ASSERT_EQ(window.size(), shownSize());
    }

    // Uses EXPECT and not ASSERT, so that a fault on one page does not keep the later pages from
    // being checked and one run lists them all.
    void expectWhole(const std::string& page)
    {
        const std::vector<std::string> faults = testing::layoutFaults(window);
        EXPECT_TRUE(faults.empty()) << page << ":" << listed(faults);
    }

    // Declared first because the members below are built from it: they take its defaults and its
    // model, so moving them above it would use it before it is made.
    TaskbarWorld world{[](testing::AppWorld& app) { return app.agents.window; }};
    StoredClipboardHistory clipboardHistory{*world.app.defaults, [this](bool enabled, const HotKeyCombo& hotKey) {
                                                world.model->applyClipboardSettings(enabled, hotKey);
                                            }};
    platform::SimKeyDownMonitors monitors;
    input_settings::testing::ScriptedChooser chooser;
    settings::testing::MemoryHistorySettings history;
    settings::testing::MemoryLauncherApps launcherApps{*world.model};
    const std::shared_ptr<platform::SimDesktopSessionCheck> session =
        std::make_shared<platform::SimDesktopSessionCheck>();
    // Stays the last member: members are destroyed in reverse order, so the window and its pages
    // go before the monitors, histories and models they refer to.
    SettingsWindow window{[](std::string_view, bool) {}};
};

TEST_P(SettingsLayoutTest, EveryWizardPageShowsItsTextsWhole)
{
    // Has to come before present(): with onboarding not completed the window opens with the
    // wizard, which this test needs.
    change([](VantrelConfig& config) {
        config.windowsMode = state().windowsMode;
        config.onboarding.completed = false;
    });
    window.present(*world.model);
    setAgents(state().agents);
    // Checked for every parameter, also for the smallest size, as the window opens at its default
    // size before the test resizes it.
    ASSERT_EQ(window.size(), defaultSize.size);
    // An ASSERT inside a helper function only leaves that function. This wrapper ends the test as
    // well when the size could not be set.
    ASSERT_NO_FATAL_FAILURE(resizeAsTheUserDoes());
    // Gives null both when the window shows no wizard and when the wizard is of another type, so
    // the assertion after it covers the two.
    auto* wizard = qobject_cast<onboarding::OnboardingWizardView*>(window.wizard());
    ASSERT_NE(wizard, nullptr);
    // Ticked before the walk starts, so that an unaccepted licence cannot hold it up.
    wizard->legalCheckbox().setChecked(true);
    for (int page = 0; page < onboarding::wizardPageCount; ++page) {
        // Confirms that the last click moved the wizard on by exactly one page. Without it a
        // wizard that stays where it is would have the same page checked again and again, and the
        // test would pass.
        ASSERT_EQ(wizard->page(), page);
        settle();
        expectWhole("wizard page " + std::to_string(page + 1));
        // The button is not pressed on the last page, as no page follows that could be checked.
        if (page + 1 < onboarding::wizardPageCount)
            wizard->primaryButton().click();
    }
}

TEST_P(SettingsLayoutTest, EverySectionOfTheSidebarShowsItsTextsWholeWithoutScrollingSideways)
{
    // With onboarding completed, the window opens with its sidebar and sections instead of the
    // wizard.
    change([](VantrelConfig& config) {
        config.windowsMode = state().windowsMode;
        config.onboarding.completed = true;
    });
    // As after the wizard: the About page shows when the licence was seen.
    settings::legal::recordAcceptance(*world.app.defaults, platform::WallTime{});
    // Set before present(), so that every run opens on the same section.
    world.model->selectedSection.set(SettingsSection::dashboard);
    window.present(*world.model);
    setAgents(state().agents);
    ASSERT_EQ(window.size(), defaultSize.size);
    ASSERT_NO_FATAL_FAILURE(resizeAsTheUserDoes());
    // Taken from the sidebar itself, so the walk covers the sections a user can reach and not a
    // list kept here.
    const std::vector<settings::SidebarNavRow*> rows = window.sidebar().rows();
    // Matches the 13 section factories registered in addPages(). It keeps the loop from passing
    // over an empty or shortened list; a new section needs a factory there and a new number here.
    ASSERT_EQ(rows.size(), 13u);
    for (settings::SidebarNavRow* row : rows) {
        // Selects the section through the model, without a click on the row; the window shows the
        // page in answer, which is why the queues are settled before it is checked.
        world.model->selectedSection.set(row->section());
        settle();
        expectWhole(row->text().toStdString());
    }
}

// Five states at two sizes make ten runs of each of the two tests, twenty in all. A new state
// therefore adds four runs.
INSTANTIATE_TEST_SUITE_P(
    States, SettingsLayoutTest,
    ::testing::Combine(::testing::Values(LayoutState{"WindowsModeOffHelpersNotAnswering", false, Agents::notAnswering},
                                         LayoutState{"WindowsModeOffHelpersConnected", false, Agents::connected},
                                         LayoutState{"WindowsModeOnHelpersConnected", true, Agents::connected},
                                         LayoutState{"WindowsModeOnHelpersLimited", true, Agents::limited},
                                         LayoutState{"WindowsModeOnHelpersNotAnswering", true, Agents::notAnswering}),
                       ::testing::Values(defaultSize, minimumSize)),
    [](const ::testing::TestParamInfo<std::tuple<LayoutState, WindowSize>>& shown) {
        // Gives names such as "WindowsModeOnHelpersLimitedMinimumSize", so a failing run tells
        // both its state and its size.
        return std::string(std::get<0>(shown.param).name) + std::get<1>(shown.param).name;
    });

} // namespace
} // namespace tervalin::app
