// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/InputSettings/PermissionGuideTexts.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"
#include "Tervalin/InputSettings/Views/PermissionsPanelView.h"
#include "Tervalin/InputSettings/Views/PointerDeviceChooserView.h"
#include "Tervalin/InputSettings/Views/PointerPanelView.h"
#include "Tervalin/InputSettings/Views/PointerSettingsCards.h"
#include "Tervalin/InputSettings/Views/ScrollPreviewCard.h"

#include "Tervalin/App/Views/SettingsWindow.h"
#include "Tervalin/Settings/Views/SettingsSidebar.h"
#include "Tervalin/Settings/Views/SidebarNavRow.h"

#include "VantrelDesign/PermissionCard.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "tests/Tervalin/InputSettings/PointerDeviceRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace tervalin::input_settings {
namespace {

using app::testing::AppWorld;
using settings::PermissionGuideKind;
using vantrel::core::DeviceClass;
using vantrel::core::PointerDeviceRecord;

using testing::knownDevice;

// Works the pointer panel, the permissions panel, the permission guide and the settings window as
// widgets, against agents whose health each case can set. A case either operates a control and
// reads the model's configuration back, or changes the configuration or the agents and reads what
// the widgets show. The views share the fixture's model and scheduler through services(), so
// scheduled work waits until advance() moves that scheduler. Permissions reach the views through
// reportAccessibility(), which sets the agents' answers and then has the model probe them.
class InputSettingsViewTest : public ::testing::Test {
protected:
    InputSettingsViewTest() : model(world.makeModel()) {}

    PermissionGuideServices services() { return {*model, world.scheduler}; }
    // Scheduled callbacks run first and Qt's posted events after them, so an expectation that
    // follows sees both the model's change and what the widgets queued because of it.
    void advance(double seconds)
    {
        world.scheduler.advance(platform::seconds(seconds));
        QApplication::processEvents();
    }
    // One flag stands for every permission here: both agents get it for accessibility, and the
    // window agent gets it for screen recording as well. That is why a single call moves both
    // cards of the permissions panel.
    void reportAccessibility(bool granted)
    {
        // Probes still in flight (a guide's) end first.
        advance(1.5);
        world.agents.startBoth();
        world.agents.input->health.accessibilityPermission = granted;
        world.agents.window->health.accessibilityPermission = granted;
        world.agents.window->health.screenRecordingPermission = granted;
        // Setting the health fields only prepares the answers. The probes make the model ask for
        // them, and the short advance lets the replies arrive before the caller looks.
        model->probeAgentHealth("input-agent");
        model->probeAgentHealth("window-agent");
        advance(0.1);
    }

