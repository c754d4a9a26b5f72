// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "VantrelCore/Config/ConfigCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tervalin::app {
namespace {

using testing::AppWorld;
using vantrel::core::AppKeyboardPolicy;
using vantrel::core::AppKeyboardProfile;
using vantrel::core::DeviceClass;
using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardChordRule;
using vantrel::core::KeyboardHotKey;
using vantrel::core::KeyboardModifiers;
using vantrel::core::PointerDeviceSettings;
using vantrel::core::PointerDeviceSignature;
using vantrel::core::ScrollDirection;
using vantrel::core::TrayTileID;
using vantrel::core::VantrelConfig;

// The model on a fresh installation, counting the configurations it
// publishes and the saves that reach the file.
class MutatorTest : public ::testing::Test {
protected:
    // Makes the model in the constructor, so the parameterised fixtures derived from this class
    // get it without a SetUp of their own. The subscription follows the model's construction and
    // so misses whatever was published during it. The model is never started here: the setters
    // must work without the engine.
    MutatorTest()
    {
        model = world.makeModel();
        subscription = model->config.subscribe([this](const VantrelConfig&) { ++publications; });
    }

    // Runs `change` and says whether it updated (and so saved) the
    // configuration.
    bool updates(const std::function<void()>& change)
    {
        const int before = publications;
        const int writes = world.files->writes;
        change();
        // The save is delayed, so half a second must pass before the write counter can tell
        // whether the change reached the file.
        world.scheduler.advance(platform::seconds(0.5));
        // Both counters are needed. A save still waiting from an earlier change can land in the
        // same half second, so a write alone does not prove that this change updated anything.
        return publications > before && world.files->writes > writes;
    }

    // Follows the model's current value, so tests that compare before and after copy the part they
    // need first. It must not be called once a test has reset the model.
    const VantrelConfig& config() const { return model->config.get(); }

