// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/RecordingFiles.h"
#include "Tervalin/Capture/Recording/RecordingSaver.h"
#include "Tervalin/Capture/Recording/UnfinishedRecordingsOffer.h"
#include "Tervalin/Capture/ToastController.h"

#include "Platform/Desktop/sim/SimFileReveal.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Foundation/Log/ScopedLogCapture.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Media/sim/SimVideoDecoder.h"
#include "Platform/Recording/sim/SimScreenRecorder.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"
#include "tests/Platform/Recording/Mp4Boxes.h"
#include "tests/Tervalin/Capture/Recording/GifReadBack.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tervalin::app {
namespace {

using platform::seconds;

// The real files, whose renames fail across file systems on demand, as
// they do between the cache and a folder on another disk.
class SplitFiles final : public platform::LinuxFileManager {
public:
    // The cross-device failure comes before the hook, so in that mode `whileMoving` is left for
    // copyItem and runs as the copy begins.
    void moveItem(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        if (crossDevice)
            throw platform::FileError::fromErrno(EXDEV, "rename", from, to);
        // The hook is emptied before it is called, so a move made from inside it cannot start it
        // again.
        if (whileMoving)
            std::exchange(whileMoving, nullptr)();
        LinuxFileManager::moveItem(from, to);
    }
    void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        if (whileMoving)
            std::exchange(whileMoving, nullptr)();
        // Counted before the failure below, so a copy that fails is counted too.
        ++copies;
        // Once a copy has run on the main queue this stays true, whatever later copies do. Until
        // the fixture sets `main`, nothing is recorded.
        copiedOnMain = copiedOnMain || (main && main->isCurrent());
        if (failCopies)
            throw platform::FileError::fromErrno(ENOSPC, "copy", from, to);
        LinuxFileManager::copyItem(from, to);
    }
    // Makes each rename fail with EXDEV, the error the system gives when source and target lie on
    // different file systems.
    bool crossDevice = false;
    bool failCopies = false;
    // Runs once, as the next rename or copy begins.
    std::function<void()> whileMoving;
    int copies = 0;
    std::shared_ptr<platform::Queue> main;
    bool copiedOnMain = false;
};

// Kept apart from the panels because the toast controller gets those from a factory and owns them,
// while the tests need the messages after a panel has gone.
struct ToastLog {
    std::vector<std::string> messages;
};

class LoggedPanel final : public ToastPanel {
public:
    explicit LoggedPanel(ToastLog& log) : log_(log) {}
    void orderFront(const std::string& message, const std::string& symbol) override
    {
        // Text and symbol are joined into one string, for example "Recording saved
        // [checkmark.circle.fill]", so one comparison covers both.
        log_.messages.push_back(message + " [" + symbol + "]");
    }
    void fadeIn(platform::Duration) override {}
    // Answers at once, so whatever the controller does after a fade does not wait for an
    // animation.
    void fadeOut(platform::Duration, std::function<void()> done) override { done(); }
    void orderOut() override {}

private:
    ToastLog& log_;
};

// Runs the saver against real files in a temporary home, with the clock, queues, recorder, decoder
// and file manager window simulated. A test usually calls record() to get a running engine, then
// finish() to pass it with a job to the saver and drain the queues, and then looks at the folder,
// the toasts, the log and the reveal requests. Scripts and failure switches must be set before the
// step they are meant to affect.
class RecordingSaverTest : public ::testing::Test {
protected:
    RecordingSaverTest()
    {
        // Lets copyItem tell whether it runs on the main queue.
        files.main = scheduler.mainQueue();
        ::setenv("XDG_CACHE_HOME", (home.root() / "cache").c_str(), 1);
        std::filesystem::create_directories(folder);
    }
    // The environment belongs to the whole process, so the variable is removed lest later tests
    // find their cache in this home.
    ~RecordingSaverTest() override { ::unsetenv("XDG_CACHE_HOME"); }

