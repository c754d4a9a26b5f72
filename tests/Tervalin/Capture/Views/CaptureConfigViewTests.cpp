// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/CaptureConfigView.h"
#include "Tervalin/Settings/Views/SegmentedPicker.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Checks the capture settings view through its widgets: a test opens it in one mode, clicks
// buttons or types into fields, then reads labels, the view's config and what reached the
// callbacks. The fixture's members record each callback, so a test can tell that a start, a
// cancel, an audio choice or a region request left the view. The config follows the widgets while
// the user edits, and the request handed to start is made from it. The view's callbacks point at
// the fixture, so a view has to be gone before the fixture is.
class CaptureConfigViewTest : public ::testing::Test {
protected:
    std::unique_ptr<CaptureConfigView> open(CaptureMode mode)
    {
        CaptureConfigCallbacks callbacks;
        // Each start is kept in order, so a test can prove that a refused start left the list
        // empty as well as read what an accepted one carried.
        callbacks.start = [this](CaptureRequest request) { started.push_back(std::move(request)); };
        callbacks.cancel = [this] { ++cancelled; };
        callbacks.audioModeChanged = [this](RecorderAudioMode audio) { storedAudio = audio; };
        // The completion is stored rather than answered, so the test itself plays the user who
        // picks a region, at the moment it chooses.
        callbacks.pickRegion = [this](RegionCompletion done) { pick = std::move(done); };
        auto view = std::make_unique<CaptureConfigView>(CaptureConfig(mode, "/home/user/Pictures", RecorderAudioMode::off),
                                                        std::move(callbacks), nullptr);
        // Without being shown the view would have no visible children, and button() and
        // showsText(), which pass over hidden widgets, would find nothing.
        view->show();
        return view;
    }

    // Looks the label up by object name, hidden or not. The name has to exist in the view, since
    // the result is used unchecked.
    static QString labelText(const QWidget& view, const char* name)
    {
        return view.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // Gives the first visible button with exactly this text, or null. The null answer is used as
    // well: it shows that a button such as Clear has gone.
    static QPushButton* button(const QWidget& view, const QString& text)
    {
        for (QPushButton* candidate : view.findChildren<QPushButton*>())
            if (candidate->text() == text && candidate->isVisible())
                return candidate;
        return nullptr;
    }
    static bool showsText(const QWidget& view, const QString& text)
    {
        for (QLabel* label : view.findChildren<QLabel*>())
            if (label->text() == text && label->isVisible())
                return true;
        return false;
    }
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        // Selecting the old text first makes the typed keys replace it; otherwise "150" typed over
        // "1,5" would be added to it.
        field->selectAll();
        // Keys arrive one by one, so the view also sees the unfinished entries on the way, such as
        // "1," before "1,5".
        QTest::keyClicks(field, text);
    }

    std::vector<CaptureRequest> started;
    int cancelled = 0;
    std::optional<RecorderAudioMode> storedAudio;
    RegionCompletion pick;
};

TEST_F(CaptureConfigViewTest, EachModeShowsItsRowsAndStartButton)
{
    auto timelapse = open(CaptureMode::timelapse);
    EXPECT_EQ(timelapse->width(), 400);
    // The defaults are one minute and one shot every 3 seconds: 60 / 3 = 20 shots.
    EXPECT_EQ(labelText(*timelapse, "shotCount"), QStringLiteral("\u2248 20 shots"));
    EXPECT_EQ(timelapse->findChild<QPushButton*>(QStringLiteral("startButton"))->text(), QStringLiteral("Start"));
    EXPECT_TRUE(showsText(*timelapse, QStringLiteral("Every")));
    EXPECT_FALSE(showsText(*timelapse, QStringLiteral("Frame rate")));
    EXPECT_EQ(labelText(*timelapse, "folderName"), QStringLiteral("Pictures"));

    auto video = open(CaptureMode::video);
    EXPECT_EQ(video->findChild<QPushButton*>(QStringLiteral("startButton"))->text(), QStringLiteral("Record"));
    EXPECT_TRUE(showsText(*video, QStringLiteral("Frame rate")));
    EXPECT_TRUE(showsText(*video, QStringLiteral("Audio")));
    EXPECT_FALSE(showsText(*video, QStringLiteral("Every")));
    // The expected sentence is taken from a fresh config in the same mode, so a change of wording
    // needs no change here.
    EXPECT_TRUE(showsText(*video, QString::fromUtf8(CaptureConfig(CaptureMode::video, {}, {}).description().data())));

    // GIF: the audio row gives way to the GIF line; the audio choice stays.
    button(*video, QStringLiteral("Mic"))->click();
    EXPECT_EQ(storedAudio, RecorderAudioMode::microphone);
    EXPECT_TRUE(showsText(*video, QStringLiteral("Record your voice from the default microphone.")));
    button(*video, QStringLiteral("GIF"))->click();
    EXPECT_FALSE(showsText(*video, QStringLiteral("Audio")));
    EXPECT_TRUE(showsText(*video, QString::fromUtf8(CaptureConfig::gifCaption.data())));
    // The choice is kept in the config although its row is hidden, so going back from GIF would
    // not lose it.
    EXPECT_EQ(video->config().audioMode, RecorderAudioMode::microphone);
}

