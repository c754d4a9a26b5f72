#include "X11Session.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"
#include "Platform/WindowManagerKeys/x11/X11WindowManagerKeys.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using tervalin::testing::X11SessionOptions;

// openbox on a real X server, reading a copy of the configuration it
// installs as the system's, which binds Alt+Tab to its own window cycling.
class X11WindowManagerKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        char pattern[] = "/tmp/tervalin-wm-keys-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        fs::copy_file("/etc/xdg/openbox/rc.xml", directory_ / "rc.xml");
        X11SessionOptions options;
        options.windowManagerConfig = directory_ / "rc.xml";
        session_ = std::make_unique<X11Session>(options);
    }
    void TearDown() override
    {
        session_.reset();
        if (!directory_.empty())
            fs::remove_all(directory_);
    }

    fs::path directory_;
    std::unique_ptr<X11Session> session_;
};

TEST_F(X11WindowManagerKeysTest, OpenboxLetsGoOfAChordSetAsideAndHoldsItAgainOnceItIsPutBack)
{
    KeyChordSet altTab;
    altTab.add(48, InputEventFlags::alternate);
    X11KeyChordProbe probe(session_->connection());
    ASSERT_TRUE(eventually([&] { return probe.heldElsewhere(altTab) == altTab; })) << "openbox holds Alt+Tab";

    X11WindowManagerKeys keys(session_->connection(), {{}, {}, std::make_shared<LinuxFileManager>()});
    EXPECT_EQ(keys.windowManagerName(), "Openbox");
    const auto found = keys.settingsBinding(altTab);
    ASSERT_TRUE(found.ok()) << found.error().message;
    ASSERT_EQ(found.value().size(), 1u);
    const WindowManagerKeySetting setting = found.value().front();
    EXPECT_EQ(setting.place, "openbox:" + (directory_ / "rc.xml").string() + "#A-Tab");

    ASSERT_TRUE(keys.setValue(setting.place, setting.withoutChords).ok());
    // Openbox lets go of every key when it starts reading its configuration
    // again and grabs the remaining ones at the end: Alt+F4 held again says
    // it has finished.
    KeyChordSet altF4;
    altF4.add(118, InputEventFlags::alternate);
    EXPECT_TRUE(eventually(
        [&] { return probe.heldElsewhere(altTab).empty() && probe.heldElsewhere(altF4) == altF4; }))
        << "openbox read its configuration again\n" << session_->logs();

    ASSERT_TRUE(keys.setValue(setting.place, setting.value).ok());
    EXPECT_TRUE(eventually([&] { return probe.heldElsewhere(altTab) == altTab; })) << session_->logs();
}

TEST_F(X11WindowManagerKeysTest, TheProbeTellsOnlyChordsAnotherClientHolds)
{
    KeyChordSet chords;
    chords.add(48, InputEventFlags::alternate);  // openbox's
    chords.add(6, InputEventFlags::command);     // nobody's
    KeyChordSet openbox;
    openbox.add(48, InputEventFlags::alternate);
    X11KeyChordProbe probe(session_->connection());
    EXPECT_TRUE(eventually([&] { return probe.heldElsewhere(chords) == openbox; }));
    // The probe let go of what it tried: nothing is held twice.
    EXPECT_EQ(probe.heldElsewhere(chords), openbox);
}

} // namespace
} // namespace platform
