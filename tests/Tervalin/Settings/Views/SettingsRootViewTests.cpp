// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/Views/AgentHealthView.h"
#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/SettingsColors.h"
#include "Tervalin/Settings/Views/SettingsSidebar.h"
#include "Tervalin/Settings/Views/SidebarMasterToggle.h"
#include "Tervalin/Settings/Views/SidebarNavRow.h"

#include "VantrelDesign/LargeSwitch.h"
#include "VantrelDesign/VantrelWindowMark.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tervalin::settings {
namespace {

using app::SettingsSection;
using vantrel::core::VantrelAccent;
using vantrel::core::VantrelConfig;
using vantrel::design::VantrelStatus;

// Drives a settings window over a model made by AppWorld and checks how the tint, the page, the
// sidebar's rows, the search and the master card follow the state. A test changes the config, the
// selection or the permissions through the model, or clicks a widget, then lets the queued events
// run and reads the widgets. Each test gets its own world, model and window, and the window shows
// nothing until the test calls present.
class SettingsRootTest : public ::testing::Test {
protected:
    // Onboarding starts as completed, so a test that wants the wizard must switch it back itself.
    void SetUp() override
    {
        VantrelConfig config = model->config.get();
        config.onboarding.completed = true;
        model->updateConfig(config);
    }
    void TearDown() override { window.hide(); }

    // Selection, pause and permission changes made directly on the model need this call before the
    // widgets are read. The second pass takes up events posted too late for the first; neither
    // waits for a timer that is not yet due.
    void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    // Edits a copy of the current config, so fields the edit leaves alone keep their values, and
    // settles, so the caller can assert straight away.
    void change(const std::function<void(VantrelConfig&)>& edit)
    {
        VantrelConfig config = model->config.get();
        edit(config);
        model->updateConfig(config);
        settle();
    }

    // The titles of the rows the search leaves, in sidebar order; the tests compare whole lists,
    // so order counts.
    std::vector<std::string> listed()
    {
        std::vector<std::string> titles;
        for (SidebarNavRow* row : window.sidebar().rows())
            titles.push_back(row->text().toStdString());
        return titles;
    }

    // Null when the search has filtered the section out. The callers use the result unchecked, so
    // ask only for a section that is listed.
    SidebarNavRow* row(SettingsSection section)
    {
        for (SidebarNavRow* candidate : window.sidebar().rows()) {
            if (candidate->section() == section)
                return candidate;
        }
        return nullptr;
    }

    // Replaces the whole text in one step. QLineEdit::setText emits textChanged but not
    // textEdited, so the filter has to listen to the former.
    void type(const QString& text)
    {
        window.sidebar().searchField().setText(text);
        settle();
    }