// Video and timelapse each have a "Quality" and a "GIF quality" row; a
// quality chosen in one mode is the one the other shows, and only the row of
// the format being made is shown.
TEST_F(CaptureConfigViewTest, TheQualitiesAreSharedByBothModesAndShownForTheFormatMade)
{
    auto view = open(CaptureMode::video);
    // Collects the pickers with this accessible name, hidden ones included. That gives two for a
    // quality, one per mode, which is what lets selected() compare them.
    const auto pickers = [&view](const char* name) {
        std::vector<settings::SegmentedPicker*> found;
        for (auto* candidate : view->findChildren<settings::SegmentedPicker*>())
            if (candidate->accessibleName() == QLatin1String(name))
                found.push_back(candidate);
        return found;
    };
    // The segment of the picker the user sees.
    const auto choose = [&pickers](const char* name, std::size_t index) {
        // A hidden picker of the same name is skipped, so the click goes to the current mode's
        // row. If none is visible nothing is clicked, and the expectations after it would fail.
        for (auto* picker : pickers(name))
            if (picker->isVisible())
                picker->segments().at(index)->click();
    };
    // Reads hidden pickers too, so a result of two equal indices proves that the other mode's row
    // followed the choice.
    const auto selected = [&pickers](const char* name) {
        std::vector<int> indices;
        for (auto* picker : pickers(name))
            indices.push_back(picker->selectedIndex());
        return indices;
    };
    EXPECT_TRUE(showsText(*view, QStringLiteral("Quality")));
    EXPECT_FALSE(showsText(*view, QStringLiteral("GIF quality")));
    choose("Quality", 2);
    EXPECT_EQ(view->config().videoQuality, VideoQuality::best);

    choose("Format", 1);
    EXPECT_FALSE(showsText(*view, QStringLiteral("Quality")));
    EXPECT_TRUE(showsText(*view, QStringLiteral("GIF quality")));
    choose("GIF quality", 0);
    EXPECT_EQ(view->config().gifQuality, GifQuality::small);
    // Both video picks were made in video mode only, yet the timelapse pickers already stand at
    // the same segments: 2 for best, 0 for small.
    EXPECT_EQ(selected("Quality"), (std::vector{2, 2}));
    EXPECT_EQ(selected("GIF quality"), (std::vector{0, 0}));

    // The same view is switched, not a new one opened, so the choices made above have to survive.
    // Timelapse begins with an output that has neither quality row.
    view->setMode(CaptureMode::timelapse);
    EXPECT_FALSE(showsText(*view, QStringLiteral("Quality")));
    EXPECT_FALSE(showsText(*view, QStringLiteral("GIF quality")));
    choose("Make a", 2);
    EXPECT_TRUE(showsText(*view, QStringLiteral("Quality")));
    EXPECT_FALSE(showsText(*view, QStringLiteral("GIF quality")));
    // The segments are now chosen the other way round, 0 for the video and 2 for the GIF, so
    // values left over from video mode cannot pass for a working update.
    choose("Quality", 0);
    choose("Make a", 1);
    EXPECT_FALSE(showsText(*view, QStringLiteral("Quality")));
    EXPECT_TRUE(showsText(*view, QStringLiteral("GIF quality")));
    choose("GIF quality", 2);
    EXPECT_EQ(view->config().videoQuality, VideoQuality::good);
    EXPECT_EQ(view->config().gifQuality, GifQuality::large);
    EXPECT_EQ(selected("Quality"), (std::vector{0, 0}));
    EXPECT_EQ(selected("GIF quality"), (std::vector{2, 2}));
}

