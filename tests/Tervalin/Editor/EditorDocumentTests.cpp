// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorPixellator.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <array>
#include <new>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::solidImage;

// An undoable change: a new rectangle, recorded first.
void addRectangle(EditorDocument& document, const std::string& id)
{
    // The step must be recorded before the push_back: recorded after it, an undo would bring back
    // a list that already holds the rectangle. The two calls also count as two separate changes to
    // an observer.
    document.pushUndo();
    document.update([&](EditorState& state) {
        state.annotations.push_back(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.2, 0.2}, id));
    });
}

// Reduces the annotations to their ids in list order, so one comparison checks both which
// annotations are left and how they are stacked.
std::vector<std::string> ids(const EditorState& state)
{
    std::vector<std::string> found;
    for (const auto& a : state.annotations)
        found.push_back(a.id);
    return found;
}

TEST(EditorDocument, StartsWithTheImageAndTheInitialSettings)
{
    const EditorImage image = solidImage(40, 20);
    EditorDocument document(image);
    const EditorState& state = document.state();
    EXPECT_EQ(state.image, image);
    EXPECT_EQ(state.tool, EditorTool::select);
    EXPECT_EQ(state.color, editorColors::red);
    EXPECT_DOUBLE_EQ(state.fontHeight, 0.06);
    EXPECT_DOUBLE_EQ(state.strokeScale, 1.0);
    EXPECT_DOUBLE_EQ(state.blurStrength, 0.012);
    EXPECT_EQ(state.backdrop, BackdropStyle::none);
    EXPECT_EQ(state.lastBackdrop, BackdropStyle::ocean);
    EXPECT_TRUE(state.annotations.empty() && state.undoStack.empty() && state.redoStack.empty());
    EXPECT_FALSE(state.pixelRevision || state.selectedID || state.editingID || state.pixelatedImage);
    EXPECT_FALSE(document.isEdited());
}

// One row of the table: the changes, undos and redos are run in that order, and the last three
// numbers are the expected stack sizes and annotation count at the end.
struct UndoCase {
    const char* name;
    int changes;
    int undos;
    int redos;
    std::size_t undoDepth;
    std::size_t redoDepth;
    std::size_t annotations;
};

class UndoHistory : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoHistory, KeepsAtMostFortySteps)
{
    const UndoCase& c = GetParam();
    EditorDocument document(solidImage(10, 10));
    for (int i = 0; i < c.changes; ++i)
        addRectangle(document, "r" + std::to_string(i));
    // May ask for more undos than there are steps; the surplus calls must leave both stacks and
    // the annotations as they are.
    for (int i = 0; i < c.undos; ++i)
        document.undo();
    for (int i = 0; i < c.redos; ++i)
        document.redo();
    // In the "forty one" row, 41 changes leave 40 steps, because the oldest is dropped. Forty
    // undos move them all to the redo stack and the 41st finds nothing, so r0 stays: depths 0 and
    // 40, one annotation.
    EXPECT_EQ(document.state().undoStack.size(), c.undoDepth) << c.name;
    EXPECT_EQ(document.state().redoStack.size(), c.redoDepth) << c.name;
    EXPECT_EQ(document.state().annotations.size(), c.annotations) << c.name;
    // An undo or redo moves a step from one stack to the other, so the limit holds for both stacks
    // together and not just for each.
    EXPECT_LE(document.state().undoStack.size() + document.state().redoStack.size(), EditorDocument::undoLimit);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoHistory,
                         ::testing::Values(UndoCase{"forty", 40, 0, 0, 40, 0, 40},
                                           // The first of 41 changes can no longer be undone.
                                           UndoCase{"forty one", 41, 41, 0, 0, 40, 1},
                                           UndoCase{"undo all, redo all", 5, 5, 5, 5, 0, 5},
                                           UndoCase{"more undos than steps", 2, 4, 0, 0, 2, 0},
                                           UndoCase{"more redos than steps", 3, 2, 5, 3, 0, 3}));

