// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotFileNames.h"
#include "Tervalin/Capture/ScreenshotOutput.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::CaptureTestWorld;
using vantrel::core::ScreenshotConfig;
using vantrel::core::ScreenshotFormat;

// 5 March 2024, 14:07:09.
std::tm marchFifth()
{
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 124 is 2024 and 2 is March, while the
    // day of the month counts from 1.
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 7;
    when.tm_sec = 9;
    return when;
}

TEST(ScreenshotFileNamesTest, ExpandsOnlyDateAndTimeAndMakesTheNameSafe)
{
    // A slash turns into "-" and a colon into ".", so "a:b" gives "a.b". Placeholders match by
    // exact case, and an unknown one stays as plain text. A template of nothing but white space
    // falls back to a fixed name without date and time, unlike the default template.
    const struct {
        std::string_view filenameTemplate;
        std::string_view baseName;
    } cases[] = {
        {defaultScreenshotFilenameTemplate, "Tervalin Screenshot 2024-03-05 at 14.07.09"},
        {" Shot ${time} ", "Shot 14.07.09"},
        {"${date}/${time}", "2024-03-05-14.07.09"},
        {"a:b", "a.b"},
        {"../../etc/passwd", "..-..-etc-passwd"},
        {"${Date} ${user} $HOME", "${Date} ${user} $HOME"},
        {"${time}${time}", "14.07.0914.07.09"},
        {"  \n\t ", "Tervalin Screenshot"},
        {"", "Tervalin Screenshot"},
    };
    for (const auto& [filenameTemplate, baseName] : cases)
        EXPECT_EQ(screenshotBaseName(filenameTemplate, marchFifth()), baseName) << filenameTemplate;
}

TEST(ScreenshotFileNamesTest, NumbersFromTwoAndNamesJpegFilesJpg)
{
    // Number 1 stands for the bare name, so the second file of a name is the first to carry a
    // number.
    EXPECT_EQ(numberedScreenshotFileName("Shot", 1, ScreenshotFormat::png), "Shot.png");
    EXPECT_EQ(numberedScreenshotFileName("Shot", 2, ScreenshotFormat::png), "Shot 2.png");
    EXPECT_EQ(numberedScreenshotFileName("Shot", 3, ScreenshotFormat::jpeg), "Shot 3.jpg");
}

TEST(ScreenshotFileNamesTest, SettingsTextsForTheTemplateFolderAndTimedCaptures)
{
    // A blank template is stored as the default, but the outer spaces of a usable one are kept.
    // They go later, when screenshotBaseName makes the name.
    EXPECT_EQ(storedFilenameTemplate("   "), defaultScreenshotFilenameTemplate);
    EXPECT_EQ(storedFilenameTemplate(" Shot ${time} "), " Shot ${time} ");
    EXPECT_EQ(screenshotFolderDisplayName(std::nullopt), "Desktop");
    EXPECT_EQ(screenshotFolderDisplayName(std::string()), "Desktop");
    EXPECT_EQ(screenshotFolderDisplayName(std::string("/home/a/Shots")), "Shots");
    // std::filesystem gives an empty filename() for a path that ends in a slash, so the last
    // folder name has to be found in another way.
    EXPECT_EQ(screenshotFolderDisplayName(std::string("/home/a/Shots/")), "Shots");
    EXPECT_EQ(timedCaptureFolderName(marchFifth()), "Tervalin Timed Capture 2024-03-05 at 14.07.09");
}

class ScreenshotOutputTest : public ::testing::Test {
protected:
    ScreenshotOutputTest()
    {
        // tzset() reads TZ, so the variable has to be set first. With UTC the stamps in the
        // expected names do not depend on the zone of the machine.
        world.home.setVariable("TZ", "UTC");
        ::tzset();
    }
    ~ScreenshotOutputTest() override { ::tzset(); }

    // One flat colour fills the picture, so pixel (0, 0) is enough to tell which picture a decoded
    // file holds.
    EncodedScreenshot capture(std::uint32_t colour = 0xFF336699)
    {
        return EncodedScreenshot(CaptureTestWorld::solidImage(6, 4, colour), world.codec);
    }

    // Must stay the first member: the initializers of desktop and output use it, and members are
    // destroyed in reverse order, so it also outlives output.
    CaptureTestWorld world;
    fs::path desktop = world.home.home() / "Desktop";
    ScreenshotOutput output{{*world.files, world.scheduler, desktop}};
    ScreenshotConfig settings;
};