    // The order of these two members matters: the model is made from the world, so the world must
    // be constructed first and, as members are destroyed in reverse, outlive it.
    AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model;
};

TEST_F(InputSettingsViewTest, TheSlidersShowLevelsAndStoreTheTablesMultipliers)
{
    PointerPanelView panel(services());
    // The ten levels lie evenly between 0.25 and 4.0, a step of 3.75 / 9 or about 0.4167. A stored
    // 1.0 is therefore 1 + 0.75 / 0.4167 = 2.8, which shows as level 3.
    EXPECT_EQ(panel.cards().speedSlider().value(), 3) << "a stored 1.0 shows 3";
    // Each multiplier is 0.25 + (level - 1) * 0.4167, so level 8 gives 0.25 + 2.9167 = 3.1667.
    // Neighbouring rows differ in level because QSlider signals a change only when the value
    // really changes.
    const struct {
        int level;
        double stored;
    } rows[] = {{8, 3.1667}, {3, 1.0833}, {1, 0.25}, {10, 4.0}, {4, 1.5}};
    for (const auto& row : rows) {
        panel.cards().sensitivitySlider().setValue(row.level);
        // The table is rounded to four decimals, so the tolerance is half a unit of the last one:
        // 1.08333 passes as 1.0833.
        EXPECT_NEAR(model->config.get().pointer.defaults.mouse.sensitivity, row.stored, 0.00005) << row.level;
        // The stored multiplier must map back to the level it came from, or the slider would move
        // away from where the user put it.
        EXPECT_EQ(panel.cards().sensitivitySlider().value(), row.level);
    }
}

// Linux's driver turns the scroll direction of mice and trackpads and sets
// a trackpad's scroll speed; the rest is shown disabled, each with its line.
TEST_F(InputSettingsViewTest, WhatTheDriverCannotDoIsDisabledWithItsLineAndThePreviewShowsWhatApplies)
{
    PointerPanelView panel(services());
    PointerSettingsCards& cards = panel.cards();
    // The panel opens on the defaults for mice. Their badge names the direction alone, with no
    // level, because the speed does not apply to them here; the trackpad's badge below has both.
    EXPECT_EQ(panel.preview().badge(), "Windows");
    EXPECT_TRUE(cards.windowsDirection().isEnabled());
    EXPECT_TRUE(cards.windowsDirection().isChecked());
    EXPECT_FALSE(cards.speedSlider().isEnabled());
    // The notes are asked with isHidden() because the panel is never shown in this case:
    // isVisible() would be false for all of them, whatever the cards decided.
    EXPECT_FALSE(cards.speedNote().isHidden());
    EXPECT_EQ(cards.speedNote().text(), "Not on Linux: the X server's libinput driver has no speed setting for wheels.");
    EXPECT_FALSE(cards.steppedWheel().isEnabled());
    EXPECT_FALSE(cards.wheelNote().isHidden());
    EXPECT_EQ(cards.wheelNote().text(), "Not on Linux: the X server's libinput driver has no stepped or smooth setting.");
    EXPECT_TRUE(cards.directionNote().isHidden()) << "a mouse turns both directions anyway";
    // click() on a disabled button does nothing in Qt, so the stored stepped setting has to
    // survive it.
    cards.smoothWheel().click();
    EXPECT_TRUE(model->config.get().pointer.defaults.mouse.steppedScrolling) << "not live";

    // The chip is found by its title instead of a position, so this case does not depend on the
    // order of the chips.
    const auto chips = panel.chooser().chipButtons();
    const auto pads = std::find_if(chips.begin(), chips.end(), [](PointerDeviceChipButton* chip) {
        return chip->findChild<QLabel*>("pointerDeviceChipTitle")->text() == "All trackpads";
    });
    ASSERT_NE(pads, chips.end());
    (*pads)->click();
    EXPECT_EQ(panel.preview().badge(), "Natural - 3");
    EXPECT_TRUE(cards.speedSlider().isEnabled());
    EXPECT_TRUE(cards.speedNote().isHidden());
    EXPECT_FALSE(cards.steppedWheel().isEnabled());
    // Level 4 is stored as 0.25 + 3 * 0.4167 = 1.5, this time in the trackpad's defaults, and the
    // badge has to follow from 3 to 4.
    cards.speedSlider().setValue(4);
    EXPECT_NEAR(model->config.get().pointer.defaults.trackpad.scrollSpeed, 1.5, 0.00005);
    EXPECT_EQ(panel.preview().badge(), "Natural - 4");

    cards.windowsDirection().click();
    EXPECT_EQ(model->config.get().pointer.defaults.trackpad.scrollDirection, vantrel::core::ScrollDirection::windows);
    EXPECT_EQ(panel.preview().badge(), "Windows - 4");
    // For the mouse this note was hidden. It appears for the trackpad once its direction is
    // turned, since there the sideways direction cannot be kept apart.
    EXPECT_FALSE(cards.directionNote().isHidden());
    EXPECT_EQ(cards.directionNote().text(),
              "Side-to-side scrolling turns too: libinput reverses both directions together.");
}

TEST_F(InputSettingsViewTest, ChipsComeInOrderWithTheirSubtitlesAndChoosingOneEditsThatDevice)
{
    auto config = model->config.get();
    // The records are given out of order on purpose. The chooser must put mice before trackpads,
    // each class followed by its default chip, and compare numbers by value: Mouse 2 comes before
    // Mouse 10, although plain text order would reverse them.
    config.pointer.knownDevices = {knownDevice("pad", "Touchpad", DeviceClass::trackpad),
                                   knownDevice("m10", "Mouse 10", DeviceClass::mouse, "USB"),
                                   knownDevice("m2", "Mouse 2", DeviceClass::mouse, "bluetooth")};
    model->updateConfig(config);
    PointerPanelView panel(services());

    // The subtitle takes the record's transport with only its first letter raised, so "USB" reads
    // "Usb mouse" and "bluetooth" reads "Bluetooth mouse". The trackpad was given no transport and
    // reads "Internal".
    const std::vector<std::pair<QString, QString>> expected{{"Mouse 2", "Bluetooth mouse"},
                                                            {"Mouse 10", "Usb mouse"},
                                                            {"All mice", "Default for mice"},
                                                            {"Touchpad", "Internal"},
                                                            {"All trackpads", "Default"}};
    const auto chips = panel.chooser().chipButtons();
    ASSERT_EQ(chips.size(), expected.size());
    for (std::size_t index = 0; index < chips.size(); ++index) {
        EXPECT_EQ(chips[index]->findChild<QLabel*>("pointerDeviceChipTitle")->text(), expected[index].first);
        EXPECT_EQ(chips[index]->findChild<QLabel*>("pointerDeviceChipSubtitle")->text(), expected[index].second);
        EXPECT_EQ(chips[index]->isSelectedChip(), index == 2) << "All mice at first";
    }
    EXPECT_EQ(panel.caption().text(), "Editing All mice - default for every mouse.");

    chips[0]->click();
    EXPECT_EQ(panel.caption().text(), "Editing Mouse 2 - each device keeps its own settings.");
    // setValue() is a direct call that a disabled slider accepts too, so the level reaches the
    // model whether or not the driver lets a user drag it for a mouse.
    panel.cards().speedSlider().setValue(8);
    // The first edit creates the entry, keyed by the device's stable ID and not by its title.
    ASSERT_TRUE(model->config.get().pointer.perDevice.contains("m2"));
    EXPECT_NEAR(model->config.get().pointer.perDevice.at("m2").scrollSpeed, 3.1667, 0.00005);
    // The chips are fetched again after the change, so the check does not rely on the earlier
    // buttons having outlived the update.
    EXPECT_TRUE(panel.chooser().chipButtons()[0]->isSelectedChip());

    // The device goes away: the mouse texts and defaults again.
    config = model->config.get();
    // The configuration was read again just before this, because the first copy predates the entry
    // for m2 and writing it back would lose that entry.
    std::erase_if(config.pointer.knownDevices,
                  [](const PointerDeviceRecord& known) { return known.signature.stableID == "m2"; });
    model->updateConfig(config);
    EXPECT_EQ(panel.caption().text(), "Editing All mice - default for every mouse.");
    // Only the editing falls back to the mouse defaults. No chip is marked as selected, not even
    // the one for all mice.
    for (PointerDeviceChipButton* chip : panel.chooser().chipButtons())
        EXPECT_FALSE(chip->isSelectedChip());
}

TEST_F(InputSettingsViewTest, TheTakeoverSwitchDimsEverythingButItself)
{
    PointerPanelView panel(services());
    panel.takeoverSwitch().click();
    EXPECT_FALSE(model->config.get().pointer.enabled);
    EXPECT_FALSE(panel.takeoverGroup().isEnabled());
    // The cast is unchecked, so the group has to carry an opacity effect and no other kind. Qt's
    // disabling and this dimming are separate, and both are expected.
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(panel.takeoverGroup().graphicsEffect())->opacity(), 0.4);
    // Disabling a widget disables its children too, so the switch has to stay outside the group,
    // or nobody could turn the takeover on again.
    EXPECT_TRUE(panel.takeoverSwitch().isEnabled());
    panel.takeoverSwitch().click();
    EXPECT_TRUE(model->config.get().pointer.enabled);
    EXPECT_TRUE(panel.takeoverGroup().isEnabled());
}

