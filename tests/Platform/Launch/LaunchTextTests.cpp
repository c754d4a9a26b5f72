#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Launch/linux/AutostartEntries.h"
#include "Platform/Launch/linux/BundleAgents.h"
#include "Platform/Launch/linux/SystemdLaunchControl.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct QuotingRow {
    std::string argument;
    std::string desktopEntry;
    std::string systemd;
};

class Quoting : public ::testing::TestWithParam<QuotingRow> {};

// A program path reaches the session's and the service manager's command
// lines as one literal word, whatever it holds.
TEST_P(Quoting, KeepsThePathOneLiteralWord)
{
    const auto& row = GetParam();
    EXPECT_EQ(desktopEntryExecArgument(row.argument), row.desktopEntry);
    EXPECT_EQ(SystemdLaunchControl::execArgument(row.argument), row.systemd);
}

INSTANTIATE_TEST_SUITE_P(Launch, Quoting,
                         ::testing::Values(QuotingRow{"/opt/T.app/x", R"("/opt/T.app/x")", R"("/opt/T.app/x")"},
                                           QuotingRow{"/my apps/x", R"("/my apps/x")", R"("/my apps/x")"},
                                           QuotingRow{"/a\"b", R"("/a\\"b")", R"("/a\"b")"},
                                           QuotingRow{"/a\\b", R"("/a\\\\b")", R"("/a\\b")"},
                                           QuotingRow{"/$HOME/`id`", R"("/\\$HOME/\\`id\\`")", R"("/$$HOME/`id`")"},
                                           QuotingRow{"/100%/x", R"("/100%%/x")", R"("/100%%/x")"}));

LaunchAgentDescription inputAgent()
{
    return {"com.caldremon.tervalin.input-agent.plist", "com.caldremon.tervalin.input-agent",
            "/opt/Tervalin.app/Contents/Library/LoginItems/TervalinInputAgent.app/Contents/MacOS/TervalinInputAgent",
            "com.caldremon.tervalin.input-agent.xpc"};
}

TEST(LaunchText, UnitStartsTheProgramAndIsWantedByTheSession)
{
    const std::string unit = SystemdLaunchControl::unitText(inputAgent());
    EXPECT_NE(unit.find("\nExecStart=\"" + inputAgent().program.string() + "\"\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nWantedBy=default.target\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("com.caldremon.tervalin.input-agent.xpc"), std::string::npos) << unit;
    EXPECT_EQ(SystemdLaunchControl::unitName("com.caldremon.tervalin.input-agent"),
              "com.caldremon.tervalin.input-agent.service");
}

TEST(LaunchText, APathThatWouldAddLinesIsRefused)
{
    LaunchAgentDescription agent = inputAgent();
    agent.program = "/opt/x\nExecStartPre=/bin/rm";
    EXPECT_THROW(SystemdLaunchControl::unitText(agent), LaunchError);
    EXPECT_THROW(autostartEntryText(agent), LaunchError);
}

TEST(LaunchText, AutostartEntryRunsTheProgramWithoutShowingItself)
{
    testing::TemporaryHome home;
    auto files = std::make_shared<LinuxFileManager>();
    AutostartEntries entries(AutostartEntries::defaultFolder(*files), files);
    EXPECT_EQ(entries.entryPath("com.x"), home.home() / ".config" / "autostart" / "com.x.desktop");
    EXPECT_FALSE(entries.remove("com.x"));

    entries.write("com.x", autostartEntryText(inputAgent()));
    const auto text = entries.read("com.x");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("[Desktop Entry]\nType=Application\n")) << *text;
    EXPECT_NE(text->find("\nExec=\"" + inputAgent().program.string() + "\"\n"), std::string::npos) << *text;
    EXPECT_NE(text->find("\nNoDisplay=true\n"), std::string::npos);
    EXPECT_TRUE(entries.remove("com.x"));
    EXPECT_FALSE(entries.exists("com.x"));
}

TEST(LaunchText, OutputSinceAMomentKeepsStampedLinesFromThenWithTheirContinuations)
{
    const WallTime since = *parseISO8601UTC("2026-03-03T14:05:09Z");
    const std::string text = "2026-03-03T14:05:08.999Z notice [a:b] before\n"
                             "continued before\n"
                             "2026-03-03T14:05:09.000Z notice [a:b] at\n"
                             "continued at\n"
                             "\n"
                             "2026-03-03T15:00:00.000Z error [a:b] later";
    EXPECT_EQ(outputLinesSince(text, since), "2026-03-03T14:05:09.000Z notice [a:b] at\n"
                                             "continued at\n"
                                             "2026-03-03T15:00:00.000Z error [a:b] later\n");
}

} // namespace
} // namespace platform
