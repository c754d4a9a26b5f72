// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/EncodedScreenshot.h"
#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/Views/ScreenshotEditors.h"
#include "Tervalin/Capture/Views/ScreenshotHistoryPicker.h"
#include "Tervalin/Editor/EditorImageInsertion.h"
#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"
#include "tests/Tervalin/Capture/CaptureTestWorld.h"

#include "Platform/Pasteboard/sim/SimPasteboard.h"
#include "Platform/UI/QtImageCoding.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::CaptureTestWorld;

// The editors as the application makes them, on a temporary history, the
// simulated clipboard and a clipboard history that is on or off.
class ScreenshotEditorsTest : public ::testing::Test {
protected:
    // Closes the windows while the members are still alive: members are destroyed only after this
    // body, and the editors hold references to the history, the pasteboard and the rest.
    ~ScreenshotEditorsTest() override
    {
        // Closing takes a window off the registry's list.
        const auto windows = editors.registry()->windows();
        // The loop runs over a copy of the list, since each close changes the registry's own.
        for (const auto& window : windows)
            window->close();
        // Deferred deletes wait for an event loop, which a test does not run, so they are carried
        // out here before the members go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The new window is the last on the registry's list, which is how it is found again. The cast
    // holds as long as the registry's windows are QtEditorWindow objects.
    QtEditorWindow& open()
    {
        editors.open(std::make_shared<EditorWindowSession>(),
                     EditorImage(CaptureTestWorld::solidImage(400, 300)), "Pelvarin", {});
        return static_cast<QtEditorWindow&>(*editors.registry()->windows().back());
    }
    void record(int width, int height)
    {
        EncodedScreenshot capture(CaptureTestWorld::solidImage(width, height, 0xFF00AA00), world.codec);
        ASSERT_TRUE(history.record(capture));
    }
    // The pointers lead into the editor's document, so they are good only until its annotations
    // change; call this again after another insertion.
    static std::vector<const ScreenshotAnnotation*> pictures(const ScreenshotEditor& editor)
    {
        std::vector<const ScreenshotAnnotation*> found;
        for (const ScreenshotAnnotation& annotation : editor.document().state().annotations)
            if (annotation.tool == EditorTool::image)
                found.push_back(&annotation);
        return found;
    }

    // The world comes first because the history and the editors below are built on its parts, and
    // members are destroyed in the reverse order.
    CaptureTestWorld world;
    ScreenshotHistoryStore history{{*world.files, *world.defaults, world.codec, world.scheduler},
                                   ScreenshotHistoryStore::defaultFolder(*world.files)};
    platform::SimPasteboard pasteboard;
    platform::QtImageCoding images;
    // The editors get a function that reads this flag, not its value, so a test can turn the
    // clipboard history on between two openings.
    bool clipboardHistoryOn = false;
    // A request for a clipboard picture is only kept here; the test answers it later by calling
    // the completion.
    std::vector<ImagePickCompletion> clipboardPicks;
    ScreenshotEditors editors{ScreenshotEditors::Parts{
        world.scheduler, nullptr, pasteboard, images, history, [this] { return clipboardHistoryOn; },
        [this](ImagePickCompletion done) { clipboardPicks.push_back(std::move(done)); }}};
};

TEST_F(ScreenshotEditorsTest, PastingOffersTheScreenshotHistorysPickerAndInsertsTheChosenCapture)
{
    record(800, 600);
    QtEditorWindow& window = open();
    ScreenshotEditor& editor = *window.editor();

    pasteImage(editor);
    auto* picker = window.widget()->findChild<ScreenshotHistoryPicker*>();
    ASSERT_TRUE(picker) << "the history's picker over the editor";
    // The picker's buttons carry the id of their history entry as object name. Only one capture
    // was recorded, so front() is that one.
    QTest::mouseClick(picker->findChild<QToolButton*>(QString::fromStdString(history.entries.get().front().id)),
                      Qt::LeftButton);
    const auto placed = pictures(editor);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_TRUE(placed[0]->image);
    EXPECT_EQ(placed[0]->image->pixelSize(), (vantrel::core::Size{800, 600})) << "the whole capture";
    EXPECT_FALSE(editor.document().state().showHistoryPicker);
    // With a screenshot at hand the paste must stop at the picker and not ask the clipboard
    // history too.
    EXPECT_TRUE(clipboardPicks.empty());
}

TEST_F(ScreenshotEditorsTest, WithoutScreenshotsThePasteGoesToTheClipboardHistoryOnlyWhileItIsOn)
{
    // Off at the opening: the clipboard itself, empty here.
    QtEditorWindow& plain = open();
    // No screenshot was recorded and the clipboard history is off, so the paste ends with a
    // message instead of a picker.
    pasteImage(*plain.editor());
    EXPECT_TRUE(clipboardPicks.empty());
    EXPECT_EQ(plain.editor()->document().state().transientMessage, "No image on the clipboard");

    clipboardHistoryOn = true;
    // A second window is opened after the switch, next to the first one, and only its editor is
    // used from here on.
    QtEditorWindow& window = open();
    ScreenshotEditor& editor = *window.editor();
    pasteImage(editor);
    ASSERT_EQ(clipboardPicks.size(), 1u);
    EXPECT_FALSE(window.widget()->findChild<ScreenshotHistoryPicker*>());
    // Plays the user's choice in the clipboard history. The 50 × 40 picture has to land in the
    // editor that asked, as its only image.
    clipboardPicks[0](EditorImage(CaptureTestWorld::solidImage(50, 40)));
    ASSERT_EQ(pictures(editor).size(), 1u);
    EXPECT_EQ(pictures(editor)[0]->image->pixelSize(), (vantrel::core::Size{50, 40}));
}

} // namespace
} // namespace tervalin::app