TEST_F(InputSettingsViewTest, TheWarningCardShowsWhileAccessibilityIsMissingAndLeadsOn)
{
    // The panel needs a shown parent because isVisible() is true only when every ancestor is
    // shown. The window also owns the panel and deletes it at the end of the case.
    QWidget window;
    auto* panel = new PointerPanelView(services(), &window);
    window.show();
    // No agent has reported yet, and an unknown permission counts as missing for this card.
    EXPECT_TRUE(panel->warningCard().isVisible());

    panel->warningCard().findChild<QPushButton*>("warningExplainButton")->click();
    // Explaining only selects another section in the model, so the panel and its card are still
    // there for the next click.
    EXPECT_EQ(model->selectedSection.get(), app::SettingsSection::permissions);
    EXPECT_EQ(panel->warningCard().findChildren<QPushButton*>().size(), 2u) << "no settings to open on X11";

    panel->warningCard().findChild<QPushButton*>("warningCheckButton")->click();
    EXPECT_EQ(panel->permissionGuide(), PermissionGuideKind::accessibility);
    auto* sheet = window.findChild<PermissionGuideSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->controller().kind(), PermissionGuideKind::accessibility);
    sheet->closeButton().click();
    // The end of the guide is read after the pending events have run, once the panel has had the
    // chance to clear its guide.
    QApplication::processEvents();
    EXPECT_EQ(panel->permissionGuide(), std::nullopt);

    reportAccessibility(true);
    EXPECT_FALSE(panel->warningCard().isVisible()) << "gone once the agents report it";
}

