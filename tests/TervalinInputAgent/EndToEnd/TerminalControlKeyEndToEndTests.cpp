// SPDX-License-Identifier: GPL-3.0-or-later
#include "AgentSession.h"
#include "KeyStrokes.h"

#include "KeyLog.h"
#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tervalin::input_agent {
namespace {

using tervalin::testing::describe;
using tervalin::testing::eventually;
using tervalin::testing::readKeyLog;
using tervalin::testing::X11Session;
using tervalin::testing::lastKey;
using tervalin::testing::Strokes;
using tervalin::testing::strokes;
using tervalin::testing::typeLastKey;
using tervalin::testing::operator+;

std::vector<std::string> lines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> found;
    for (std::string line; std::getline(in, line);)
        found.push_back(line);
    return found;
}

// The built agent in Full swap (Control and Super trade places), whose
// built-in exclusions keep the Control key for terminal emulators.
class TerminalControlKeyEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
        auto config = vantrel::core::VantrelConfig::recommendedWindowsMode();
        config.keyboard.mode = vantrel::core::KeyboardMode::swap;
        session_->writeConfig(config);
        session_->startAgent();
    }

    X11Session& x11() { return session_->x11(); }

    std::optional<testing::AgentSession> session_;
};

TEST_F(TerminalControlKeyEndToEndTest, ControlKeysReachXtermAsTheirBytesWhileFullSwapMakesThemSuperElsewhere)
{
    const int heldForAnyApplication = session_->heldBackChords();
    const auto bytes = x11().directory() / "xterm-bytes.log";
    x11().startXtermRecordingBytes(bytes);
    ASSERT_TRUE(x11().waitForActiveClass("XTerm")) << x11().logs();
    ASSERT_TRUE(eventually([&] { return lines(bytes) == std::vector<std::string>{"ready"}; })) << x11().logs();
    // xterm in front keeps its Control key: the agent holds fewer chords
    // back once it knows.
    ASSERT_TRUE(eventually([&] { return session_->heldBackChords() < heldForAnyApplication; }))
        << session_->agentLog();

    auto& input = x11().input();
    for (const std::uint32_t key : {XKB_KEY_c, XKB_KEY_z, XKB_KEY_a, XKB_KEY_v})
        input.chord({XKB_KEY_Control_L}, key);
    // A plain z after them, typed once the agent has ended: once its byte
    // is in, so is every byte the chords came to, and every stroke the
    // agent posted.
    ASSERT_TRUE(eventually([&] { return lines(bytes).size() >= 5; })) << "the chords\n" << session_->agentLog();
    session_->endAgent();
    input.tap(XKB_KEY_z);
    ASSERT_TRUE(eventually([&] { return std::ranges::count(lines(bytes), "7a") > 0; }))
        << "the z typed last\n" << session_->agentLog();
    EXPECT_EQ(lines(bytes), (std::vector<std::string>{"ready", "03", "1a", "01", "16", "7a"}))
        << "Control-C interrupts, Control-Z suspends, as a terminal's user expects\n"
        << session_->agentLog();

    // Any other application has Control-C turned into Super+C.
    session_->startAgent();
    const auto keys = session_->startRecorder("Alpha");
    ASSERT_TRUE(eventually([&] { return session_->heldBackChords() == heldForAnyApplication; }))
        << session_->agentLog();
    input.press(XKB_KEY_Control_L);
    input.press(XKB_KEY_c);
    ASSERT_TRUE(eventually([&] { return readKeyLog(keys).size() >= 7; })) << describe(readKeyLog(keys));
    input.release(XKB_KEY_c);
    input.release(XKB_KEY_Control_L);
    const Strokes rewritten{{true, XKB_KEY_Control_L}, {false, XKB_KEY_Control_L}, {true, XKB_KEY_Super_L},
                            {true, XKB_KEY_c},         {false, XKB_KEY_c},         {false, XKB_KEY_Super_L},
                            {true, XKB_KEY_Control_L}, {false, XKB_KEY_Control_L}};
    ASSERT_TRUE(eventually([&] { return readKeyLog(keys).size() >= rewritten.size(); })) << describe(readKeyLog(keys));
    session_->endAgent();
    ASSERT_TRUE(typeLastKey(input, keys)) << describe(readKeyLog(keys));
    EXPECT_EQ(strokes(keys), rewritten + lastKey) << describe(readKeyLog(keys));
}

} // namespace
} // namespace tervalin::input_agent