    // The order of these members matters: the model is made from the world, and destruction runs
    // backwards, so the window goes first, then the model, then the world.
    app::testing::AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model = world.makeModel();
    app::SettingsWindow window{[](std::string_view, bool) {}};
};

TEST_F(SettingsRootTest, TheAccentTableTintsTheWindowAtOnceAlsoInsideTheWizard)
{
    // Counts the factory's calls, to show that changing the accent does not build the wizard
    // again.
    int wizards = 0;
    window.setWizardFactory([&](app::VantrelSettingsModel&) -> QWidget* {
        ++wizards;
        return new QLabel(QStringLiteral("wizard"));
    });
    window.present(*model);
    EXPECT_EQ(window.tint(), settingsColors().brandAccent);
    const std::vector<std::pair<VantrelAccent, QColor>> rows{{VantrelAccent::graphite, settingsColors().systemGray},
                                                             {VantrelAccent::green, settingsColors().success},
                                                             {VantrelAccent::amber, settingsColors().warning},
                                                             {VantrelAccent::vantrelBlue, settingsColors().brandAccent}};
    // The sections come first, then the wizard, with four accents each: eight tint checks, of
    // which the last four also read the wizard's palette.
    for (const bool completed : {true, false}) {
        change([&](VantrelConfig& config) { config.onboarding.completed = completed; });
        ASSERT_EQ(window.wizard() != nullptr, !completed);
        for (const auto& [accent, colour] : rows) {
            // The accent is copied by an init capture because a C++17 lambda cannot capture a
            // structured binding by name.
            change([&, chosen = accent](VantrelConfig& config) { config.appearance.accent = chosen; });
            EXPECT_EQ(window.tint(), colour) << static_cast<int>(accent);
            if (window.wizard()) {
                EXPECT_EQ(window.wizard()->palette().color(QPalette::Highlight), colour) << "inherited by the wizard";
            }
        }
    }
    // One call in all: none while onboarding was completed, one when it was reopened, and none for
    // the four accent changes after that.
    EXPECT_EQ(wizards, 1);
    // The sidebar's selection keeps the brand accent whatever the accent.
    change([](VantrelConfig& config) {
        config.onboarding.completed = true;
        config.appearance.accent = VantrelAccent::amber;
    });
    EXPECT_EQ(window.sidebar().rows().front()->isSelected(), true);
}

TEST_F(SettingsRootTest, TheWizardFillsTheWindowUntilOnboardingIsCompletedAndTheDashboardFollowsIt)
{
    // The fixture's window has no wizard factory, so unfinished onboarding alone must not hide the
    // sections.
    change([](VantrelConfig& config) { config.onboarding.completed = false; });
    window.present(*model);
    EXPECT_EQ(window.wizard(), nullptr) << "without a wizard the sections show, so nobody is shut out";
    EXPECT_TRUE(window.sidebar().isVisible());

    window.hide();
    // A second window with a factory, on the same model. As a local it is destroyed before the
    // fixture's model.
    app::SettingsWindow gated{[](std::string_view, bool) {}};
    gated.setWizardFactory([](app::VantrelSettingsModel&) -> QWidget* { return new QLabel(QStringLiteral("wizard")); });
    // A section other than the dashboard is selected beforehand, so the dashboard at the end can
    // only come from completing the wizard.
    model->selectedSection.set(SettingsSection::keyboard);
    gated.present(*model);
    ASSERT_NE(gated.wizard(), nullptr);
    EXPECT_TRUE(gated.wizard()->isVisible());
    EXPECT_FALSE(gated.sidebar().isVisible()) << "no sidebar beside the wizard";

    model->setOnboardingCompleted(true);
    settle();
    EXPECT_EQ(gated.wizard(), nullptr);
    EXPECT_TRUE(gated.sidebar().isVisible());
    EXPECT_NE(qobject_cast<app::AgentHealthView*>(gated.currentPage()), nullptr) << "the dashboard after the wizard";
    gated.hide();
}

TEST_F(SettingsRootTest, TheDetailIsMadeAfreshForEachSelectionAndNoSelectionIsTheDashboard)
{
    // An empty selection must still give a page and a marked row, both the dashboard's.
    model->selectedSection.set(std::nullopt);
    window.present(*model);
    settle();
    EXPECT_NE(qobject_cast<app::AgentHealthView*>(window.currentPage()), nullptr);
    EXPECT_TRUE(row(SettingsSection::dashboard)->isSelected());
    EXPECT_EQ(window.sidebar().width(), 236);
    window.resize(860, 560);
    settle();
    EXPECT_EQ(window.sidebar().width(), 236) << "at the window's minimum too";

    QTest::mouseClick(row(SettingsSection::finder), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->selectedSection.get(), SettingsSection::finder);
    EXPECT_TRUE(row(SettingsSection::finder)->isSelected());
    EXPECT_FALSE(row(SettingsSection::dashboard)->isSelected());
    // Kept only to compare addresses: the same pointer after the search means the page was not
    // rebuilt.
    QWidget* finderPage = window.currentPage();

    // The search hides the selected section but never changes the selection.
    type(QStringLiteral("alt tab"));
    // Read from the model, since the finder's row is no longer listed and row() would return null.
    EXPECT_EQ(model->selectedSection.get(), SettingsSection::finder);
    EXPECT_EQ(window.currentPage(), finderPage);
    // A click while searching selects and leaves the search as it is.
    QTest::mouseClick(row(SettingsSection::altTab), Qt::LeftButton);
    settle();
    EXPECT_EQ(model->selectedSection.get(), SettingsSection::altTab);
    EXPECT_EQ(window.sidebar().searchField().text(), "alt tab");
    EXPECT_EQ(listed(), std::vector<std::string>{"Alt-Tab"});
}

TEST_F(SettingsRootTest, TheSearchFieldFiltersTheRowsAndItsClearButtonBringsThemBack)
{
    window.present(*model);
    // isVisibleTo asks whether the button would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(window.sidebar().clearButton().isVisibleTo(&window));
    EXPECT_EQ(listed().size(), 13u);
    // The clear button goes by the raw text and the filter by its content: three spaces show the
    // button yet keep all 13 rows.
    type(QStringLiteral("   "));
    EXPECT_TRUE(window.sidebar().clearButton().isVisibleTo(&window)) << "spaces are text";
    EXPECT_EQ(listed().size(), 13u) << "but they match everything";
    // Neither title contains the word, so the search looks at more than the titles shown.
    type(QStringLiteral("clipboard"));
    EXPECT_EQ(listed(), (std::vector<std::string>{"Screenshots", "File Manager"}));
    // The hyphen makes the difference: "alt tab" finds the Alt-Tab row, while "alt-tab" finds
    // nothing, although the title is spelt that way. That makes it a handy query for the empty
    // state.
    type(QStringLiteral("alt-tab"));
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(window.sidebar().showsNoMatches());
    QTest::mouseClick(&window.sidebar().clearButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(window.sidebar().searchField().text(), "");
    EXPECT_EQ(listed().size(), 13u);
    EXPECT_FALSE(window.sidebar().showsNoMatches());
    EXPECT_FALSE(window.sidebar().clearButton().isVisibleTo(&window));
}

TEST_F(SettingsRootTest, TheRowsDotsFollowWindowsModeScreenshotsAndScreenRecording)
{
    // The two settings are set opposite ways, so the pointer's dot and the screenshots' dot show
    // which setting each one follows.
    change([](VantrelConfig& config) {
        config.windowsMode = false;
        config.screenshot.enabled = true;
    });
    window.present(*model);
    settle();
    EXPECT_FALSE(row(SettingsSection::dashboard)->status().has_value());
    EXPECT_FALSE(row(SettingsSection::about)->status().has_value());
    EXPECT_EQ(row(SettingsSection::pointer)->status(), VantrelStatus::off);
    EXPECT_EQ(row(SettingsSection::screenshots)->status(), VantrelStatus::active);
    EXPECT_EQ(row(SettingsSection::altTab)->status(), VantrelStatus::active);

    // Changing the snapshot is not enough; the refresh makes the model read it before the dots can
    // change.
    world.permissions->snapshot.screenRecording = vantrel::permissions::PermissionGrantStatus::missing;
    model->permissions().refresh();
    settle();
    EXPECT_EQ(row(SettingsSection::altTab)->status(), VantrelStatus::needsAttention);
    EXPECT_EQ(row(SettingsSection::permissions)->status(), VantrelStatus::needsAttention);
    change([](VantrelConfig& config) { config.windowsMode = true; });
    EXPECT_EQ(row(SettingsSection::pointer)->status(), VantrelStatus::active);
    // The missing permission outranks the mode: turning Windows Mode on moves the pointer to
    // active but leaves Alt-Tab asking for attention.
    EXPECT_EQ(row(SettingsSection::altTab)->status(), VantrelStatus::needsAttention);
}

TEST_F(SettingsRootTest, TheMasterCardShowsTheStateAndItsSwitchSetsWindowsMode)
{
    change([](VantrelConfig& config) {
        config.windowsMode = true;
        config.recommendedProfileApplied = true;
    });
    // Paused before the window is presented, so the card must read the state when first shown and
    // not only when it changes.
    model->runtimePaused.set(true);
    window.present(*model);
    settle();
    SidebarMasterToggle& card = window.sidebar().masterToggle();
    // Paused hides On and Off in the text, while the switch goes on showing Windows Mode itself.
    // So the click below turns the mode off and the text stays the same.
    EXPECT_EQ(card.stateText(), "Paused");
    EXPECT_TRUE(card.resumeButton().isVisibleTo(&window));
    EXPECT_TRUE(card.largeSwitch().isOn());

    QTest::mouseClick(&card.largeSwitch(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(model->config.get().windowsMode);
    EXPECT_TRUE(model->runtimePaused.get()) << "turning off does not resume";
    EXPECT_EQ(card.stateText(), "Paused");

    // Lifting the pause uncovers what the click had set: the text goes from Paused to Off with no
    // further config change.
    model->runtimePaused.set(false);
    settle();
    EXPECT_EQ(card.stateText(), "Off");
    EXPECT_FALSE(card.resumeButton().isVisibleTo(&window));
    EXPECT_EQ(card.largeSwitch().accessibleName(), "Windows Mode");
    EXPECT_EQ(card.largeSwitch().accessibleDescription(), "Off");
    QTest::mouseClick(&card.largeSwitch(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(model->config.get().windowsMode);
    EXPECT_EQ(card.stateText(), "On");
    EXPECT_EQ(card.largeSwitch().accessibleDescription(), "On");
}

// The end-to-end test clicks the switch and the search field at these
// places of the window's content.
TEST_F(SettingsRootTest, TheSidebarsFixedLayoutPutsTheSwitchAndTheSearchFieldInTheirPlaces)
{
    window.present(*model);
    settle();
    QWidget& largeSwitch = window.sidebar().masterToggle().largeSwitch();
    EXPECT_EQ(largeSwitch.size(), QSize(46, 28));
    // QRect::center rounds down for even sizes: a 46 by 28 switch gives (22, 13), so with its
    // corner at (166, 89) the result is (188, 102), while the geometric middle is (189, 103).
    EXPECT_EQ(largeSwitch.mapTo(&window, largeSwitch.rect().center()), QPoint(188, 102)) << "within a pixel of 189, 103";
    QWidget& search = window.sidebar().searchField();
    EXPECT_TRUE(QRect(search.mapTo(&window, QPoint(0, 0)), search.size()).contains(QPoint(110, 155)));
    // The brand header's mark is the product's one drawing, as the wizard's.
    const auto* mark = window.sidebar().findChild<vantrel::design::VantrelWindowMark*>();
    // Stops the test here, as the lines below dereference the mark.
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->markSize(), 22);
    EXPECT_EQ(mark->mapTo(&window, QPoint(0, 0)), QPoint(16, 44));
}

// Needs neither window nor model, so it stands outside the fixture. The caption text itself is
// turned into capitals, not just drawn so, while the header's title keeps its case.
TEST(PanelBlocks, TheGroupCaptionIsInCapitals)
{
    SettingsGroup group(QStringLiteral("Behaviour"));
    EXPECT_EQ(group.caption(), "BEHAVIOUR");
    PanelHeader header(QStringLiteral("About"), QStringLiteral("Build details"));
    // The label is found by its object name; if that is renamed, findChild returns null and this
    // line crashes instead of failing.
    EXPECT_EQ(header.findChild<QLabel*>(QStringLiteral("panelHeaderTitle"))->text(), "About");
}

} // namespace
} // namespace tervalin::settings