// The cards say what the session offers as the helpers report it: not
// checked before they answer, on or missing after, with a button only while
// there is something to do.
TEST_F(InputSettingsViewTest, ThePermissionsPanelHasTwoCardsThatFollowTheAgents)
{
    using vantrel::design::PermissionCardState;
    QWidget window;
    auto* panel = new PermissionsPanelView(services(), &window);
    window.show();
    // Both helpers look the child up by object name on each call, so they give the card's present
    // button and text. They use the result unchecked, which means the children must exist in every
    // state.
    const auto button = [](const vantrel::design::PermissionCard& card) {
        return card.findChild<QPushButton*>("permissionCardAction");
    };
    const auto message = [](const vantrel::design::PermissionCard& card) {
        return card.findChild<QLabel*>("permissionCardMessage")->text();
    };
    EXPECT_EQ(window.findChildren<vantrel::design::PermissionCard*>().size(), 2);
    EXPECT_EQ(panel->accessibilityCard().findChild<QLabel*>("permissionCardTitle")->text(), "Input and window control");
    EXPECT_EQ(panel->screenRecordingCard().findChild<QLabel*>("permissionCardTitle")->text(), "Screen capture");
    // Nothing has been probed, so the card claims neither a granted nor a missing permission.
    EXPECT_EQ(panel->accessibilityCard().state(), PermissionCardState::unchecked);
    EXPECT_EQ(button(panel->accessibilityCard())->text(), "Check Now");
    EXPECT_TRUE(message(panel->accessibilityCard()).endsWith("The helpers check for both when they start."));
    button(panel->accessibilityCard())->click();
    EXPECT_EQ(panel->permissionGuide(), PermissionGuideKind::accessibility);
    // reject() closes the sheet as a dismissed dialog. The events then run before the next guide
    // is opened, so that findChild() is not asked while the old one is still closing.
    window.findChild<PermissionGuideSheet*>()->reject();
    QApplication::processEvents();

    reportAccessibility(false);
    EXPECT_EQ(panel->accessibilityCard().state(), PermissionCardState::needed);
    EXPECT_EQ(button(panel->accessibilityCard())->text(), "What to Check");
    EXPECT_TRUE(message(panel->accessibilityCard()).endsWith("log in to an X11 session with Xorg."));
    // The window agent reported both permissions as missing in the same call, so this card changes
    // together with the other.
    EXPECT_EQ(panel->screenRecordingCard().state(), PermissionCardState::needed);
    button(panel->screenRecordingCard())->click();
    EXPECT_EQ(panel->permissionGuide(), PermissionGuideKind::screenRecording);
    window.findChild<PermissionGuideSheet*>()->reject();
    QApplication::processEvents();

    reportAccessibility(true);
    EXPECT_EQ(panel->accessibilityCard().state(), PermissionCardState::granted);
    EXPECT_EQ(panel->screenRecordingCard().state(), PermissionCardState::granted);
    // The button is hidden, not removed: the lookup still has to find it.
    EXPECT_FALSE(button(panel->accessibilityCard())->isVisible());
    EXPECT_TRUE(message(panel->accessibilityCard()).endsWith("there is nothing to grant."));
    // One line names both cards, and it is written once although two agents were probed.
    EXPECT_EQ(world.logLines("Permissions panel shows Input and window control On, Screen capture On").size(), 1u);
}