    AppWorld world;
    std::unique_ptr<VantrelSettingsModel> model;
    platform::Subscription subscription;
    int publications = 0;
};

// Not a number compares unequal to everything, itself included, so its case can only be checked by
// the ordinary number it is turned into.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// One value handed to the setters and the value that must then be in the configuration. The range
// is 0.25 to 4, both ends included: 5 becomes 4, -3 becomes 0.25 and 2.5 stays.
struct MultiplierCase {
    double given;
    double stored;
};

// Uses WithParamInterface because MutatorTest already derives from Test; TestWithParam would bring
// in a second Test base.
class PointerMultiplierTest : public MutatorTest, public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(PointerMultiplierTest, SpeedAndSensitivityAreClampedForClassesAndDevices)
{
    const MultiplierCase& c = GetParam();
    // The first field is the key under which the device is found in perDevice. The empty fields
    // show that a device without further details can be set as well.
    const PointerDeviceSignature trackpad{"trackpad-1", DeviceClass::trackpad, {}, {}, {}, {}};
    model->setDefaultScrollSpeed(c.given, DeviceClass::mouse);
    model->setDefaultSensitivity(c.given, DeviceClass::trackpad);
    model->setScrollSpeed(c.given, trackpad);
    model->setSensitivity(c.given, trackpad);
    // Exact comparison is sound here, because each expected value (0.25, 1, 2.5 and 4) is exactly
    // representable as a double.
    EXPECT_EQ(config().pointer.defaults.mouse.scrollSpeed, c.stored);
    EXPECT_EQ(config().pointer.defaults.trackpad.sensitivity, c.stored);
    EXPECT_EQ(config().pointer.perDevice.at("trackpad-1").scrollSpeed, c.stored);
    EXPECT_EQ(config().pointer.perDevice.at("trackpad-1").sensitivity, c.stored);
    // Only the trackpad's sensitivity and the mouse's speed were set as class defaults. The
    // trackpad's default speed must stay at 1, even though a trackpad device had its own speed
    // changed.
    EXPECT_EQ(config().pointer.defaults.trackpad.scrollSpeed, 1.0) << "the other class is untouched";
}

// Not a number is left to the normalisation, which makes it 1.
INSTANTIATE_TEST_SUITE_P(App, PointerMultiplierTest,
                         ::testing::Values(MultiplierCase{5.0, 4.0}, MultiplierCase{4.0, 4.0},
                                           MultiplierCase{0.1, 0.25}, MultiplierCase{0.25, 0.25},
                                           MultiplierCase{-3, 0.25}, MultiplierCase{2.5, 2.5},
                                           MultiplierCase{notANumber, 1.0}));

TEST_F(MutatorTest, ClassDefaultsChangeOneFieldOfTheirClass)
{
    model->setDefaultScrollDirection(ScrollDirection::windows, DeviceClass::trackpad);
    model->setDefaultSteppedScrolling(false, DeviceClass::mouse);
    model->setDefaultFlatPointer(true, DeviceClass::trackpad);

    // Starts from the built-in defaults and changes only the fields set above. Comparing whole
    // structures then also catches a setter that touches a neighbouring field.
    PointerDeviceSettings trackpad = PointerDeviceSettings::trackpadDefaults();
    trackpad.scrollDirection = ScrollDirection::windows;
    trackpad.flatPointer = true;
    PointerDeviceSettings mouse = PointerDeviceSettings::mouseDefaults();
    mouse.steppedScrolling = false;
    EXPECT_EQ(config().pointer.defaults.trackpad, trackpad);
    EXPECT_EQ(config().pointer.defaults.mouse, mouse);
}

TEST_F(MutatorTest, ADevicesFirstChangeStartsFromItsClassDefaultsAndLaterOnesKeepTheEarlier)
{
    const PointerDeviceSignature trackpad{"trackpad-1", DeviceClass::trackpad, 0x05ac, 0x0265, "Trackpad", "USB"};
    const PointerDeviceSignature mouse{"mouse-1", DeviceClass::mouse, {}, {}, {}, {}};
    // Moves the class default away from the built-in value before the device has an entry. The
    // entry must then begin with 2.0, which shows that it copies the current class defaults.
    model->setDefaultScrollSpeed(2.0, DeviceClass::trackpad);

    model->setFlatPointer(true, trackpad);
    PointerDeviceSettings expected = config().pointer.defaults.trackpad;
    expected.flatPointer = true;
    EXPECT_EQ(config().pointer.perDevice.at("trackpad-1"), expected);

    model->setScrollDirection(ScrollDirection::windows, trackpad);
    model->setSteppedScrolling(true, trackpad);
    // The expectation keeps flatPointer from the first change. A setter that began again from the
    // class defaults would lose it.
    expected.scrollDirection = ScrollDirection::windows;
    expected.steppedScrolling = true;
    EXPECT_EQ(config().pointer.perDevice.at("trackpad-1"), expected);

    // A mouse starts from the mouse defaults, reversed horizontal scrolling
    // included, which no setter changes.
    model->setScrollSpeed(3.0, mouse);
    PointerDeviceSettings mouseExpected = PointerDeviceSettings::mouseDefaults();
    mouseExpected.scrollSpeed = 3.0;
    EXPECT_EQ(config().pointer.perDevice.at("mouse-1"), mouseExpected);
    EXPECT_TRUE(config().pointer.perDevice.at("mouse-1").horizontalScrollReversed);
    EXPECT_EQ(config().pointer.defaults.trackpad.scrollSpeed, 2.0) << "device changes stay with the device";
}

// One chord with its expected outcome. The name becomes part of the test name, so it must be
// unique and made of letters, digits or underscores.
struct KillSwitchCase {
    const char* name;
    KeyboardHotKey hotKey;
    const char* refusal; // empty: stored
};

class KillSwitchTest : public MutatorTest, public ::testing::WithParamInterface<KillSwitchCase> {};

TEST_P(KillSwitchTest, IsStoredOrRefusedWithEveryReasonInTheValidatorsOrder)
{
    const KillSwitchCase& c = GetParam();
    // A message is already showing, so an accepted chord must clear it and a refused one must
    // replace it.
    model->lastError.set(std::string("an earlier message"));
    const KeyboardHotKey previous = config().keyboard.killSwitch;
    bool stored = false;
    // The two results are kept apart: stored is the setter's own answer, updated is what was
    // published and written. They must agree in every case.
    const bool updated = updates([&] { stored = model->setKillSwitch(c.hotKey); });

    if (std::string(c.refusal).empty()) {
        EXPECT_TRUE(stored);
        EXPECT_TRUE(updated);
        EXPECT_EQ(config().keyboard.killSwitch, c.hotKey);
        EXPECT_EQ(model->lastError.get(), std::nullopt);
        return;
    }
    EXPECT_FALSE(stored);
    EXPECT_FALSE(updated) << "a refused chord changes and saves nothing";
    EXPECT_EQ(config().keyboard.killSwitch, previous);
    // The whole text is compared, so both the set of reasons and their order are fixed.
    EXPECT_EQ(model->lastError.get(), std::string(c.refusal));
}

constexpr KeyboardModifiers control = KeyboardModifiers::control();
constexpr KeyboardModifiers option = KeyboardModifiers::option();
constexpr KeyboardModifiers command = KeyboardModifiers::command();
constexpr KeyboardModifiers shift = KeyboardModifiers::shift();
// The full refusal for chords that break only the rule on the number of modifiers.
constexpr const char* twoModifiers = "Use at least two of Ctrl, Alt and Super.";

// Control with key 8 or 9 breaks two rules, and the reasons are joined by a space with the
// modifier count first. Shift does not count: control and shift with key 8 is still one modifier
// too few, yet no longer a conflict. Key 8 with control and option is accepted, so the conflict
// depends on the whole chord and not on the key.
INSTANTIATE_TEST_SUITE_P(
    App, KillSwitchTest,
    ::testing::Values(
        KillSwitchCase{"ControlC", {8, control},
                       "Use at least two of Ctrl, Alt and Super. That chord conflicts with a Windows shortcut."},
        KillSwitchCase{"ControlV", {9, control},
                       "Use at least two of Ctrl, Alt and Super. That chord conflicts with a Windows shortcut."},
        KillSwitchCase{"ControlK", {40, control}, twoModifiers},
        KillSwitchCase{"ControlShiftC", {8, control | shift}, twoModifiers},
        KillSwitchCase{"CommandEscape", {53, command}, twoModifiers},
        KillSwitchCase{"BareEscape", {53, {}}, twoModifiers},
        KillSwitchCase{"ControlOptionC", {8, control | option}, ""},
        KillSwitchCase{"OptionCommandK", {40, option | command}, ""},
        KillSwitchCase{"ControlOptionCommandEscape", {53, control | option | command}, ""}),
    [](const ::testing::TestParamInfo<KillSwitchCase>& tested) { return std::string(tested.param.name); });

TEST_F(MutatorTest, ChordsAreSetInPlaceOrAppendedAndAnApplicationsOwnChordsMakeItCustom)
{
    VantrelConfig start = config();
    // With find taken out and paste left in, the two calls below cover both paths: paste is
    // changed where it stands, find is appended at the end.
    std::erase_if(start.keyboard.globalChords, [](const KeyboardChordRule& rule) { return rule.id == KeyboardChordID::find; });
    // An existing native profile with copy switched off, so that setting its chords must change
    // the policy as well as the list.
    start.keyboard.appProfiles["org.gnome.Terminal"] = {AppKeyboardPolicy::native, {{KeyboardChordID::copy, false}}};
    model->updateConfig(start);

    model->setGlobalChord(KeyboardChordID::paste, false);
    model->setGlobalChord(KeyboardChordID::find, false);
    std::vector<KeyboardChordRule> expected = start.keyboard.globalChords;
    // Changes paste without moving it, because the comparison below also checks the order of the
    // rules.
    for (KeyboardChordRule& rule : expected) {
        if (rule.id == KeyboardChordID::paste)
            rule.enabled = false;
    }
    expected.push_back({KeyboardChordID::find, false});
    EXPECT_EQ(config().keyboard.globalChords, expected);

    model->setAppChord(KeyboardChordID::copy, true, "org.gnome.Terminal");
    model->setAppChord(KeyboardChordID::undo, false, "org.gnome.Terminal");
    // Copy is replaced in place and undo added after it, and the policy has gone from native to
    // custom without being set directly.
    EXPECT_EQ(config().keyboard.appProfiles.at("org.gnome.Terminal"),
              (AppKeyboardProfile{AppKeyboardPolicy::custom, {{KeyboardChordID::copy, true}, {KeyboardChordID::undo, false}}}));

    model->setAppKeyboardPolicy(AppKeyboardPolicy::windows, "org.gnome.Terminal");
    EXPECT_EQ(config().keyboard.appProfiles.at("org.gnome.Terminal").chords.size(), 2u) << "the policy keeps the chords";
    // An application without a profile gets one with the chosen policy and no chords.
    model->setAppKeyboardPolicy(AppKeyboardPolicy::native, "org.mozilla.firefox");
    EXPECT_EQ(config().keyboard.appProfiles.at("org.mozilla.firefox"), (AppKeyboardProfile{AppKeyboardPolicy::native, {}}));
}

// Stands in for the dialogue. It keeps the callback instead of answering at once, so a test
// decides when the choice arrives and what it is, even after the model is gone.
class ScriptedChooser final : public ApplicationChooser {
public:
    void chooseApplication(const ApplicationChooserRequest& request,
                           std::function<void(std::optional<std::string>)> done) override
    {
        requests.push_back(request);
        // Holds only the newest callback: another request replaces one that was not answered.
        pending = std::move(done);
    }

