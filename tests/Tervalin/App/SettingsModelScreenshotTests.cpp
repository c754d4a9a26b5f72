// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotPanels.h"

#include "Platform/Media/sim/SimImageCoding.h"
#include "VantrelCore/Store/FileConfigStore.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::AppWorld;
using vantrel::core::ScreenshotFormat;
using vantrel::core::VantrelConfig;

// The dialogs as a user answers them: the save dialog's answer comes later,
// when the test gives it.
class ScriptedPanels final : public ScreenshotPanels {
public:
    // Keeps the completion instead of calling it, which leaves a gap in which a test can change
    // settings or destroy the model. A second request before the answer would replace the first
    // one's completion.
    void runSavePanel(SaveRequest request, SaveCompletion completion) override
    {
        requests.push_back(std::move(request));
        pending = std::move(completion);
    }
    // Unlike the save dialog, this one answers on the spot. An empty `folderAnswer`, the initial
    // state, stands for a cancel.
    std::optional<fs::path> chooseFolder(const std::optional<fs::path>& startFolder) override
    {
        folderStarts.push_back(startFolder);
        return folderAnswer;
    }
    // Needs a dialog that is still open. The completion is taken out before it runs, so it runs
    // once, and a dialog opened from inside it would not be wiped afterwards. No value means the
    // user cancelled.
    void answer(std::optional<fs::path> chosen) { std::exchange(pending, {})(std::move(chosen)); }

    std::vector<SaveRequest> requests;
    SaveCompletion pending;
    std::vector<std::optional<fs::path>> folderStarts;
    std::optional<fs::path> folderAnswer;
};

// Comparable as a whole, so that a test can check text, symbol and duration in one go.
struct Toast {
    std::string message;
    std::string symbol;
    platform::Duration duration;
    bool operator==(const Toast&) const = default;
};

// Runs the model against a config file and a desktop folder inside the simulated home, recording
// toasts and dialogs instead of showing them.
class ScreenshotSavingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // File names carry local time, so the zone is pinned to UTC; `tzset` makes the C library
        // read the variable again. Otherwise `stamp` would depend on the machine.
        world.home.setVariable("TZ", "UTC");
        ::tzset();
        makeModel();
    }
    void TearDown() override { ::tzset(); }

    // Builds the model by hand rather than through the world, because these tests supply their own
    // desktop folder, toast hook and dialogs.
    void makeModel()
    {
        AppBackends backends = world.backends();
        backends.desktopFolder = desktop;
        FeatureHooks hooks;
        // Captures the fixture, so the toasts have to outlive the model; the member order below
        // sees to that.
        hooks.presentToast = [this](const std::string& message, const std::string& symbol, platform::Duration d) {
            toasts.push_back({message, symbol, d});
        };
        hooks.screenshotPanels = panels;
        auto store = std::make_shared<vantrel::core::FileConfigStore>(world.configURL, world.files);
        model = std::make_unique<VantrelSettingsModel>(std::move(store), std::move(backends), std::move(hooks));
    }
    // Edits a copy of the whole config and hands it back through `updateConfig`, so settings not
    // named in `edit` keep their values.
    void change(const std::function<void(VantrelConfig&)>& edit)
    {
        VantrelConfig changed = model->config.get();
        edit(changed);
        model->updateConfig(std::move(changed));
    }
    std::shared_ptr<EncodedScreenshot> capture()
    {
        auto image = std::make_shared<platform::CapturedImage>();
        image->width = 3;
        image->height = 2;
        // One value per pixel: 3 by 2 makes 6.
        image->pixels.assign(6, 0xFF112233);
        return std::make_shared<EncodedScreenshot>(image, codec);
    }

    // Order matters: `desktop` is computed from the world, and the model comes after what it uses,
    // so it is destroyed first.
    AppWorld world;
    platform::SimImageCoding codec;
    fs::path desktop = world.home.home() / "Desktop";
    std::shared_ptr<ScriptedPanels> panels = std::make_shared<ScriptedPanels>();
    std::vector<Toast> toasts;
    std::unique_ptr<VantrelSettingsModel> model;
    // What the default file name template yields at the world's starting time. No test here
    // advances the clock, so two saves in one test get the same stamp.
    const std::string stamp = "Tervalin Screenshot 2026-01-01 at 00.00.00";
};