TEST_F(InputSettingsViewTest, TheGuideShowsItsPhaseTextsAndAnswersReturnAndEscape)
{
    // With both agents booted out, no helper is there to answer, so the guide opens in the phase
    // before any request.
    world.agents.launch.bootout("com.caldremon.tervalin.input-agent");
    world.agents.launch.bootout("com.caldremon.tervalin.window-agent");
    QWidget window;
    window.show();
    int closed = 0;
    PermissionGuideSheet* sheet =
        presentPermissionGuide(window, PermissionGuideKind::accessibility, services(), [&] { ++closed; });
    advance(0.1);
    EXPECT_EQ(sheet->findChild<QLabel*>("guideTitle")->text(), "Input and window control");
    EXPECT_EQ(sheet->primaryButton().text(), "Check Now");
    EXPECT_EQ(sheet->findChildren<QPushButton*>().size(), 2u) << "Check Now and Not now: no settings to open";
    // Comparing with statusText() ties the check to the phase and leaves the wording free to
    // change in one place.
    EXPECT_EQ(sheet->statusLabel().text().toStdString(), statusText(PermissionGuideKind::accessibility,
                                                                     PermissionGuidePhase::notRequested));
    EXPECT_EQ(sheet->closeButton().text(), "Not now");
    EXPECT_FALSE(sheet->manualSteps().isVisible());
    sheet->manualStepsToggle().click();
    EXPECT_TRUE(sheet->manualSteps().isVisible());
    EXPECT_EQ(sheet->manualSteps().findChildren<QLabel*>("manualStepText").size(), 3);

    // Return has to act as the primary button does. The request is recorded at once, while the
    // helpers need scheduler time to start, so the starting phase can be seen in between.
    QTest::keyClick(sheet, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(sheet->controller().state().didRequest);
    EXPECT_EQ(sheet->primaryButton().text(), "Check Again");
    EXPECT_EQ(sheet->statusLabel().text().toStdString(), statusText(PermissionGuideKind::accessibility,
                                                                     PermissionGuidePhase::startingHelper));
    // The request registers and starts the helpers, which then answer.
    advance(1.1);
    // The helpers now answer, but without the permission, so the guide waits for approval and does
    // not finish.
    EXPECT_EQ(sheet->statusLabel().text().toStdString(), statusText(PermissionGuideKind::accessibility,
                                                                     PermissionGuidePhase::waitingForApproval));

    QTest::keyClick(sheet, Qt::Key_Escape);
    QApplication::processEvents();
    // The callback must run exactly once for a closed guide.
    EXPECT_EQ(closed, 1);
}

// Where the end-to-end tests click the sidebar rows of the settings window.
TEST_F(InputSettingsViewTest, TheSidebarRowsOfThePanelsAreWhereTheEndToEndTestsClick)
{
    // The onboarding is marked as done before the window is presented, so that the rows are
    // measured in a window that has nothing left to introduce.
    auto config = model->config.get();
    config.onboarding.completed = true;
    model->updateConfig(config);
    app::SettingsWindow window([](std::string_view, bool) {});
    window.present(*model);
    QApplication::processEvents();
    std::map<app::SettingsSection, QPoint> centres;
    // Each centre is converted from the row's own coordinates to the window's, the system in which
    // the expected points are given. A change of the layout that moves these points has to be
    // carried over to the end-to-end tests.
    for (settings::SidebarNavRow* row : window.sidebar().rows())
        centres[row->section()] = row->mapTo(&window, row->rect().center());
    EXPECT_EQ(centres.at(app::SettingsSection::pointer), QPoint(117, 228));
    EXPECT_EQ(centres.at(app::SettingsSection::permissions), QPoint(117, 548));

    // And the Pointer section's parts, with the one mouse Xvfb has and
    // Accessibility granted, as on the test's session.
    config = model->config.get();
    // The state is part of the measurement: a device adds chips and a missing permission shows the
    // warning card, so either could move the controls.
    config.pointer.knownDevices = {knownDevice("xvfb", "Xvfb mouse", DeviceClass::mouse)};
    model->updateConfig(config);
    reportAccessibility(true);
    // The factory is in place before the section is selected, so that selecting it can build the
    // real panel.
    window.setPageFactory(app::SettingsSection::pointer,
                          [this](app::VantrelSettingsModel& shown) -> QWidget* {
                              return new PointerPanelView({shown, world.scheduler});
                          });
    model->selectedSection.set(app::SettingsSection::pointer);
    QApplication::processEvents();
    auto* panel = qobject_cast<PointerPanelView*>(window.currentPage());
    ASSERT_NE(panel, nullptr);
    // Handling one layout request can post another for a nested widget, so a single pass may leave
    // positions unfinished. Several passes let them settle before the switch is measured.
    for (int pass = 0; pass < 5; ++pass)
        QApplication::processEvents();
    vantrel::design::ToggleSwitch& takeover = panel->takeoverSwitch();
    EXPECT_EQ(takeover.mapTo(&window, takeover.rect().center()), QPoint(991, 168));
    window.hide();
}

} // namespace
} // namespace tervalin::input_settings
