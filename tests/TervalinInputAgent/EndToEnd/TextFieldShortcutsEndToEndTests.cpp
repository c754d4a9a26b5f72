// SPDX-License-Identifier: GPL-3.0-or-later
// The editing keys in a GTK entry (zenity --entry) and a Qt line edit (our
// window client) with the built agent in Windows mode: Control selects,
// copies and pastes and Home and End move the caret as the toolkits' own
// keys, untouched; Full swap makes Super do what Control did; an
// application's own profile decides for that application alone.
#include "AgentSession.h"

#include "X11Session.h"

#include "VantrelCore/Config/VantrelConfig.h"

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tervalin::input_agent {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tervalin::testing::eventually;
using tervalin::testing::X11Session;
using vantrel::core::KeyboardMode;
using vantrel::core::VantrelConfig;

std::string fileText(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One text field of a toolkit: how it starts, and what it holds once the
// test is done typing (zenity prints it when Return confirms the dialog; the
// Qt client logs every change of its text).
struct Field {
    std::string name;
    std::string windowClass;
    std::function<void(X11Session&, const fs::path& log)> start;
    std::function<bool(const fs::path& log, const std::string& text)> holds;
};

const Field gtkEntry{
    "GtkEntry", "Zenity",
    [](X11Session& session, const fs::path& log) {
        session.startClient({"zenity", "--entry", "--title", "Entry"}, {}, log.stem().string());
    },
    [](const fs::path& log, const std::string& text) {
        return fileText(log).find("\n" + text + "\n") != std::string::npos
            || fileText(log).starts_with(text + "\n");
    },
};

const Field qtLineEdit{
    "QtLineEdit", "LineEdit",
    [](X11Session& session, const fs::path& log) {
        session.startWindowClient({"--class", "LineEdit", "--window-title", "Line edit", "--size", "360x80",
                                   "--line-edit", "yes", "--log", log.string()});
    },
    [](const fs::path& log, const std::string& text) {
        const std::string all = fileText(log);
        const auto last = all.rfind("text:");
        return last != std::string::npos && all.substr(last) == "text:" + text + "\n";
    },
};

class TextFieldShortcutsEndToEndTest : public ::testing::TestWithParam<Field> {
protected:
    void SetUp() override
    {
        if (auto reason = X11Session::skipReason())
            GTEST_SKIP() << *reason;
        session_.emplace();
    }

    X11Session& x11() { return session_->x11(); }

    void startAgent(const std::function<void(VantrelConfig&)>& change = {})
    {
        VantrelConfig config = VantrelConfig::recommendedWindowsMode();
        if (change)
            change(config);
        session_->writeConfig(config);
        session_->startAgent();
        // Typed on the X server's own keyboard, as a person types; the first
        // key of a keyboard that did not type last has every client read the
        // keymap again.
        x11().input().useKeyboard(tervalin::testing::X11SessionInput::Keyboard::server);
        x11().input().tap(XKB_KEY_Shift_L);
        x11().input().sync();
    }

    // Starts the field, waits until it has the focus, and returns its log.
    fs::path startField(const Field& field)
    {
        const fs::path log = x11().directory() / (field.name + "-" + std::to_string(++fields_) + ".log");
        field.start(x11(), log);
        EXPECT_TRUE(x11().waitForActiveClass(field.windowClass)) << x11().logs();
        return log;
    }

    // The CLIPBOARD selection as xclip reads it. Its read ends at once; it
    // is asked again and again inside waits of their own, ten times in a
    // row in one test, so each read has a busy machine's seconds.
    std::string clipboard()
    {
        const std::string name = "clipboard-" + std::to_string(++reads_);
        auto& reader = x11().startClient({"xclip", "-o", "-selection", "clipboard"}, {}, name);
        eventually([&] { return !reader.isRunning(); }, std::chrono::seconds(10));
        return fileText(x11().directory() / (name + ".log"));
    }

    // `modifier` with `key`, handled by the server. A chord the agent
    // rewrites is held under a grab of its own, and what is typed meanwhile
    // goes out after the rewrite, in order: the test never probes the
    // keyboard with a grab of its own, which would take the rewrite's keys
    // when the agent, slow on a busy machine, lets the other clients go on
    // before its rewrite is out.
    void chord(std::uint32_t modifier, std::uint32_t key)
    {
        x11().input().chord({modifier}, key);
        x11().input().sync();
    }

    // Whether the field holds `expected`: the Qt client says so in its log;
    // the GTK entry says nothing before it ends, so it is copied.
    bool holds(const Field& field, const fs::path& log, std::uint32_t modifier, const std::string& expected)
    {
        if (field.name == qtLineEdit.name)
            return eventually([&] { return field.holds(log, expected); });
        return copiesAs(modifier, expected);
    }

    // Whether the field holds `expected`, as `modifier`+A and +C copy it,
    // each pressed once: the toolkits copy when the clipboard's owner
    // answers, a moment after the key, so the clipboard is read again until
    // it holds it.
    bool copiesAs(std::uint32_t modifier, const std::string& expected)
    {
        chord(modifier, XKB_KEY_a);
        chord(modifier, XKB_KEY_c);
        return eventually([&] { return clipboard() == expected; });
    }

    // Types the text, copies all of it with `modifier`+A and +C, pastes it
    // at the end with `modifier`+V and marks both ends, reached with
    // `modifier`+Home and +End (the start and end of the text, as Control
    // moves there); the field then holds "<" text text ">".
    void copyPasteAndMove(const Field& field, const fs::path& log, std::uint32_t modifier, const std::string& text)
    {
        auto& input = x11().input();
        input.type(text);
        input.sync();
        EXPECT_TRUE(copiesAs(modifier, text)) << "copied: \"" << clipboard() << "\"\n" << session_->agentLog();
        input.tap(XKB_KEY_End);
        chord(modifier, XKB_KEY_v);
        EXPECT_TRUE(holds(field, log, modifier, text + text)) << "copied: \"" << clipboard() << "\"\n" << fileText(log);
        chord(modifier, XKB_KEY_Home);
        input.type("<");
        chord(modifier, XKB_KEY_End);
        input.type(">");
        input.sync();
        if (field.name == gtkEntry.name) {
            EXPECT_TRUE(copiesAs(modifier, "<" + text + text + ">")) << "copied: \"" << clipboard() << "\"";
            input.tap(XKB_KEY_Return);
            input.sync();
        }
        EXPECT_TRUE(eventually([&] { return field.holds(log, "<" + text + text + ">"); }))
            << fileText(log) << "\n" << session_->agentLog();
    }

    std::optional<testing::AgentSession> session_;
    int fields_ = 0;
    int reads_ = 0;
};

// What the user reported: Control+A then Control+C in a GTK field replaced
// the text with "ac" and copied nothing.
TEST_P(TextFieldShortcutsEndToEndTest, ControlHomeAndEndReachTheFieldAsTyped)
{
    startAgent();
    const fs::path log = startField(GetParam());
    copyPasteAndMove(GetParam(), log, XKB_KEY_Control_L, "hello clipboard");
    // Only hot keys are held back: no editing chord is rewritten.
    std::cout << "[ chords    ] the agent holds back " << session_->heldBackChords()
              << " chords with the default profile\n";
}

TEST_P(TextFieldShortcutsEndToEndTest, FullSwapMakesSuperSelectCopyAndPaste)
{
    startAgent([](VantrelConfig& config) { config.keyboard.mode = KeyboardMode::swap; });
    const fs::path log = startField(GetParam());
    copyPasteAndMove(GetParam(), log, XKB_KEY_Super_L, "swapped keys");
}

// Chords typed back to back, as a quick hand types them: Super+A, then C a
// moment later while the agent may still be putting out the first's
// rewrite, with Super let go of and pressed again in between or not. Each
// is rewritten in its turn, neither reaches the field as its letter, and
// the copy holds the whole field. The moments are the test's own round
// trips to the server, one more each time.
TEST_P(TextFieldShortcutsEndToEndTest, FullSwapDecidesEachChordOfAQuickHandInTurn)
{
    startAgent([](VantrelConfig& config) { config.keyboard.mode = KeyboardMode::swap; });
    const Field& field = GetParam();
    const fs::path log = startField(field);
    auto& input = x11().input();
    std::string text = "quick";
    input.type(text);
    for (int roundTrips = 0; roundTrips < 10; ++roundTrips) {
        SCOPED_TRACE(roundTrips);
        const std::string mark(1, static_cast<char>('0' + roundTrips));
        input.tap(XKB_KEY_End);
        input.type(mark);
        text += mark;
        input.chordsApart(XKB_KEY_Super_L, XKB_KEY_a, XKB_KEY_c, roundTrips, roundTrips % 2 == 1);
        input.sync();
        ASSERT_TRUE(eventually([&] { return clipboard() == text; }))
            << "copied: \"" << clipboard() << "\"\n" << fileText(log) << "\n" << session_->agentLog();
        if (field.name == qtLineEdit.name) {
            ASSERT_TRUE(field.holds(log, text)) << fileText(log);
        }
    }
}

// Full swap everywhere, but this field's application keeps its own keys: a
// profile applies to its application and nowhere else.
TEST_P(TextFieldShortcutsEndToEndTest, AnApplicationsOwnProfileAppliesInThatApplicationOnly)
{
    const Field& field = GetParam();
    const Field& other = field.name == gtkEntry.name ? qtLineEdit : gtkEntry;
    startAgent([&](VantrelConfig& config) {
        config.keyboard.mode = KeyboardMode::swap;
        config.keyboard.appProfiles[field.windowClass] = {vantrel::core::AppKeyboardPolicy::native, {}};
    });
    const fs::path otherLog = startField(other);
    copyPasteAndMove(other, otherLog, XKB_KEY_Super_L, "swapped there");
    const int heldForTheOther = session_->heldBackChords();
    const fs::path log = startField(field);
    // The agent holds back no Control chord once it knows who is in front.
    ASSERT_TRUE(eventually([&] { return session_->heldBackChords() < heldForTheOther; })) << session_->agentLog();
    copyPasteAndMove(field, log, XKB_KEY_Control_L, "native here");
}

INSTANTIATE_TEST_SUITE_P(Toolkits, TextFieldShortcutsEndToEndTest, ::testing::Values(gtkEntry, qtLineEdit),
                         [](const auto& row) { return row.param.name; });

} // namespace
} // namespace tervalin::input_agent