TEST_F(ScreenshotSavingTest, AnAutomaticSaveLogsSoundsAndShowsTheFolderInAToast)
{
    // Both switches are on for the sound; turning off Windows mode alone silences it further down.
    change([](VantrelConfig& c) {
        c.windowsMode = true;
        c.appearance.sounds.enabled = true;
    });
    // Planted so that the check below shows a successful save clearing an old error.
    model->lastError.set("an older failure");

    const auto saved = model->saveScreenshotToDefaultFolder(*capture());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, desktop / (stamp + ".png"));
    EXPECT_TRUE(fs::exists(*saved));
    EXPECT_EQ(model->lastError.get(), std::nullopt);
    EXPECT_EQ(world.logLines("Saved screenshot to " + stamp + ".png").size(), 1u);
    EXPECT_EQ(world.sounds.played(), std::vector<std::string>{"Tink"});
    EXPECT_EQ(toasts, (std::vector<Toast>{{"Saved to Desktop", "checkmark.circle.fill", platform::seconds(1.8)}}));

    // Windows mode off: silent, but still confirmed.
    change([](VantrelConfig& c) { c.windowsMode = false; });
    ASSERT_TRUE(model->saveScreenshotToDefaultFolder(*capture()));
    EXPECT_EQ(world.sounds.played().size(), 1u);
    EXPECT_EQ(toasts.size(), 2u);
    // The clock stands still, so the second save meets a taken name and gets " 2" instead of
    // overwriting the first file.
    EXPECT_TRUE(fs::exists(desktop / (stamp + " 2.png")));
}

TEST_F(ScreenshotSavingTest, AFailedSaveLeavesItsReasonAndNothingElse)
{
    // A plain file where a folder is needed: "Shots" cannot be created below it, which gives a
    // dependable failure.
    world.files->createFile(world.home.root() / "blocked", "x");
    change([&](VantrelConfig& c) { c.screenshot.saveDirectory = (world.home.root() / "blocked" / "Shots").string(); });

    EXPECT_FALSE(model->saveScreenshotToDefaultFolder(*capture()));
    EXPECT_EQ(model->lastError.get(), "Couldn't save the screenshot: Not a directory");
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(world.logLines("Saved screenshot").empty());

    // The capture flows' quiet save reports the same way and confirms
    // nothing when it works.
    model->lastError.set(std::nullopt);
    // Takes its folder as an argument, so the configured one, which is broken as well, plays no
    // part in the result.
    EXPECT_FALSE(model->saveScreenshot(*capture(), world.home.root() / "blocked" / "Timed"));
    EXPECT_TRUE(model->lastError.get());
    // The test never creates "Timed", so the save has to make the folder itself.
    EXPECT_TRUE(model->saveScreenshot(*capture(), world.home.root() / "Timed"));
    EXPECT_TRUE(toasts.empty());
}

TEST_F(ScreenshotSavingTest, TheSaveDialogKeepsItsFormatAndItsFolderBecomesTheScreenshotFolder)
{
    model->promptSaveScreenshot(capture());
    ASSERT_EQ(panels->requests.size(), 1u);
    EXPECT_EQ(panels->requests[0].proposedName, stamp + ".png");
    EXPECT_EQ(panels->requests[0].startFolder, desktop);
    EXPECT_EQ(panels->requests[0].format, ScreenshotFormat::png);

    // Changed while the dialog is open: the format stays, the quality is
    // the one of the moment it closes.
    change([](VantrelConfig& c) {
        c.screenshot.fileFormat = ScreenshotFormat::jpeg;
        c.screenshot.jpegQuality = 0.3;
    });
    const fs::path chosen = world.home.root() / "Chosen" / "mine.png";
    // A real dialog returns a place that exists, so the folder is made before the answer.
    fs::create_directories(chosen.parent_path());
    panels->answer(chosen);
    // Reads the format from the file's content, since the name would end in .png even if JPEG had
    // been written.
    const auto header = platform::SimImageCoding::header(world.files->readFile(chosen));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, platform::ImageFileFormat::png);
    EXPECT_EQ(model->config.get().screenshot.saveDirectory, chosen.parent_path().string());
    EXPECT_EQ(model->screenshotFolderDisplayName(), "Chosen");
    EXPECT_EQ(toasts.back().message, "Saved to Chosen");
    // The automatic save logs this line; a save through the dialog confirms with the toast alone.
    EXPECT_TRUE(world.logLines("Saved screenshot").empty());

    // The next dialog offers JPEG, starts in that folder, and a cancel
    // changes nothing.
    model->promptSaveScreenshot(capture());
    EXPECT_EQ(panels->requests[1].proposedName, stamp + ".jpg");
    EXPECT_EQ(panels->requests[1].startFolder, chosen.parent_path());
    panels->answer(std::nullopt);
    // Still the one toast from the first dialog, so the cancel confirmed nothing.
    EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(ScreenshotSavingTest, TheSaveDialogOfAModelThatIsGoneWritesNothing)
{
    // Makes sure that the dialog is used: with the switch on, the file would be written at once
    // and no completion would be left to answer.
    change([](VantrelConfig& c) { c.screenshot.autoSaveToLocation = false; });
    model->promptSaveScreenshot(capture());
    model.reset();
    // The completion runs after its model is destroyed, so it must notice that and return without
    // writing.
    panels->answer(world.home.root() / "late.png");
    EXPECT_FALSE(fs::exists(world.home.root() / "late.png"));
}