TEST_F(CaptureConfigViewTest, NumbersAreReadInTheUsersLocaleAndANonFiniteEntryIsNotTaken)
{
    const QLocale previous;
    // The default locale belongs to the whole process, so it is set before the view is opened and
    // put back at the end for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto view = open(CaptureMode::timelapse);
    auto* duration = view->findChild<QLineEdit*>(QStringLiteral("durationField"));
    auto* interval = view->findChild<QLineEdit*>(QStringLiteral("intervalField"));

    type(duration, QStringLiteral("inf"));
    // The entry is ignored and the last good value stays: one minute, and so still 20 shots.
    EXPECT_EQ(view->config().durationMinutes(), 1);
    EXPECT_EQ(labelText(*view, "shotCount"), QStringLiteral("\u2248 20 shots"));
    type(duration, QStringLiteral("nan"));
    EXPECT_EQ(view->config().durationMinutes(), 1);

    type(duration, QStringLiteral("1,5"));
    // The comma is the German decimal sign. 1.5 minutes are 90 seconds, which at one shot every 3
    // seconds makes 30. The value counts as typed, with no Return needed.
    EXPECT_EQ(view->config().durationMinutes(), 1.5);
    EXPECT_EQ(labelText(*view, "shotCount"), QStringLiteral("\u2248 30 shots"));

    type(interval, QStringLiteral("0,1"));
    type(duration, QStringLiteral("150,05"));
    type(interval, QStringLiteral("3"));
    // 150.05 minutes are 9003 seconds, and 9003 / 3 = 3001 shots, one more than the 3000 that the
    // entry of 150 minutes below is allowed.
    EXPECT_EQ(labelText(*view, "shotCount"),
              QStringLiteral("That's 3001 shots \u2014 raise the interval or lower the duration."));
    auto* start = view->findChild<QPushButton*>(QStringLiteral("startButton"));
    EXPECT_FALSE(start->isEnabled());
    // Return must obey the disabled start button, or the keyboard would get past the shot limit.
    QTest::keyClick(interval, Qt::Key_Return);
    EXPECT_TRUE(started.empty());

    // Return starts; the request takes the limits.
    type(duration, QStringLiteral("150"));
    EXPECT_TRUE(start->isEnabled());
    QTest::keyClick(duration, Qt::Key_Return);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].mode, CaptureMode::timelapse);
    EXPECT_DOUBLE_EQ(started[0].interval, 3);
    // 150 minutes are 9000 seconds, but the request is cut to 7200, which is two hours. The field
    // keeps the text as the user typed it.
    EXPECT_DOUBLE_EQ(started[0].duration, 7200);
    EXPECT_EQ(duration->text(), QStringLiteral("150"));
    QLocale::setDefault(previous);
}

TEST_F(CaptureConfigViewTest, APickedRegionIsLabelledInPixelsAndClearBringsBackTheWholeScreen)
{
    auto view = open(CaptureMode::video);
    button(*view, QStringLiteral("Select Region\u2026"))->click();
    // Calling an empty completion would throw, so the test stops here if the click did not ask for
    // a region.
    ASSERT_TRUE(pick);
    platform::DisplayScreen retina;
    // The selection is in points and the label in pixels: at a scale of 2, 1440 × 810 points
    // become 2880 × 1620.
    retina.backingScaleFactor = 2;
    pick(RegionSelection{{0, 0, 1440, 810}, retina});
    EXPECT_EQ(labelText(*view, "areaLabel"), QStringLiteral("Region \u00B7 2880 \u00D7 1620"));
    ASSERT_NE(button(*view, QStringLiteral("Reselect\u2026")), nullptr);
    button(*view, QStringLiteral("Clear"))->click();
    EXPECT_EQ(labelText(*view, "areaLabel"), QStringLiteral("Whole screen"));
    EXPECT_EQ(button(*view, QStringLiteral("Clear")), nullptr);

    button(*view, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(cancelled, 1);
    // Cancel only reports to its callback and leaves the view usable, so the same view can still
    // record. The request has no region because Clear dropped the picked one.
    button(*view, QStringLiteral("Record"))->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].region, std::nullopt);
    EXPECT_EQ(started[0].maxDuration, std::nullopt);
}

} // namespace
} // namespace tervalin::app