    std::vector<ApplicationChooserRequest> requests;
    std::function<void(std::optional<std::string>)> pending;
};

TEST_F(MutatorTest, AnExceptionIsAddedOnceAndAnExistingOneIsKeptButSaved)
{
    model->setAppChord(KeyboardChordID::copy, false, "org.gnome.Terminal");
    const AppKeyboardProfile existing = config().keyboard.appProfiles.at("org.gnome.Terminal");

    // The requested native policy must not replace the custom profile made above, but the call
    // still publishes and saves.
    EXPECT_TRUE(updates([&] { model->addAppException("org.gnome.Terminal", AppKeyboardPolicy::native); }));
    EXPECT_EQ(config().keyboard.appProfiles.at("org.gnome.Terminal"), existing);

    ScriptedChooser chooser;
    model->addKeyboardException(chooser);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0],
              (ApplicationChooserRequest{"Choose an app", "Add Exception", "/usr/share/applications"}));
    // The exception is added when the chooser answers, not when it is opened, so only the callback
    // is measured.
    EXPECT_TRUE(updates([&] { chooser.pending("org.gnome.gedit"); }));
    EXPECT_EQ(config().keyboard.appProfiles.at("org.gnome.gedit"), (AppKeyboardProfile{AppKeyboardPolicy::native, {}}));

    // Cancelled, or an item without an identifier: nothing is added.
    for (const std::optional<std::string>& choice : {std::optional<std::string>(), std::optional<std::string>("")}) {
        model->addKeyboardException(chooser);
        EXPECT_FALSE(updates([&] { chooser.pending(choice); }));
    }
    // A choice made after the model is gone does nothing.
    model->addKeyboardException(chooser);
    // The chooser outlives the model and still holds its callback. Nothing is left to inspect
    // afterwards, so the test passes by returning from the call without failing.
    model.reset();
    chooser.pending("org.gnome.Calculator");
}

