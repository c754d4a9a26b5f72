// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/Views/ScreenshotHistoryPicker.h"
#include "Tervalin/Capture/Views/ScreenshotHistoryWindow.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

namespace fs = std::filesystem;
using testing::CaptureTestWorld;

// Tests the history window, the controller that owns it and the picker used for inserting a
// capture, all on a real store in the test world. Tests record captures, act on the widgets, let
// the event loop catch up and then compare what is shown with the store's entries. Cells and
// buttons are found by entry id, which they carry as object name. Changes run both ways: a click
// can delete from the store, and a change in the store has to appear in an open window.
class HistoryViewsTest : public ::testing::Test {
protected:
    // Gives the id of the new entry. Recording has to succeed, since the result is used unchecked.
    std::string record(int width = 40, int height = 30)
    {
        EncodedScreenshot capture(CaptureTestWorld::solidImage(width, height), world.codec);
        return *store.record(capture);
    }
    // Lets queued events run, so that views which update after a store change have done so before
    // they are read. Deferred deletes are not among them and need their own call.
    static void settle() { QCoreApplication::processEvents(); }
    static bool showsText(const QWidget& root, const QString& text)
    {
        // Visibility is asked relative to the root, so this also works for a root that was never
        // shown, such as the empty picker below.
        for (const QLabel* label : root.findChildren<QLabel*>())
            if (label->text() == text && label->isVisibleTo(&root))
                return true;
        return false;
    }
    // Hidden buttons are found too, so a test can get hold of Clear All and then check that it is
    // not visible.
    static QPushButton* button(const QWidget& root, const QString& text)
    {
        for (QPushButton* candidate : root.findChildren<QPushButton*>())
            if (candidate->text() == text)
                return candidate;
        return nullptr;
    }

    CaptureTestWorld world;
    ScreenshotHistoryStore store{{*world.files, *world.defaults, world.codec, world.scheduler},
                                 ScreenshotHistoryStore::defaultFolder(*world.files)};
};

TEST_F(HistoryViewsTest, TheWindowSaysWhyItIsEmpty)
{
    ScreenshotHistoryWindow window(store, {}, {});
    window.show();
    settle();
    EXPECT_TRUE(showsText(window, "No screenshots yet"));
    EXPECT_TRUE(showsText(window, "Your recent captures will appear here, ready to restore or delete."));
    EXPECT_FALSE(button(window, "Clear All")->isVisibleTo(&window));

    // The history is switched off while the window is open, so the text has to change in place.
    store.setEnabled(false);
    settle();
    EXPECT_TRUE(showsText(window, "History is turned off"));
    EXPECT_TRUE(showsText(window, "Turn on “Keep screenshot history” in Settings to start remembering captures."));
    EXPECT_TRUE(showsText(window, "0"));
}

TEST_F(HistoryViewsTest, ClearAllAsksFirstAndCancelKeepsEverything)
{
    record();
    record();
    ScreenshotHistoryWindow window(store, {}, {});
    window.show();
    settle();
    EXPECT_TRUE(showsText(window, "2"));
    QPushButton* clearAll = button(window, "Clear All");
    ASSERT_TRUE(clearAll->isVisibleTo(&window));

    QTest::mouseClick(clearAll, Qt::LeftButton);
    // The click returns while the question is still open, so the box does not block and the test
    // can press its buttons.
    QMessageBox* confirmation = window.clearConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text(), "Delete all saved screenshots?");
    EXPECT_EQ(confirmation->informativeText(), "This removes every screenshot from your history. It can't be undone.");
    QTest::mouseClick(button(*confirmation, "Cancel"), Qt::LeftButton);
    settle();
    EXPECT_EQ(store.entries.get().size(), 2u);

    QTest::mouseClick(clearAll, Qt::LeftButton);
    // The confirmation is asked for again, since the one from the first click has already been
    // answered.
    QTest::mouseClick(button(*window.clearConfirmation(), "Delete All"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(store.entries.get().empty());
    EXPECT_TRUE(showsText(window, "No screenshots yet"));
}

TEST_F(HistoryViewsTest, AClickRestoresAndHoverOffersDeleteWhileTheWindowStaysOpen)
{
    const std::string older = record(40, 30);
    const std::string newer = record(64, 48);
    std::vector<std::string> restored;
    ScreenshotHistoryWindow window(store, [&](const ScreenshotHistoryEntry& entry) { restored.push_back(entry.id); },
                                   {});
    window.show();
    settle();

    // The cell of the newer capture is found by its id, so the order of the cells on screen does
    // not matter here.
    QWidget* cell = window.findChild<QWidget*>(QString::fromStdString(newer));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->findChild<QLabel*>("size")->text(), "64 × 48");
    auto* thumbnail = cell->findChild<QWidget*>("thumbnail");
    QTest::mouseClick(thumbnail, Qt::LeftButton);
    EXPECT_EQ(restored, std::vector<std::string>{newer});
    EXPECT_TRUE(window.isVisible());

    // The delete button lies inside the thumbnail, which itself reacts to clicks, and it is told
    // from the others only by its tool tip.
    auto buttons = thumbnail->findChildren<QToolButton*>();
    QToolButton* remove = nullptr;
    for (QToolButton* candidate : buttons)
        if (candidate->toolTip() == "Delete from history")
            remove = candidate;
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->isVisibleTo(thumbnail));
    // There is no real pointer in the test, so the hover is made by hand. The three points are the
    // local, the scene and the global position.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(thumbnail, &enter);
    EXPECT_TRUE(remove->isVisibleTo(thumbnail));
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    ASSERT_EQ(store.entries.get().size(), 1u);
    // Only the hovered capture is gone: two entries become one, and it is the older.
    EXPECT_EQ(store.entries.get().front().id, older);
    EXPECT_TRUE(showsText(window, "1"));
}

