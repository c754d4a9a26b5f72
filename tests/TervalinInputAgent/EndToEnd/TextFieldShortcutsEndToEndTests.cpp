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
    }

    // Starts the field, waits until it has the focus, and returns its log.
    fs::path startField(const Field& field)
    {
        const fs::path log = x11().directory() / (field.name + "-" + std::to_string(++fields_) + ".log");
        field.start(x11(), log);
        EXPECT_TRUE(x11().waitForActiveClass(field.windowClass)) << x11().logs();
        return log;
    }

    // The CLIPBOARD selection as xclip reads it.
    std::string clipboard()
    {
        const std::string name = "clipboard-" + std::to_string(++reads_);
        auto& reader = x11().startClient({"xclip", "-o", "-selection", "clipboard"}, {}, name);
        eventually([&] { return !reader.isRunning(); }, 5s);
        return fileText(x11().directory() / (name + ".log"));
    }

    // Types the text, copies all of it with `modifier`+A and +C, checks the
    // clipboard, pastes it at the end with `modifier`+V and marks both ends
    // with Home and End; the field then holds "<" text text ">".
    void copyPasteAndMove(const Field& field, const fs::path& log, std::uint32_t modifier, const std::string& text)
    {
        auto& input = x11().input();
        input.type(text);
        input.sync();
        ASSERT_TRUE(field.name != qtLineEdit.name || eventually([&] { return field.holds(log, text); }))
            << fileText(log);
        input.chord({modifier}, XKB_KEY_a);
        input.chord({modifier}, XKB_KEY_c);
        input.sync();
        EXPECT_TRUE(eventually([&] { return clipboard() == text; }, 10s))
            << "copied: \"" << clipboard() << "\"\n" << session_->agentLog();
        input.tap(XKB_KEY_End);
        input.chord({modifier}, XKB_KEY_v);
        input.tap(XKB_KEY_Home);
        input.type("<");
        input.tap(XKB_KEY_End);
        input.type(">");
        input.sync();
        if (field.name == gtkEntry.name) {
            input.tap(XKB_KEY_Return);
            input.sync();
        }
        EXPECT_TRUE(eventually([&] { return field.holds(log, "<" + text + text + ">"); }, 10s))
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
    const fs::path log = startField(field);
    copyPasteAndMove(field, log, XKB_KEY_Control_L, "native here");
}

INSTANTIATE_TEST_SUITE_P(Toolkits, TextFieldShortcutsEndToEndTest, ::testing::Values(gtkEntry, qtLineEdit),
                         [](const auto& row) { return row.param.name; });

} // namespace
} // namespace tervalin::input_agent