TEST(EditorDocument, AChangeAfterAnUndoForgetsTheRedoHistory)
{
    EditorDocument document(solidImage(10, 10));
    addRectangle(document, "a");
    addRectangle(document, "b");
    // Takes "b" away and puts it on the redo stack, which the ASSERT confirms before the test goes
    // on to show that stack being emptied.
    document.undo();
    ASSERT_EQ(document.state().redoStack.size(), 1u);
    addRectangle(document, "c");
    EXPECT_TRUE(document.state().redoStack.empty());
    // With the redo stack gone "b" cannot come back, and "c" takes its place directly after "a".
    EXPECT_EQ(ids(document.state()), (std::vector<std::string>{"a", "c"}));
}

TEST(EditorDocument, UndoRestoresTheDocumentAndKeepsTheSettings)
{
    EditorDocument document(solidImage(10, 10));
    addRectangle(document, "a");
    const EditorImage rotated = solidImage(10, 20);
    // One step covers everything in the update below, which mixes what an undo restores (image,
    // pixel revision, annotations) with what it leaves alone (backdrop, tool, colour).
    document.pushUndo();
    document.update([&](EditorState& state) {
        state.image = rotated;
        state.pixelRevision = "REV";
        state.backdrop = BackdropStyle::sunset;
        state.tool = EditorTool::arrow;
        state.color = editorColors::blue;
        state.selectedID = "a";
    });
    document.undo();
    const EditorState& state = document.state();
    // The replacement image is 10 by 20, so the size alone tells the two images apart.
    EXPECT_EQ(state.image.size, (Size{10, 10}));
    EXPECT_FALSE(state.pixelRevision);
    EXPECT_EQ(ids(state), std::vector<std::string>{"a"});
    EXPECT_EQ(state.backdrop, BackdropStyle::sunset);
    EXPECT_EQ(state.tool, EditorTool::arrow);
    EXPECT_EQ(state.color, editorColors::blue);
    // The selection is neither kept nor restored: "a" still exists after the undo, yet nothing is
    // selected.
    EXPECT_FALSE(state.selectedID);
    // The redo has to bring back the image and its pixel revision together, as they were just
    // before the undo.
    document.redo();
    EXPECT_EQ(document.state().image, rotated);
    EXPECT_EQ(document.state().pixelRevision, "REV");
}

TEST(EditorDocument, UndoWithNothingToUndoStillEndsTextEditing)
{
    EditorDocument document(solidImage(10, 10));
    // Changed through update alone, without pushUndo, so the undo stack is empty and the undo
    // below has no step to go back to.
    document.update([](EditorState& state) {
        state.annotations.push_back(annotation(EditorTool::text, {0.1, 0.1}, {0.3, 0.2}, "blank"));
        state.annotations.push_back(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.2}, "kept"));
        state.editingID = "blank";
        state.selectedID = "kept";
        state.textFieldFocused = true;
    });
    document.undo();
    // "blank" goes because ending the edit removes a text box without text, not because an older
    // state was restored; "kept" was added in the same update and stays.
    EXPECT_EQ(ids(document.state()), std::vector<std::string>{"kept"});
    EXPECT_FALSE(document.state().editingID);
    EXPECT_FALSE(document.state().textFieldFocused);
    // No step was restored, so the selection survives, unlike after an undo that does go back a
    // step.
    EXPECT_EQ(document.state().selectedID, "kept");
    EXPECT_TRUE(document.state().redoStack.empty());
}

// The annotation being edited has this tool and text; kept says whether it is still there once
// editing ends.
struct FinishCase {
    const char* name;
    EditorTool tool;
    const char* text;
    bool kept;
};

class FinishTextEditing : public ::testing::TestWithParam<FinishCase> {};

TEST_P(FinishTextEditing, RemovesOnlyBlankTextBoxesAndCallouts)
{
    const FinishCase& c = GetParam();
    EditorDocument document(solidImage(10, 10));
    document.update([&](EditorState& state) {
        auto edited = annotation(c.tool, {0.1, 0.1}, {0.3, 0.2}, "edited");
        edited.text = c.text;
        state.annotations.push_back(edited);
        // The same annotation is edited and selected, so removing it must clear the selection too,
        // or selectedID would name an annotation that no longer exists.
        state.editingID = "edited";
        state.selectedID = "edited";
    });
    document.finishTextEditing();
    EXPECT_EQ(document.state().annotations.size(), c.kept ? 1u : 0u) << c.name;
    EXPECT_EQ(document.state().selectedID.has_value(), c.kept) << c.name;
    EXPECT_FALSE(document.state().editingID);
    // Dropping a blank box is tidying up and records no undo step.
    EXPECT_TRUE(document.state().undoStack.empty());
}