TEST_F(MutatorTest, TrayTilesAreAppendedOnceAndRemovedEverywhere)
{
    // A copy, since the list is changed below and the expected result is built from its first
    // state.
    const std::vector<TrayTileID> initial = config().tray.quickToggles;
    ASSERT_FALSE(initial.empty());

    EXPECT_FALSE(updates([&] { model->setTrayTile(initial.front(), true); })) << "already shown: no change";
    EXPECT_TRUE(updates([&] { model->setTrayTile(TrayTileID::bluetooth, true); }));
    EXPECT_EQ(config().tray.quickToggles.back(), TrayTileID::bluetooth);

    EXPECT_TRUE(updates([&] { model->setTrayTile(initial.front(), false); }));
    // The first tile is gone, the others keep their order and bluetooth stays last, where it was
    // appended.
    std::vector<TrayTileID> expected(initial.begin() + 1, initial.end());
    expected.push_back(TrayTileID::bluetooth);
    EXPECT_EQ(config().tray.quickToggles, expected);
    // Switching off differs from switching on: a tile already shown causes no update, while
    // removing one that is absent still publishes and saves.
    EXPECT_TRUE(updates([&] { model->setTrayTile(initial.front(), false); })) << "not shown, still saved";
}

TEST_F(MutatorTest, TheClipboardShortcutIsMirroredOnlyWhenItChanges)
{
    // Caps Lock and the key code's high bits do not belong in the copy.
    const HotKeyCombo recorded{0x10000 | 11, 0x1E0000 | 0x10000, "B"};
    EXPECT_TRUE(updates([&] { model->applyClipboardSettings(false, recorded); }));
    EXPECT_EQ(config().clipboard,
              (vantrel::core::ClipboardConfig{false, {11, control | option | shift | command}}));

    // The same shortcut again must neither publish nor save. The next call passes other raw
    // numbers, 11 and 0x1E0000, which reduce to the same copy, so the comparison has to use the
    // reduced values.
    EXPECT_FALSE(updates([&] { model->applyClipboardSettings(false, recorded); }));
    EXPECT_FALSE(updates([&] { model->applyClipboardSettings(false, {11, 0x1E0000, "another label"}); }))
        << "the label is not part of the copy";
    // The switch counts as a change by itself, even with the same shortcut.
    EXPECT_TRUE(updates([&] { model->applyClipboardSettings(true, recorded); }));
}

} // namespace
} // namespace tervalin::app