    // A recording of `length` seconds on the virtual clock, stopped and
    // saved; the saved file's path is returned when there is one.
    std::shared_ptr<ScreenRecordingEngine> record(double length)
    {
        // The engine takes its path from the cache folder set up in the constructor, and it is
        // returned still recording: the stop is left to the saver.
        auto engine = std::make_shared<ScreenRecordingEngine>(temporaryRecordingPath(files),
                                                              recorder, scheduler.mainQueue());
        platform::RecordingSettings settings;
        settings.width = 640;
        settings.height = 480;
        // Starts out holding an error, so a start that gives no answer fails the expectation below
        // instead of passing as a success.
        std::optional<RecorderError> failure{RecorderError::writeFailed("unanswered")};
        engine->start(settings, [&](auto error) { failure = error; });
        scheduler.runUntilIdle();
        EXPECT_EQ(failure, std::nullopt);
        // No real time passes. The virtual clock moves on by `length`, which fixes both the frame
        // count and the second used in the file name.
        scheduler.advance(seconds(length));
        return engine;
    }

    RecordingSaver::Job job(VideoFormat format = VideoFormat::mp4)
    {
        RecordingSaver::Job job;
        job.folder = folder;
        job.videoFormat = format;
        // Reads the fixture's flag at the time of the call, so changing `isCurrent` also affects
        // jobs made earlier.
        job.isCurrent = [this] { return isCurrent; };
        return job;
    }

    void finish(std::shared_ptr<ScreenRecordingEngine> engine, RecordingSaver::Job job)
    {
        bool done = false;
        // The callback refers to a local variable, which works because the queues are drained
        // before this method returns. A job that does not answer by then fails the test.
        saver.finishRecording(std::move(engine), std::move(job), [&] { done = true; });
        scheduler.runUntilIdle();
        EXPECT_TRUE(done);
    }

    std::vector<std::string> errorLines() const { return logs.messagesAt(platform::LogLevel::error); }

    std::vector<std::filesystem::path> folderContents() const
    {
        std::vector<std::filesystem::path> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename());
        // Directory iteration has no fixed order, so the names are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of these members matters: `folder` is built from `home`, and the recorder, toasts
    // and saver take references to members above them, which are therefore destroyed after them.
    platform::testing::TemporaryHome home;
    platform::ScopedLogCapture logs;
    std::filesystem::path folder = home.home() / "Movies";
    platform::VirtualScheduler scheduler;
    SplitFiles files;
    platform::SimScreenRecorder recorder{scheduler};
    platform::SimFileReveal reveal;
    platform::SimVideoDecoder decoder;
    ToastLog toastLog;
    ToastController toasts{scheduler.mainQueue(), [this] { return std::make_unique<LoggedPanel>(toastLog); }};
    // The export queue is separate from the main queue, so slow work such as a copy can be seen to
    // leave the main one.
    RecordingSaver saver{{files, scheduler, toasts, reveal, decoder, scheduler.makeSerialQueue("export")}};
    bool isCurrent = true;
};