// Spaces, tabs and line feeds count as blank, while " hi " is kept. The tool matters as well: a
// ruler or a step stays even when its text is empty.
INSTANTIATE_TEST_SUITE_P(Cases, FinishTextEditing,
                         ::testing::Values(FinishCase{"blank text", EditorTool::text, " \n\t ", false},
                                           FinishCase{"empty callout", EditorTool::callout, "", false},
                                           FinishCase{"written text", EditorTool::text, " hi ", true},
                                           FinishCase{"blank ruler", EditorTool::ruler, "  ", true},
                                           FinishCase{"empty step", EditorTool::step, "", true}));

TEST(EditorDocument, ChoosingAToolOtherThanSelectClearsTheSelection)
{
    EditorDocument document(solidImage(10, 10));
    document.update([](EditorState& state) {
        state.annotations.push_back(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.2}, "a"));
        state.selectedID = "a";
    });
    // Must be tried before the oval: choosing any other tool clears the selection, and nothing
    // would be left to show that select keeps it.
    document.selectTool(EditorTool::select);
    EXPECT_EQ(document.state().selectedID, "a");
    document.selectTool(EditorTool::oval);
    EXPECT_EQ(document.state().tool, EditorTool::oval);
    EXPECT_FALSE(document.state().selectedID);
}

TEST(EditorDocument, StrokeScaleChangesTheSelectedAnnotationWithoutAnUndoStep)
{
    EditorDocument document(solidImage(10, 10));
    addRectangle(document, "a");
    document.update([](EditorState& state) { state.selectedID = "a"; });
    // Writes the scale in two places: the document's own setting and the selected annotation.
    document.applyStrokeScale(2.5);
    EXPECT_DOUBLE_EQ(document.state().strokeScale, 2.5);
    EXPECT_DOUBLE_EQ(document.state().annotations.front().strokeScale, 2.5);
    EXPECT_EQ(document.state().undoStack.size(), 1u);
    // The next undo goes back before the rectangle, and so before the scale.
    addRectangle(document, "b");
    // Takes back only "b". Its step was recorded after the scale was applied, so the state it
    // restores already has "a" at 2.5.
    document.undo();
    EXPECT_DOUBLE_EQ(document.state().annotations.front().strokeScale, 2.5);
    document.undo();
    EXPECT_TRUE(document.state().annotations.empty());
}

TEST(EditorDocument, StrokeScaleFallsBackToTheEditedAnnotation)
{
    EditorDocument document(solidImage(10, 10));
    // Only editingID is set here, with no selection, so the scale can reach the annotation only
    // through the one being edited.
    document.update([](EditorState& state) {
        auto text = annotation(EditorTool::text, {0.1, 0.1}, {0.3, 0.2}, "t");
        text.text = "x";
        state.annotations.push_back(text);
        state.editingID = "t";
    });
    document.applyStrokeScale(0.5);
    EXPECT_DOUBLE_EQ(document.state().annotations.front().strokeScale, 0.5);
}

TEST(EditorDocument, CountsAsEditedByPixelsAnnotationsOrBackdrop)
{
    // Each of the three edits is enough by itself. Every one runs on a fresh document, so none can
    // lean on the change made by another.
    const std::vector<std::function<void(EditorState&)>> edits{
        [](EditorState& state) { state.pixelRevision = "R"; },
        [](EditorState& state) { state.annotations.push_back(annotation(EditorTool::line, {}, {1, 1})); },
        [](EditorState& state) { state.backdrop = BackdropStyle::paper; },
    };
    for (const auto& edit : edits) {
        EditorDocument document(solidImage(10, 10));
        document.update(edit);
        EXPECT_TRUE(document.isEdited());
    }
}