TEST_F(ScreenshotOutputTest, SavesIntoTheChosenFolderElseTheDesktopElseHome)
{
    EXPECT_EQ(output.folder(settings), desktop);
    EXPECT_EQ(output.panelFolder(settings), desktop);
    settings.saveDirectory = "";
    EXPECT_EQ(output.folder(settings), desktop);
    settings.saveDirectory = "/srv/shots";
    EXPECT_EQ(output.folder(settings), "/srv/shots");
    EXPECT_EQ(output.panelFolder(settings), fs::path("/srv/shots"));

    // Without a desktop the two answers part: folder() falls back to the home folder, while
    // panelFolder() returns nothing.
    ScreenshotOutput withoutDesktop{{*world.files, world.scheduler, std::nullopt}};
    settings.saveDirectory.reset();
    EXPECT_EQ(withoutDesktop.folder(settings), world.home.home());
    EXPECT_EQ(withoutDesktop.panelFolder(settings), std::nullopt);
}

TEST_F(ScreenshotOutputTest, SavesInTheSameSecondUnderNumberedNamesIntoAFolderItMakes)
{
    const fs::path folder = world.home.root() / "new" / "Shots";
    const std::string stamp = "Tervalin Screenshot 2026-01-01 at 00.00.00";
    std::vector<fs::path> saved;
    for (int i = 0; i < 3; ++i) {
        // A different colour per round, 0xFF000000 to 0xFF000002, lets the loop below show that
        // each numbered file still holds its own picture and no save replaced an earlier one.
        auto picture = capture(0xFF000000u + i);
        const auto outcome = output.save(picture, settings, folder);
        ASSERT_TRUE(outcome.path) << outcome.error.value_or("");
        saved.push_back(*outcome.path);
    }
    EXPECT_EQ(saved, (std::vector<fs::path>{folder / (stamp + ".png"), folder / (stamp + " 2.png"),
                                            folder / (stamp + " 3.png")}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(world.codec.decode(world.files->readFile(saved[i]))->pixel(0, 0), 0xFF000000u + i);

    settings.fileFormat = ScreenshotFormat::jpeg;
    settings.jpegQuality = 0.4;
    settings.filenameTemplate = "Shot";
    auto picture = capture();
    const auto jpeg = output.save(picture, settings, folder);
    ASSERT_TRUE(jpeg.path);
    EXPECT_EQ(jpeg.path->filename(), "Shot.jpg");
    // The header gives back the format and quality used for encoding, which shows that both
    // settings reached the codec.
    const auto header = platform::SimImageCoding::header(world.files->readFile(*jpeg.path));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, platform::ImageFileFormat::jpeg);
    EXPECT_EQ(header->quality, 0.4);
}

// The check for a free name and the write are one step: a file that another
// program makes in between is kept and the save takes the next number.
TEST_F(ScreenshotOutputTest, AFileMadeBetweenTheCheckAndTheWriteIsKept)
{
    settings.filenameTemplate = "Shot";
    // The hook puts a file at the very path the save is about to create, so the save finds
    // "Shot.png" taken only when it writes.
    world.files->beforeCreate = [&](const fs::path& path) { world.files->createFile(path, "theirs"); };
    auto picture = capture();
    const auto outcome = output.save(picture, settings, desktop);
    ASSERT_TRUE(outcome.path);
    EXPECT_EQ(outcome.path->filename(), "Shot 2.png");
    EXPECT_EQ(world.files->readFile(desktop / "Shot.png"), "theirs");

    // A dangling link is taken too: nothing is written through it.
    fs::create_symlink(world.home.root() / "elsewhere.png", desktop / "Shot 3.png");
    // "Shot.png", "Shot 2.png" and the link take the first three names, which leaves 4.
    // fs::exists() follows links and answers false for a dangling one, so it alone would take
    // "Shot 3.png" for free.
    auto next = capture();
    EXPECT_EQ(output.save(next, settings, desktop).path->filename(), "Shot 4.png");
    EXPECT_FALSE(fs::exists(world.home.root() / "elsewhere.png"));
}

TEST_F(ScreenshotOutputTest, AFileSystemWithoutNoReplaceRenamesOrFolderSyncStillTakesTheScreenshot)
{
    settings.filenameTemplate = "Shot";
    // With both switches off the save must still keep the other file, and a folder that cannot be
    // synced must not turn a written screenshot into a failure.
    world.files->knowsNoReplace = false;
    world.files->foldersSync = false;
    std::filesystem::create_directories(desktop);
    world.files->createFile(desktop / "Shot.png", "theirs");
    auto picture = capture();
    const auto outcome = output.save(picture, settings, desktop);
    ASSERT_TRUE(outcome.path) << outcome.error.value_or("");
    EXPECT_EQ(outcome.path->filename(), "Shot 2.png");
    EXPECT_EQ(world.files->readFile(desktop / "Shot.png"), "theirs");
    EXPECT_TRUE(world.codec.decode(world.files->readFile(*outcome.path)));
}

TEST_F(ScreenshotOutputTest, FailuresSayWhatWentWrongAndLeaveNoFile)
{
    // A folder that cannot be made: its place is a file.
    world.files->createFile(world.home.root() / "blocked", "x");
    // The message is a fixed lead followed by the system's text for the error, here the one for a
    // path that runs through a regular file.
    auto picture = capture();
    auto outcome = output.save(picture, settings, world.home.root() / "blocked" / "Shots");
    EXPECT_FALSE(outcome.path);
    EXPECT_EQ(outcome.error, "Couldn't save the screenshot: Not a directory");

    world.files->failWrites = true;
    outcome = output.save(picture, settings, desktop);
    EXPECT_EQ(outcome.error, "Couldn't save the screenshot: No space left on device");
    // A part-written file left under whatever name would make this fail, not just one with the
    // final name.
    EXPECT_TRUE(fs::is_empty(desktop));
    outcome = output.saveAs(picture, ScreenshotFormat::png, 1.0, desktop / "Chosen.png");
    EXPECT_EQ(outcome.error, "Couldn't save the screenshot: No space left on device");
    world.files->failWrites = false;

    // An automatic save says nothing of a picture it cannot encode; after
    // the save panel the user is told.
    world.codec.setFailsEncoding(true);
    // A new picture is needed: the earlier one may already hold its PNG from the saves above, and
    // then the failing codec would not be asked.
    auto unencodable = capture(0xFF010203);
    outcome = output.save(unencodable, settings, desktop);
    // Neither a path nor an error is set, so a missing error does not mean that a file was saved;
    // callers have to look at the path.
    EXPECT_FALSE(outcome.path);
    EXPECT_FALSE(outcome.error);
    outcome = output.saveAs(unencodable, ScreenshotFormat::png, 1.0, desktop / "Chosen.png");
    EXPECT_EQ(outcome.error, "Couldn't encode the screenshot.");
    EXPECT_TRUE(fs::is_empty(desktop));
}

TEST_F(ScreenshotOutputTest, TheSavePanelReplacesTheFileTheUserChose)
{
    world.files->createFile(desktop.parent_path() / "Chosen.jpg", "old");
    auto picture = capture();
    // Format, quality and full path come from the arguments, not from the settings, and an
    // existing file is replaced instead of getting a numbered neighbour.
    const auto outcome = output.saveAs(picture, ScreenshotFormat::jpeg, 0.7, desktop.parent_path() / "Chosen.jpg");
    ASSERT_TRUE(outcome.path);
    EXPECT_EQ(platform::SimImageCoding::header(world.files->readFile(*outcome.path))->quality, 0.7);
}

TEST_F(ScreenshotOutputTest, TimedCapturesGetAFolderOfTheirOwn)
{
    // With no parent folder given, the one from the settings is used, which is the desktop here.
    auto outcome = output.makeTimedCaptureFolder(std::nullopt, settings);
    ASSERT_TRUE(outcome.path);
    EXPECT_EQ(*outcome.path, desktop / "Tervalin Timed Capture 2026-01-01 at 00.00.00");
    EXPECT_TRUE(fs::is_directory(*outcome.path));
    // Unlike a screenshot file, a folder that is already there is accepted as a success.
    EXPECT_TRUE(output.makeTimedCaptureFolder(std::nullopt, settings).path) << "an existing folder counts";

    world.files->createFile(world.home.root() / "blocked", "x");
    outcome = output.makeTimedCaptureFolder(world.home.root() / "blocked", settings);
    EXPECT_EQ(outcome.error, "Couldn't create the capture folder: Not a directory");
}

TEST_F(ScreenshotOutputTest, TheHistoryAndTheFolderShareOnePngEncoding)
{
    auto picture = capture();
    ASSERT_TRUE(picture.png());
    ASSERT_TRUE(output.save(picture, settings, desktop).path);
    // png() encoded the picture once and the save wrote those same bytes, so the count stays at 1.
    EXPECT_EQ(world.codec.encodings(), 1);
    settings.fileFormat = ScreenshotFormat::jpeg;
    ASSERT_TRUE(output.save(picture, settings, desktop).path);
    // A JPEG cannot be made from the kept PNG bytes, so it costs one encoding more: 1 + 1 = 2.
    EXPECT_EQ(world.codec.encodings(), 2);
}

} // namespace
} // namespace tervalin::app