TEST_F(RecordingSaverTest, AnMp4IsMovedUnderItsDatedNameRevealedAndAnnounced)
{
    auto engine = record(3);
    const auto temporary = engine->outputURL();
    EXPECT_EQ(temporary.parent_path(), home.root() / "cache" / "tervalin" / "recordings");
    // The folder must have mode 0700, with no access for group or others.
    EXPECT_EQ(std::filesystem::status(temporary.parent_path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    EXPECT_TRUE(temporary.filename().string().starts_with("pelvarin-rec-"));
    finish(engine, job());

    // The virtual clock starts at midnight, so three seconds of recording put 00-00-03 in the
    // name.
    const std::filesystem::path saved = folder / "Pelvarin Recording 2026-01-01T00-00-03Z.mp4";
    EXPECT_EQ(folderContents(), std::vector<std::filesystem::path>{saved.filename()});
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(toastLog.messages, std::vector<std::string>{"Recording saved [checkmark.circle.fill]"});
    const std::vector<platform::SimFileReveal::Request> revealed = {
        {platform::SimFileReveal::Request::Kind::revealFile, saved}};
    EXPECT_EQ(reveal.requests(), revealed);
    // The frames of the recording and the dropped count are logged.
    bool logged = false;
    // Other lines may be logged as well, so all records are searched. 91 frames are 3 * 30 plus
    // the one at time zero.
    for (const auto& record : logs.records())
        logged |= record.message == "Recording stopped after 3.000 s: 91 frames written, 0 dropped";
    EXPECT_TRUE(logged);
    EXPECT_EQ(recorder.startedSettings().at(0).output, temporary);
}

TEST_F(RecordingSaverTest, NamesTakenInTheSameSecondCountOnButOtherExtensionsDoNotConflict)
{
    for (const char* taken : {"Pelvarin Recording 2026-01-01T00-00-01Z.mp4",
                              "Pelvarin Recording 2026-01-01T00-00-01Z (2).mp4",
                              "Pelvarin Recording 2026-01-01T00-00-01Z.gif"})
        std::ofstream(folder / taken) << "x";
    finish(record(1), job());
    // The plain name and (2) are taken for mp4, so the next number is 3.
    EXPECT_TRUE(std::filesystem::exists(folder / "Pelvarin Recording 2026-01-01T00-00-01Z (3).mp4"));
    // For gif only the plain name is taken: the mp4 called (2) does not count, and (2) is still
    // free.
    EXPECT_EQ(recordingDestination(files, folder, "Pelvarin Recording 2026-01-01T00-00-01Z", "gif"),
              folder / "Pelvarin Recording 2026-01-01T00-00-01Z (2).gif");
}

TEST_F(RecordingSaverTest, AcrossFileSystemsTheRecordingIsCopiedOffTheMainQueueAndTheOriginalRemoved)
{
    files.crossDevice = true;
    auto engine = record(2);
    const auto temporary = engine->outputURL();
    finish(engine, job());
    // The rename is refused, and one copy takes its place.
    EXPECT_EQ(files.copies, 1);
    EXPECT_FALSE(files.copiedOnMain);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    ASSERT_EQ(folderContents().size(), 1u);
    std::ifstream saved(folder / folderContents()[0]);
    std::string text;
    std::getline(saved, text);
    // The simulated recorder writes a line of text as its file, so the content shows that the copy
    // is whole: 2 * 30 + 1 = 61 frames.
    EXPECT_EQ(text, "sim recording 640x480 61 frames");
    EXPECT_EQ(toastLog.messages, std::vector<std::string>{"Recording saved [checkmark.circle.fill]"});
}

TEST_F(RecordingSaverTest, AFailedMoveKeepsTheTemporaryFileAndSaysWhere)
{
    struct Case {
        std::string name;
        std::function<void()> arrange;
        std::string description;
    };
    // The cases run in order on one fixture, so the folder removed by the first stays missing in
    // the second. There the copy throws before it reaches the disk, so the full disk is what gets
    // reported.
    const std::vector<Case> cases = {
        {"missing folder", [&] { std::filesystem::remove_all(folder); }, "No such file or directory"},
        {"full disk on the copy", [&] { files.crossDevice = files.failCopies = true; }, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, because the whole list is compared below.
        toastLog.messages.clear();
        c.arrange();
        auto engine = record(1);
        const auto temporary = engine->outputURL();
        finish(engine, job());
        EXPECT_TRUE(std::filesystem::exists(temporary));
        // The toast names only the folder, while the log line below gives the full path of the
        // file.
        const std::string kept = ". Original kept in " + temporary.parent_path().string() + ".";
        EXPECT_EQ(toastLog.messages,
                  std::vector<std::string>{"Couldn't save recording: " + c.description + kept +
                                           " [exclamationmark.triangle.fill]"});
        EXPECT_EQ(errorLines().back(),
                  "Recording export failed: " + c.description + ". Original retained at " + temporary.string());
        EXPECT_TRUE(reveal.requests().empty());
    }
}

// Another copy of Tervalin (on another display, with the same cache) may
// start while a recording is being saved: its start-up sweep finds the file
// in the cache folder until the save has renamed it away, or copied it to
// another file system and removed it, or made its GIF. The recording's lock
// is held until then, so that sweep leaves the file alone and offers
// nothing; a save that failed keeps the file, which the next sweep offers.
TEST_F(RecordingSaverTest, AnotherCopysSweepLeavesARecordingAloneUntilItIsSavedOrKept)
{
    struct Case {
        std::string name;
        VideoFormat format;
        bool crossDevice;
        bool failCopies;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"renamed into the folder", VideoFormat::mp4, false, false, true},
        {"copied to another file system", VideoFormat::mp4, true, false, true},
        {"made a GIF", VideoFormat::gif, false, false, true},
        {"kept after a failed copy", VideoFormat::mp4, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        files.crossDevice = c.crossDevice;
        files.failCopies = c.failCopies;
        auto engine = record(1);
        const auto temporary = engine->outputURL();
        // The recorder's file is text and not video, so the decoder is told what to present for
        // this path. The GIF case needs it.
        decoder.add(temporary, {640, 480, 1, 30, std::nullopt});
        // Empty until a sweep has run, which tells "no sweep happened" apart from "the sweep found
        // nothing to offer".
        std::optional<std::vector<std::filesystem::path>> offeredWhileSaving;
        const auto sweep = [&] {
            // The decoder's hook runs before each frame, and only the first sweep is kept.
            if (!offeredWhileSaving)
                offeredWhileSaving = sweepUnfinishedRecordings(files, scheduler.now());
        };
        // Renames and copies trigger the sweep through this hook, the GIF export through the
        // decoder's.
        files.whileMoving = sweep;
        decoder.setBeforeFrame([&](int) { sweep(); });
        finish(engine, job(c.format));
        // The hook refers to variables of this round, so it is removed before they go out of
        // scope.
        decoder.setBeforeFrame({});
        ASSERT_TRUE(offeredWhileSaving);
        EXPECT_EQ(*offeredWhileSaving, std::vector<std::filesystem::path>{});
        EXPECT_EQ(std::filesystem::exists(temporary), !c.saved);
        EXPECT_EQ(toastLog.messages.back().starts_with("Couldn't save recording"), !c.saved)
            << toastLog.messages.back();
        // The engine is still alive here, so in the failed case the lock must have been given up
        // by the end of the save and not by the engine's destruction. Otherwise this sweep would
        // offer nothing.
        EXPECT_EQ(sweepUnfinishedRecordings(files, scheduler.now()),
                  c.saved ? std::vector<std::filesystem::path>{} : std::vector<std::filesystem::path>{temporary});
    }
}

TEST_F(RecordingSaverTest, ARecordingWithoutFramesFailsAndMovesNothing)
{
    recorder.setScript({.noFrames = true});
    auto engine = record(2);
    finish(engine, job());
    EXPECT_EQ(toastLog.messages, std::vector<std::string>{"Recording failed: No video frames were written "
                                                          "[exclamationmark.triangle.fill]"});
    // The user's toast leaves out the path, and the log has it so that the file can be found.
    EXPECT_EQ(errorLines().back(), "Recording finalization failed: No video frames were written. Temporary file: " +
                                       engine->outputURL().string());
    EXPECT_TRUE(folderContents().empty());
    EXPECT_TRUE(reveal.requests().empty());
}

TEST_F(RecordingSaverTest, AnOldRecordingIsStillSavedAndLoggedButNeitherAnnouncedNorRevealed)
{
    // Set before the save starts, so the job counts as outdated from beginning to end.
    isCurrent = false;
    finish(record(1), job());
    EXPECT_EQ(folderContents().size(), 1u);
    EXPECT_TRUE(toastLog.messages.empty());
    EXPECT_TRUE(reveal.requests().empty());

    // The same silence must hold for a failure: no toast, but still an error in the log.
    recorder.setScript({.finishFailure = std::string("Video encoding failed")});
    finish(record(1), job());
    EXPECT_TRUE(toastLog.messages.empty());
    // rfind with position 0 matches only at the start of the line, which leaves the rest of it
    // open.
    EXPECT_EQ(errorLines().back().rfind("Recording finalization failed: Video encoding failed.", 0), 0u);
}

TEST_F(RecordingSaverTest, ACancelledFinishSavesNothingAndKeepsTheTemporaryFile)
{
    auto engine = record(1);
    auto cancelledJob = job();
    *cancelledJob.cancelled = true;
    // finish() also expects the completion callback, so a cancelled job must still answer even
    // though it saves nothing.
    finish(engine, cancelledJob);
    EXPECT_TRUE(std::filesystem::exists(engine->outputURL()));
    EXPECT_TRUE(folderContents().empty());
    EXPECT_TRUE(toastLog.messages.empty());
}

TEST_F(RecordingSaverTest, DroppedFramesAreLoggedAsAnError)
{
    recorder.setScript({.droppedFrames = 12});
    finish(record(2), job());
    // Two seconds make 61 frames, and 61 - 12 = 49 are written. Looking among the error lines
    // checks the level as well as the text.
    EXPECT_EQ(errorLines().back(), "Recording stopped after 2.000 s: 49 frames written, 12 dropped");
}

TEST_F(RecordingSaverTest, AGifIsBuiltWithProgressThenTheTemporaryFileGoes)
{
    auto engine = record(10);
    const auto temporary = engine->outputURL();
    // The length given matches the ten seconds recorded. The 150 frames expected below make that
    // 15 a second, half the 30 of the source.
    decoder.add(temporary, {640, 480, 10, 30, std::nullopt});
    finish(engine, job(VideoFormat::gif));

    const std::filesystem::path saved = folder / "Pelvarin Recording 2026-01-01T00-00-10Z.gif";
    EXPECT_EQ(testing::readGif(saved)->frames, 150);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    // An assertion and not an expectation, because the lines below index into the list.
    ASSERT_GE(toastLog.messages.size(), 4u);
    EXPECT_EQ(toastLog.messages.front(), "Building GIF\u2026 [wand.and.stars]");
    EXPECT_EQ(toastLog.messages[1], "Building GIF\u2026 0% [wand.and.stars]");
    // 20 of 150 frames are 0.133, cut to 13 percent.
    EXPECT_EQ(toastLog.messages[2], "Building GIF\u2026 13% [wand.and.stars]");
    EXPECT_EQ(toastLog.messages.back(), "GIF saved [checkmark.circle.fill]");
    EXPECT_EQ(reveal.requests().size(), 1u);
}

TEST_F(RecordingSaverTest, AGifThatCannotBeMadeKeepsTheRecording)
{
    auto engine = record(1);
    const auto temporary = engine->outputURL();
    // The decoder claims 3700 seconds for this path, although one was recorded, which is more than
    // the export accepts.
    decoder.add(temporary, {640, 480, 3700, 1, std::nullopt});
    finish(engine, job(VideoFormat::gif));
    EXPECT_TRUE(std::filesystem::exists(temporary));
    // A failed export leaves no partial GIF in the user's folder.
    EXPECT_TRUE(folderContents().empty());
    EXPECT_EQ(toastLog.messages.back(), "Couldn't save recording: GIF export failed or exceeded its export budget. "
                                        "Original kept in " + temporary.parent_path().string() +
                                            ". [exclamationmark.triangle.fill]");
}

TEST_F(RecordingSaverTest, ProgressIsTruncatedToWholePercent)
{
    // 0.427 gives 42, where rounding would give 43. The toast appears within the call, so no queue
    // has to be drained before the check.
    saver.showGIFProgress(job(), 0.427);
    isCurrent = false;
    // An outdated job adds no message, which is why the list below holds just the first one.
    saver.showGIFProgress(job(), 0.6);
    EXPECT_EQ(toastLog.messages, std::vector<std::string>{"Building GIF\u2026 42% [wand.and.stars]"});
}

TEST_F(RecordingSaverTest, AFailedStartIsReportedAndItsStopAnswersOnce)
{
    recorder.setScript({.startFailure = platform::RecordingFailure{platform::RecordingFailure::Kind::cannotConfigure,
                                                                   "x264enc"}});
    ScreenRecordingEngine engine(home.root() / "rec.mp4", recorder, scheduler.mainQueue());
    std::optional<RecorderError> failure;
    engine.start({}, [&](auto error) { failure = error; });
    scheduler.runUntilIdle();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->description(), "The video encoder could not be configured.");
    // The name of the failing element goes to the log, while the description meant for the user
    // stays general.
    EXPECT_EQ(errorLines().back(), "Recording could not be configured: x264enc");
    int answers = 0;
    // Stopping after a failed start still answers, with the error of the start. The counter would
    // reveal a second answer.
    engine.stop([&](ScreenRecordingEngine::Result result) {
        ++answers;
        EXPECT_EQ(std::get<RecorderError>(result).kind, RecorderError::Kind::cannotConfigure);
    });
    scheduler.runUntilIdle();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(recorder.stopCount(), 1);
}

// A kept recording is offered at the first start that finds it, and only
// then: the toast names the newest of those new and the file manager shows
// it in its folder.
TEST_F(RecordingSaverTest, KeptRecordingsAreOfferedOnceTheNewestNamedAndShown)
{
    const auto keptAt = [this](const std::filesystem::path& file, std::chrono::hours age) {
        std::ofstream(file, std::ios::binary) << platform::testing::firstFragmentRecording();
        // The age is measured back from the virtual clock, the same one passed to the offer. The
        // file's real writing time would have no relation to it.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::from_sys(scheduler.now() - age));
    };
    // A shared pointer that owns nothing: `files` is a member of the fixture and must not be
    // deleted when the last copy goes.
    const std::shared_ptr<platform::FileManager> sharedFiles(std::shared_ptr<void>(), &files);
    const auto leftovers = scheduler.makeSerialQueue("leftovers");
    // Plays one start of the application. The toasts are cleared each time but the reveal requests
    // add up, so an unchanged count below means that nothing new was shown.
    const auto start = [&] {
        toastLog.messages.clear();
        offerUnfinishedRecordings(sharedFiles, scheduler, *leftovers, toasts, reveal);
        scheduler.runUntilIdle();
    };
    const auto older = temporaryRecordingPath(files);
    const auto newer = temporaryRecordingPath(files);
    keptAt(older, std::chrono::hours(30));
    keptAt(newer, std::chrono::hours(2));

    start();
    EXPECT_EQ(toastLog.messages, std::vector<std::string>{"2 unfinished recordings were kept, the newest " +
                                                          newer.filename().string() +
                                                          " [exclamationmark.triangle.fill]"});
    ASSERT_EQ(reveal.requests().size(), 1u);
    EXPECT_EQ(reveal.requests().back().kind, platform::SimFileReveal::Request::Kind::revealFile);
    EXPECT_EQ(reveal.requests().back().path, newer);

    // Both files are still in place, so the silence comes from their having been offered before.
    start();
    EXPECT_TRUE(toastLog.messages.empty());
    EXPECT_EQ(reveal.requests().size(), 1u);

    // The user takes one away; a later run leaves another.
    std::filesystem::remove(newer);
    const auto latest = temporaryRecordingPath(files);
    keptAt(latest, std::chrono::hours(0));
    start();
    // The singular wording shows that the older file, already offered, is not counted again.
    EXPECT_EQ(toastLog.messages, std::vector<std::string>{"An unfinished recording was kept: " +
                                                          latest.filename().string() +
                                                          " [exclamationmark.triangle.fill]"});
    ASSERT_EQ(reveal.requests().size(), 2u);
    EXPECT_EQ(reveal.requests().back().path, latest);
    // The older recording is still on disk: it was passed over, not removed.
    EXPECT_TRUE(std::filesystem::exists(older));
}

TEST_F(RecordingSaverTest, AnUnexpectedStopReachesTheMainQueueEachTime)
{
    ScreenRecordingEngine engine(home.root() / "rec.mp4", recorder, scheduler.mainQueue());
    std::vector<std::string> stops;
    engine.onUnexpectedStop = [&](const RecorderError& error) { stops.push_back(error.description()); };
    engine.start({}, [](auto) {});
    // The start has to be complete before the interruptions below.
    scheduler.runUntilIdle();
    recorder.interrupt("Could not read from the display");
    recorder.interrupt("Could not read from the display");
    scheduler.runUntilIdle();
    // Both interruptions arrive, so the engine does not fall silent after the first, and equal
    // messages are not merged.
    EXPECT_EQ(stops, std::vector<std::string>(2, "Could not read from the display"));
}

} // namespace
} // namespace tervalin::app