TEST(EditorDocument, ObserversHearOnceForNestedChanges)
{
    EditorDocument document(solidImage(10, 10));
    int heard = 0;
    // Declared after the counter, so it is destroyed before the variable its callback writes to.
    auto observation = document.observe([&] { ++heard; });
    // There is no step to undo, but the call still ends text editing and is heard, once, whatever
    // it changes inside.
    document.undo();
    EXPECT_EQ(heard, 1);
    addRectangle(document, "a");
    // Two more than before: one for pushUndo and one for the update that adds the rectangle.
    EXPECT_EQ(heard, 3);
    document.selectTool(EditorTool::arrow);
    // selectTool sets the tool and drops the selection, yet observers hear of it once.
    EXPECT_EQ(heard, 4);
}

// Both queues belong to the virtual scheduler, so no pixellation runs until the test calls
// runUntilIdle. The scheduler is declared first because the members after it are built from it.
class PixellatedCopy : public ::testing::Test {
protected:
    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::Queue> background = scheduler.makeSerialQueue("pixellation");
    EditorDocument document{solidImage(64, 32),
                            std::make_shared<EditorPixellator>(scheduler.mainQueue(), background)};
};

TEST_F(PixellatedCopy, ArrivesAfterTheWorkAndShowsThePlaceholderMeanwhile)
{
    document.rebuildPixelatedImage();
    // The request returns before the work is done, and until the copy arrives the state simply
    // holds none.
    EXPECT_FALSE(document.state().pixelatedImage);
    scheduler.runUntilIdle();
    ASSERT_TRUE(document.state().pixelatedImage);
    EXPECT_EQ(document.state().pixelatedImage->size, (Size{64, 32}));
}

// Four copies are asked for in turn: for the first image, for the 16 by 16 one, by the undo, and
// for the new blur strength. Only the last still matches the document when the work runs.
TEST_F(PixellatedCopy, ACopyOfAnOlderImageIsDropped)
{
    document.rebuildPixelatedImage();
    document.pushUndo();
    document.update([](EditorState& state) { state.image = solidImage(16, 16); });
    document.rebuildPixelatedImage();
    // Undo asks for a copy of the first image again.
    document.undo();
    document.update([](EditorState& state) { state.blurStrength = 0.022; });
    document.rebuildPixelatedImage();
    // Observed only after all the changes are made, so what is counted is copies arriving and not
    // the edits above.
    int arrivals = 0;
    auto observation = document.observe([&] {
        if (document.state().pixelatedImage)
            ++arrivals;
    });
    scheduler.runUntilIdle();
    EXPECT_EQ(arrivals, 1);
    ASSERT_TRUE(document.state().pixelatedImage);
    // The size of the first image, which the undo brought back; a late copy of the other would be
    // 16 by 16.
    EXPECT_EQ(document.state().pixelatedImage->size, (Size{64, 32}));
}

// The document lives in storage of the test's own, whose bytes stay as the
// document left them: a copy that came back to it would change them.
TEST_F(PixellatedCopy, ACopyArrivingAfterTheDocumentWentIsDropped)
{
    // Aligned for the document and declared in the test, so its bytes may still be read after the
    // object in it has been destroyed.
    alignas(EditorDocument) std::array<unsigned char, sizeof(EditorDocument)> storage{};
    auto* gone = new (storage.data())
        EditorDocument(solidImage(8, 8), std::make_shared<EditorPixellator>(scheduler.mainQueue(), background));
    gone->rebuildPixelatedImage();
    // Called by hand because the memory belongs to the array and must not be freed. It runs before
    // the scheduler does, so the copy finishes with no document to go to.
    gone->~EditorDocument();
    // Taken after the destructor, which may itself change bytes; only later writes can then make
    // the comparison fail.
    const auto left = storage;
    // Makes sure work is really outstanding; with nothing pending, unchanged bytes would prove
    // nothing.
    EXPECT_GT(scheduler.pendingCount(), 0u) << "the copy is still being made";
    scheduler.runUntilIdle();
    EXPECT_EQ(storage, left);
}

} // namespace
} // namespace tervalin::app