TEST_F(ScreenshotSavingTest, SaveGoesStraightIntoTheFolderWhenSoSet)
{
    change([](VantrelConfig& c) { c.screenshot.autoSaveToLocation = true; });
    model->promptSaveScreenshot(capture());
    EXPECT_TRUE(panels->requests.empty());
    EXPECT_TRUE(fs::exists(desktop / (stamp + ".png")));
}

TEST_F(ScreenshotSavingTest, TheScreenshotPanelsSettings)
{
    // A template of nothing but white space would leave no name, so the default comes back.
    model->setScreenshotFilenameTemplate("  \n");
    EXPECT_EQ(model->config.get().screenshot.filenameTemplate, "Tervalin Screenshot ${date} at ${time}");
    // Stored just as typed; the spaces at the ends are dropped only when the file name is made.
    model->setScreenshotFilenameTemplate(" Shot ${time} ");
    EXPECT_EQ(model->config.get().screenshot.filenameTemplate, " Shot ${time} ");
    EXPECT_EQ(model->screenshotFileName(ScreenshotFormat::jpeg), "Shot 00.00.00.jpg");

    EXPECT_EQ(model->screenshotFolderDisplayName(), "Desktop");
    EXPECT_EQ(model->screenshotFolderURL(), desktop);
    // `folderAnswer` is still empty, so this is a cancel and the setting stays unset.
    model->chooseScreenshotFolder();
    EXPECT_EQ(model->config.get().screenshot.saveDirectory, std::nullopt) << "cancelled";
    panels->folderAnswer = world.home.root() / "Shots";
    model->chooseScreenshotFolder();
    EXPECT_EQ(model->screenshotFolderDisplayName(), "Shots");
    model->chooseScreenshotFolder();
    // The first two dialogs get no start folder although "Desktop" is displayed: the fallback is
    // not passed off as a choice. The third starts in the folder just chosen.
    EXPECT_EQ(panels->folderStarts, (std::vector<std::optional<fs::path>>{std::nullopt, std::nullopt,
                                                                          world.home.root() / "Shots"}));

    // Without a folder of its own the timed capture goes below the screenshot folder, under a
    // fixed prefix that ignores the template set above.
    const auto folder = model->makeTimedCaptureFolder(std::nullopt);
    EXPECT_EQ(folder, world.home.root() / "Shots" / "Tervalin Timed Capture 2026-01-01 at 00.00.00");
}

TEST_F(ScreenshotSavingTest, AScreenThatCannotBeReadIsExplainedWithTheFailureSound)
{
    // The same two switches as for the success sound, so that the failure sound is heard.
    change([](VantrelConfig& c) {
        c.windowsMode = true;
        c.appearance.sounds.enabled = true;
    });
    model->requestScreenRecordingAccess();
    EXPECT_EQ(model->lastError.get(), "Tervalin could not read the screen. On X11 it needs an X display it can "
                                      "capture; under XWayland, native Wayland windows stay black.");
    EXPECT_EQ(world.sounds.played(), std::vector<std::string>{"Basso"});
    // Despite its name, the call only explains the problem here and sends no permission request.
    EXPECT_TRUE(world.permissions->requested.empty());
}

TEST_F(ScreenshotSavingTest, TheCaptureFlowsReadTheSwitchesAtEachCall)
{
    // Goes through the `ShotHost` interface and keeps one reference throughout, so a value copied
    // when it was taken would show up as stale.
    const ShotHost& host = *model;
    change([](VantrelConfig& c) {
        c.screenshot.copyToClipboard = false;
        c.screenshot.saveToFile = true;
        c.screenshot.captureCursor = true;
        c.screenshot.hideDesktopIcons = true;
    });
    EXPECT_FALSE(host.copyToClipboard());
    EXPECT_TRUE(host.saveToFile());
    EXPECT_TRUE(host.captureCursor());
    EXPECT_TRUE(host.hideDesktopIcons());
    // Flipped after the first read: the same reference has to give the new answer.
    change([](VantrelConfig& c) { c.screenshot.copyToClipboard = true; });
    EXPECT_TRUE(host.copyToClipboard());
}

} // namespace
} // namespace tervalin::app