TEST_F(HistoryViewsTest, OneWindowAtATimeMadeAnewAfterItCloses)
{
    ScreenshotHistoryController controller(store, {});
    controller.show();
    ScreenshotHistoryWindow* first = controller.window();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(600, 480));
    EXPECT_EQ(first->minimumSize(), QSize(420, 320));
    EXPECT_EQ(first->windowTitle(), "Screenshot History");
    // A second show while the window is open brings back the same window instead of making
    // another.
    controller.show();
    EXPECT_EQ(controller.window(), first);

    first->close();
    settle();
    // The closed window is only deleted when deferred deletes are carried out, and settle() does
    // not do that. After it the controller must hold null and not a dangling pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.window(), nullptr);
    controller.show();
    EXPECT_TRUE(controller.window());
}

TEST_F(HistoryViewsTest, ThePickerHandsOverTheWholePictureAndDropsOneThatCannotBeRead)
{
    ScreenshotHistoryPicker emptyPicker(store, {}, {});
    EXPECT_EQ(emptyPicker.size(), QSize(360, 380));
    EXPECT_TRUE(showsText(emptyPicker, "No screenshots in history"));

    const std::string kept = record(800, 600);
    const std::string broken = record();
    // The newest entry comes first, so front() is the broken one. Only its file is removed; the
    // store still lists it, and the picker still offers a button for it.
    fs::remove(store.fileOf(store.entries.get().front()));
    std::vector<platform::SharedImage> picked;
    int cancels = 0;
    ScreenshotHistoryPicker picker(store, [&](platform::SharedImage image) { picked.push_back(image); },
                                   [&] { ++cancels; });
    picker.show();
    settle();

    QTest::mouseClick(picker.findChild<QToolButton*>(QString::fromStdString(kept)), Qt::LeftButton);
    ASSERT_EQ(picked.size(), 1u);
    // The recorded picture was 800 wide, so a scaled-down copy would show itself by its width.
    EXPECT_EQ(picked[0]->width, 800) << "the whole picture, not its thumbnail";

    QTest::mouseClick(picker.findChild<QToolButton*>(QString::fromStdString(broken)), Qt::LeftButton);
    settle();
    // The unreadable picture is not handed over, so the count stays at 1. Its entry leaves the
    // store, the index file on disk and the picker.
    EXPECT_EQ(picked.size(), 1u);
    ASSERT_EQ(store.entries.get().size(), 1u);
    EXPECT_EQ(world.files->readFile(store.folder() / "index.json").find(broken), std::string::npos);
    EXPECT_FALSE(picker.findChild<QToolButton*>(QString::fromStdString(broken)));

    // Escape and the Cancel button each report one cancel, which makes 2. The picker stays usable
    // after the first, as closing it is left to the callback.
    QTest::keyClick(&picker, Qt::Key_Escape);
    QTest::mouseClick(button(picker, "Cancel"), Qt::LeftButton);
    EXPECT_EQ(cancels, 2);
}

} // namespace
} // namespace tervalin::app
