// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"
#include "Support/ExpectGeometry.h"

#include "Tervalin/Editor/EditorImageInsertion.h"
#include "Tervalin/Editor/EditorKeyCommands.h"
#include "Tervalin/Editor/EditorStyleCommands.h"
#include "Tervalin/Editor/EditorToolbar.h"
#include "Tervalin/Editor/EditorTooltipModel.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Images/ImageCoding.h"
#include "Platform/Pasteboard/sim/SimPasteboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::expectNear;

// Decodes "W×H" (as "WxH") into a picture of that many pixels.
class SizeCoding final : public platform::ImageCoding {
public:
    // Both numbers must parse, so text such as "junk" counts as undecodable. The view is copied
    // into a string because sscanf needs a terminating null, which a string_view doesn't promise.
    std::optional<platform::ImageSize> imageSize(std::string_view encoded) const override
    {
        int width = 0;
        int height = 0;
        if (std::sscanf(std::string(encoded).c_str(), "%dx%d", &width, &height) != 2)
            return std::nullopt;
        return platform::ImageSize{width, height};
    }
    // Goes through imageSize, so the two agree on what is decodable. A null result is how a failed
    // decode is told to the caller.
    platform::SharedImage decode(std::string_view encoded) const override
    {
        const auto size = imageSize(encoded);
        if (!size)
            return nullptr;
        return std::make_shared<const platform::CapturedImage>(platform::CapturedImage{
            size->width, size->height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(size->pixels()), 0xff808080u)});
    }
    std::optional<std::string> encode(const platform::CapturedImage&, platform::ImageFileFormat,
                                      double) const override
    {
        // The tests here only read pictures, so encoding can always report failure.
        return std::nullopt;
    }
    platform::SharedImage thumbnail(std::string_view, int) const override { return nullptr; }
};

class EditorCommandsTest : public ::testing::Test {
protected:
    // The base image is 200 × 100, twice as wide as high, which the expected picture places below
    // rely on. The history callback reads historyOffered when it is called, so a test can change
    // the flag after the editor has been built.
    EditorCommandsTest()
        : editor(actions(), testing::solidImage(200, 100), nullptr,
                 EditorServices{scheduler.mainQueue(), &pasteboard, &coding, [this] { return historyOffered; }})
    {
    }

    EditorViewActions actions()
    {
        EditorViewActions made;
        // Counts the request and keeps its completion instead of answering, so a test can look at
        // the state while the pick is still open and then finish it by calling pendingPick.
        made.pasteImageFromHistory = [this](ImagePickCompletion completion) {
            ++historyPickers;
            pendingPick = std::move(completion);
        };
        return made;
    }

    // Changes the list directly through update, which records no undo step. Tests can therefore
    // count the steps made by the command under test alone.
    void add(ScreenshotAnnotation added)
    {
        editor.document().update([&](EditorState& state) { state.annotations.push_back(std::move(added)); });
    }
    // Sets both ids on every call: leaving out the second argument ends any editing, and passing
    // nullopt first clears the selection.
    void select(std::optional<AnnotationID> selected, std::optional<AnnotationID> edited = std::nullopt)
    {
        editor.document().update([&](EditorState& state) {
            state.selectedID = selected;
            state.editingID = edited;
        });
    }
    const EditorState& state() const { return editor.document().state(); }

    platform::VirtualScheduler scheduler;
    platform::SimPasteboard pasteboard;
    SizeCoding coding;
    bool historyOffered = false;
    int historyPickers = 0;
    ImagePickCompletion pendingPick;
    // Must stay the last member. It is given pointers to the pasteboard and the coding, the
    // scheduler's queue and callbacks that capture the fixture, so it has to be constructed after
    // these members and destroyed before them.
    ScreenshotEditor editor;
};

// Style commands.

TEST_F(EditorCommandsTest, FontHeightStepsStayWithinTheirRange)
{
    for (int press = 0; press < 24; ++press)
        stepFontHeight(editor.document(), fontHeightStep);
    // The repeated additions may leave a rounding error, hence the tolerance. One more press must
    // then give exactly the upper limit.
    EXPECT_NEAR(state().fontHeight, 0.25, 1e-12);
    stepFontHeight(editor.document(), fontHeightStep);
    EXPECT_DOUBLE_EQ(state().fontHeight, 0.25);

    editor.document().update([](EditorState& s) { s.fontHeight = 0.06; });
    // A step is 0.008, so five presses lead from 0.06 to 0.02, the lower limit. A sixth would give
    // 0.012 and is held at 0.02.
    for (int press = 0; press < 5; ++press)
        stepFontHeight(editor.document(), -fontHeightStep);
    EXPECT_DOUBLE_EQ(state().fontHeight, 0.02);
    stepFontHeight(editor.document(), -fontHeightStep);
    EXPECT_DOUBLE_EQ(state().fontHeight, 0.02);
}

struct TargetCase {
    const char* name;
    EditorTool selectedKind;
    bool editSecond; // a text box "edited" is being edited
    // Whether the selected annotation takes on the new height. In the last case it doesn't,
    // although it is a text box, because the edited one is the target.
    bool selectedChanges;
};

TEST_F(EditorCommandsTest, TextSizeReachesOnlyTextBoxesAndCallouts)
{
    const TargetCase cases[] = {
        {"rectangle selected", EditorTool::rectangle, false, false},
        {"callout selected", EditorTool::callout, false, true},
        {"text selected", EditorTool::text, false, true},
        {"another text edited", EditorTool::text, true, false},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with an empty list and the same height, so nothing carries over from
        // the case before and 0.06 + 0.008 = 0.068 holds every time.
        editor.document().update([](EditorState& s) { s.annotations.clear(); s.fontHeight = 0.06; });
        add(annotation(c.selectedKind, {0.1, 0.1}, {0.3, 0.3}, "selected"));
        add(annotation(EditorTool::text, {0.5, 0.5}, {0.7, 0.7}, "edited"));
        select("selected", c.editSecond ? std::optional<AnnotationID>("edited") : std::nullopt);
        stepFontHeight(editor.document(), fontHeightStep);
        EXPECT_NEAR(state().fontHeight, 0.068, 1e-12);
        // Checks both directions with one comparison: the annotation has the new height exactly
        // when the case says it should. This works as long as annotations aren't created with a
        // height of 0.068.
        EXPECT_EQ(state().find(AnnotationID("selected"))->fontHeight == state().fontHeight, c.selectedChanges);
        EXPECT_EQ(state().find(AnnotationID("edited"))->fontHeight == state().fontHeight, c.editSecond);
    }
    EXPECT_TRUE(state().undoStack.empty()) << "no style change is an undo step";
}

TEST_F(EditorCommandsTest, ColourFillAndBorderReachTheirTargets)
{
    add(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.3}, "box"));
    add(annotation(EditorTool::text, {0.5, 0.5}, {0.7, 0.7}, "text"));

    // Selection and editing point at different annotations on purpose, to show which of them the
    // colour goes to.
    select("box", "text");
    setColor(editor.document(), editorColors::blue);
    EXPECT_EQ(state().find(AnnotationID("text"))->color, editorColors::blue) << "the edited text wins over the selection";
    EXPECT_EQ(state().find(AnnotationID("box"))->color, editorColors::red);
    EXPECT_EQ(state().color, editorColors::blue);

    select("text");
    toggleFill(editor.document());
    EXPECT_TRUE(state().fillShapes);
    EXPECT_TRUE(state().find(AnnotationID("text"))->filled) << "fill reaches any kind";

    select("box");
    // A rectangle isn't a target for the text border, so the toggle changes the document's setting
    // alone, and outlineState then reports that setting.
    toggleTextBorder(editor.document());
    EXPECT_TRUE(state().textBorder);
    EXPECT_FALSE(state().find(AnnotationID("box"))->hasBorder);
    EXPECT_TRUE(outlineState(state()));

    // At this point the setting is true but the text box has no border. The toggle flips the box's
    // own value and gives the setting the same result. Flipping the two separately would leave the
    // box true and the setting false.
    select(std::nullopt, "text");
    toggleTextBorder(editor.document());
    EXPECT_TRUE(state().find(AnnotationID("text"))->hasBorder);
    EXPECT_TRUE(state().textBorder) << "the setting follows the edited box";
    toggleTextBorder(editor.document());
    EXPECT_FALSE(state().find(AnnotationID("text"))->hasBorder);
    EXPECT_FALSE(state().textBorder);
}

TEST_F(EditorCommandsTest, OutlineStateFollowsASelectedTextBox)
{
    ScreenshotAnnotation text = annotation(EditorTool::text, {0.5, 0.5}, {0.7, 0.7}, "text");
    // The box has a border while the document's setting is still off, so the two sources give
    // different answers and the checks can tell them apart.
    text.hasBorder = true;
    add(text);
    add(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.3}, "box"));
    select("text");
    EXPECT_TRUE(outlineState(state()));
    // A rectangle has no outline state of its own to show, so the answer falls back to the
    // document's textBorder, which is off until it is set below.
    select("box");
    EXPECT_FALSE(outlineState(state()));
    editor.document().update([](EditorState& s) { s.textBorder = true; });
    EXPECT_TRUE(outlineState(state()));
}

TEST_F(EditorCommandsTest, UndoAfterARestyleRestoresTheEarlierStyle)
{
    editor.document().pushUndo();
    add(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.3}, "box"));
    // This step holds the box while it is still red. Setting the colour later records no step of
    // its own, so a single undo returns here and takes back the move and the colour together.
    editor.document().pushUndo();
    editor.document().update([](EditorState& s) { s.annotations[0].end = {0.4, 0.4}; });
    select("box");
    setColor(editor.document(), editorColors::green);
    editor.document().undo();
    EXPECT_EQ(state().find(AnnotationID("box"))->color, editorColors::red);
}

TEST(PropertiesBarSections, PerTool)
{
    using S = PropertiesBarSections;
    // Sections that aren't named are false, and the comparison covers the whole struct, so a
    // section too many fails just like a missing one. An empty optional stands for a tool without
    // a properties bar.
    const std::pair<EditorTool, std::optional<S>> table[] = {
        {EditorTool::arrow, S{.color = true, .thickness = true}},
        {EditorTool::line, S{.color = true, .thickness = true}},
        {EditorTool::rectangle, S{.color = true, .thickness = true, .fill = true}},
        {EditorTool::oval, S{.color = true, .thickness = true, .fill = true}},
        {EditorTool::highlight, S{.color = true}},
        {EditorTool::text, S{.color = true, .outline = true, .textSize = true}},
        {EditorTool::callout, S{.color = true, .thickness = true, .fill = true, .textSize = true}},
        {EditorTool::step, S{.color = true}},
        {EditorTool::pencil, S{.color = true, .thickness = true}},
        {EditorTool::blur, S{.blur = true}},
        {EditorTool::ruler, S{.color = true, .thickness = true}},
        {EditorTool::select, std::nullopt},
        {EditorTool::eyedropper, std::nullopt},
        {EditorTool::crop, std::nullopt},
        {EditorTool::image, std::nullopt},
    };
    for (const auto& [tool, sections] : table)
        EXPECT_EQ(propertiesBarSections(tool), sections) << static_cast<int>(tool);
}

TEST_F(EditorCommandsTest, BlurStrengthIsOneForTheDocumentAndNoUndoStep)
{
    // The strength is read back from the document's state; there is no annotation here that could
    // hold it.
    setBlurStrength(editor.document(), blurPresets[2].value);
    EXPECT_DOUBLE_EQ(state().blurStrength, 0.022);
    EXPECT_TRUE(state().undoStack.empty());
}

// Inserting pictures.

struct InsertCase {
    const char* name;
    Size picture;
    Size image;
    // The share of the base image's width that the picture should take, before the limits apply.
    double r;
    Size expected;
};

TEST(InsertedPictureRect, SizesFollowTheRuleAndItsLimits)
{
    const InsertCase cases[] = {
        {"square into 2:1", {100, 100}, {200, 100}, 0.4, {0.4, 0.8}},
        {"1:4 into a square", {100, 400}, {300, 300}, 0.4, {0.2, 0.8}},
        {"1 × 1000 into a square", {1, 1000}, {300, 300}, 0.4, {0.05, 0.8}},
        {"wide picture", {1000, 10}, {300, 300}, 0.4, {0.4, 0.05}},
        {"sticker", {220, 220}, {300, 300}, 0.16, {0.16, 0.16}},
        {"flat base image", {100, 100}, {200, 0.5}, 0.4, {0.05, 0.8}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto place = insertedPictureRect(c.picture, c.image, c.r);
        ASSERT_TRUE(place);
        EXPECT_NEAR(place->width(), c.expected.width, 1e-9);
        EXPECT_NEAR(place->height(), c.expected.height, 1e-9);
        // Whatever limits apply, the picture stays centred on the base image.
        EXPECT_NEAR(place->midX(), 0.5, 1e-12);
        EXPECT_NEAR(place->midY(), 0.5, 1e-12);
    }
    // A picture with a zero or negative side has no usable proportions, so there is no rectangle
    // at all.
    EXPECT_FALSE(insertedPictureRect({0, 10}, {100, 100}, 0.4));
    EXPECT_FALSE(insertedPictureRect({10, -1}, {100, 100}, 0.4));
}

TEST_F(EditorCommandsTest, InsertedPictureIsSelectedOnTopAndOneUndoStep)
{
    add(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.3}, "box"));
    select("box");
    // Puts the editor in a state the insertion has to change: another tool and no focus. The
    // colour is set to see that the new annotation takes on the current one.
    editor.document().update([](EditorState& s) {
        s.tool = EditorTool::pencil;
        s.editorFocused = false;
        s.color = editorColors::yellow;
    });
    insertImage(editor, testing::solidImage(100, 100), insertedPictureSize);
    ASSERT_EQ(state().annotations.size(), 2u);
    const ScreenshotAnnotation& made = state().annotations.back();
    EXPECT_EQ(made.tool, EditorTool::image);
    // A square picture on the 200 × 100 image covers 0.4 × 0.8. Centred, it runs from 0.5 - 0.2 =
    // 0.3 to 0.7 across and from 0.5 - 0.4 = 0.1 to 0.9 down.
    expectNear(made.start, {0.3, 0.1});
    expectNear(made.end, {0.7, 0.9});
    EXPECT_EQ(made.color, editorColors::yellow);
    EXPECT_EQ(state().selectedID, made.id);
    EXPECT_EQ(state().tool, EditorTool::select);
    EXPECT_TRUE(state().editorFocused);
    // Adding the picture, selecting it and changing the tool together make one step, so one undo
    // takes the insertion back.
    EXPECT_EQ(state().undoStack.size(), 1u);
}

TEST_F(EditorCommandsTest, AHugePictureIsKeptAtABoundedResolution)
{
    // 10,000 × 6,000 pixels is 60 million, over the limit; the base image is
    // 200 × 100, so the picture keeps at most 400 pixels on its larger side.
    const EditorImage huge = testing::solidImage(10000, 6000, 0xff204080u);
    insertImage(editor, huge, insertedPictureSize);
    const ScreenshotAnnotation& made = state().annotations.back();
    ASSERT_TRUE(made.image);
    // 400 is twice the base image's larger side, and the height keeps the proportions: 6000 × 400
    // / 10,000 = 240.
    EXPECT_EQ(made.image->pixelSize(), (Size{400, 240}));
    EXPECT_EQ(made.image->size, huge.size) << "its size in points, so its place, stays";
    // The source has one colour throughout, so any pixel of the reduced picture must still have
    // exactly that value, whichever source pixels it was made from.
    EXPECT_EQ(made.image->bitmap->pixel(17, 33), 0xff204080u);
    // Works out the place from the full-size picture. The inserted annotation must match it, since
    // reducing the pixels may not move or resize what the user sees.
    const auto place = insertedPictureRect(huge.size, state().image.size, insertedPictureSize);
    expectNear(made.start, {place->minX(), place->minY()});
    expectNear(made.end, {place->maxX(), place->maxY()});

    const EditorImage modest = testing::solidImage(4000, 3000);
    // Compares the bitmaps themselves, so a picture under the limit has to be passed on rather
    // than scaled or copied.
    EXPECT_EQ(keptPicture(modest, {200, 100}).bitmap, modest.bitmap) << "12 million pixels are kept as they are";
}

TEST_F(EditorCommandsTest, APictureWithoutSizeIsReported)
{
    // An image without content has no size, so no rectangle can be worked out for it. The user
    // gets a message and the list stays as it was.
    EditorImage empty;
    insertImage(editor, empty, insertedPictureSize);
    EXPECT_TRUE(state().annotations.empty());
    EXPECT_EQ(state().transientMessage, "That image couldn't be inserted");
}

// Messages.

TEST_F(EditorCommandsTest, AMessageShowsFor2Point2SecondsAndANewerOneItsFullTime)
{
    showMessage(editor, "first");
    scheduler.advance(platform::seconds(1.0));
    showMessage(editor, "second");
    // Now at 2.3 s. The first message's timer ran out at 2.2 s, but the second message was shown
    // at 1.0 s and is due to stay until 3.2 s. The next two checks, at 3.15 s and 3.25 s, lie on
    // either side of that moment.
    scheduler.advance(platform::seconds(1.3));
    EXPECT_EQ(state().transientMessage, "second") << "the first timer leaves the newer message";
    scheduler.advance(platform::seconds(0.85));
    EXPECT_EQ(state().transientMessage, "second");
    scheduler.advance(platform::seconds(0.1));
    EXPECT_FALSE(state().transientMessage);
}

// Pasting.

TEST_F(EditorCommandsTest, PasteAsksTheScreenshotHistoryFirstThenTheClipboardHistory)
{
    // The clipboard holds a decodable picture throughout, so an empty annotation list below shows
    // that the histories really come before it.
    pasteboard.copy({{"image/png", "40x40"}});
    historyOffered = true;
    pasteImage(editor);
    EXPECT_TRUE(state().showHistoryPicker);
    EXPECT_EQ(historyPickers, 0);
    EXPECT_TRUE(state().annotations.empty());

    // Closes the picker by hand and withdraws the screenshot history, so the second paste has to
    // move on to the clipboard history.
    editor.document().update([](EditorState& s) { s.showHistoryPicker = false; });
    historyOffered = false;
    pasteImage(editor);
    EXPECT_EQ(historyPickers, 1);
    EXPECT_TRUE(state().annotations.empty());
    // Finishing the pick without an image stands for a cancelled one and inserts nothing. The
    // stored completion can be called again, so the same request then delivers a picture.
    pendingPick(std::nullopt);
    EXPECT_TRUE(state().annotations.empty());
    pendingPick(testing::solidImage(50, 50));
    EXPECT_EQ(state().annotations.size(), 1u);
}

TEST(PasteImage, WithoutHistoriesReadsTheClipboard)
{
    platform::VirtualScheduler scheduler;
    platform::SimPasteboard pasteboard;
    SizeCoding coding;
    // Neither view actions nor a history callback are given, so pasting has only the clipboard
    // left to read. An unset callback has to count as no history.
    ScreenshotEditor editor({}, testing::solidImage(200, 100), nullptr,
                            EditorServices{scheduler.mainQueue(), &pasteboard, &coding, {}});
    pasteImage(editor);
    EXPECT_EQ(editor.document().state().transientMessage, "No image on the clipboard");
    EXPECT_TRUE(editor.document().state().annotations.empty());

    // The first image type that decodes.
    pasteboard.copy({{"text/plain", "30x30"}, {"image/x-broken", "junk"}, {"image/bmp", "100x50"}});
    // The plain text "30x30" would decode with SizeCoding, so passing over it shows that the type
    // is checked first. The broken image type is tried and fails, and the BMP entry supplies the
    // 100 × 50 picture.
    pasteImage(editor);
    ASSERT_EQ(editor.document().state().annotations.size(), 1u);
    EXPECT_EQ(editor.document().state().annotations[0].image->pixelSize(), (Size{100, 50}));
}

TEST_F(EditorCommandsTest, DeleteRemovesTheEditedAnnotationFirst)
{
    ScreenshotAnnotation text = annotation(EditorTool::text, {0.5, 0.5}, {0.7, 0.7}, "text");
    text.text = "words";
    add(text);
    add(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.3}, "box"));
    // The box is selected while the text is edited. Deleting must take the edited annotation and
    // leave the selected one in the list.
    select("box", "text");
    deleteSelected(editor.document());
    ASSERT_EQ(state().annotations.size(), 1u);
    EXPECT_EQ(state().annotations[0].id, "box");
    // The selection is cleared as well, although the box it pointed to still exists.
    EXPECT_FALSE(state().selectedID || state().editingID || state().textFieldFocused);
    editor.document().undo();
    EXPECT_TRUE(state().find(AnnotationID("text")));

    // The undo brought the text back but neither the selection nor the editing, so this call has
    // no target. The undo also used up the only step, which is why the stack is expected to be
    // empty.
    deleteSelected(editor.document());
    EXPECT_EQ(state().annotations.size(), 2u);
    EXPECT_EQ(state().undoStack.size(), 0u) << "nothing to delete, no undo step";
}

// Keys.

TEST_F(EditorCommandsTest, KeyCommands)
{
    add(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.3}, "box"));
    // The result of handleEditorKey says whether the editor used the key. False leaves it to
    // others, such as a focused text field.
    const EditorKeyModifiers none{};
    const EditorKeyModifiers control{.control = true};
    const EditorKeyModifiers controlShift{.control = true, .shift = true};

    EXPECT_FALSE(handleEditorKey(editor, EditorKey::deleteKey, none)) << "nothing selected";
    select("box", "box");
    EXPECT_FALSE(handleEditorKey(editor, EditorKey::backspace, none)) << "the text field takes it";
    select("box");
    EXPECT_TRUE(handleEditorKey(editor, EditorKey::backspace, none));
    EXPECT_TRUE(state().annotations.empty());

    EXPECT_FALSE(handleEditorKey(editor, EditorKey::z, controlShift)) << "empty redo stack";
    EXPECT_FALSE(handleEditorKey(editor, EditorKey::z, none));
    // Takes back the deletion above, which shows that deleting by key records an undo step. The
    // redo after it applies the deletion again.
    EXPECT_TRUE(handleEditorKey(editor, EditorKey::z, control));
    EXPECT_EQ(state().annotations.size(), 1u);
    EXPECT_TRUE(handleEditorKey(editor, EditorKey::z, controlShift));
    EXPECT_TRUE(state().annotations.empty());

    // With nothing to paste the key counts as unused, even though the message is shown.
    EXPECT_FALSE(handleEditorKey(editor, EditorKey::v, control));
    EXPECT_EQ(state().transientMessage, "No image on the clipboard");
    // A message's full time is 2.2 seconds, and it is gone once exactly that much has passed.
    scheduler.advance(platform::seconds(2.2));
    EXPECT_FALSE(state().transientMessage);
    pasteboard.copy({{"image/png", "100x100"}});
    EXPECT_FALSE(handleEditorKey(editor, EditorKey::v, none));
    EXPECT_TRUE(handleEditorKey(editor, EditorKey::v, controlShift)) << "other modifiers are allowed";
    EXPECT_EQ(state().annotations.back().tool, EditorTool::image);
}

TEST_F(EditorCommandsTest, EscapeStepsBackInOrder)
{
    ScreenshotAnnotation text = annotation(EditorTool::text, {0.5, 0.5}, {0.7, 0.7}, "text");
    text.text = "words";
    add(text);
    // Sets up editing and a crop at the same time, so that the order in which Escape deals with
    // them can be seen.
    editor.document().update([](EditorState& s) {
        s.tool = EditorTool::text;
        s.selectedID = "text";
        s.editingID = "text";
        s.cropRect = Rect{0, 0, 0.5, 0.5};
    });
    // The first press ends the editing and returns to the select tool, but keeps the annotation
    // selected and the crop in place. Each press takes back one stage, so the crop needs another.
    EXPECT_TRUE(handleEditorKey(editor, EditorKey::escape, {}));
    EXPECT_FALSE(state().editingID);
    EXPECT_EQ(state().selectedID, "text");
    EXPECT_EQ(state().tool, EditorTool::select);
    EXPECT_TRUE(state().cropRect);

    EXPECT_TRUE(handleEditorKey(editor, EditorKey::escape, {}));
    EXPECT_FALSE(state().cropRect);

    editor.document().update([](EditorState& s) {
        s.tool = EditorTool::arrow;
        s.current = annotation(EditorTool::arrow, {0, 0}, {1, 1});
    });
    // Escape during a drawing drops the unfinished shape and keeps the tool, so the user can start
    // again at once. Only the next press leaves the tool.
    EXPECT_TRUE(handleEditorKey(editor, EditorKey::escape, {}));
    EXPECT_FALSE(state().current);
    EXPECT_EQ(state().tool, EditorTool::arrow);
    EXPECT_TRUE(handleEditorKey(editor, EditorKey::escape, {}));
    EXPECT_EQ(state().tool, EditorTool::select);
    // With the select tool and no editing, crop or drawing, nothing is left to step back from, and
    // the key is passed on.
    EXPECT_FALSE(handleEditorKey(editor, EditorKey::escape, {}));
}

// The toolbar.

TEST(ToolCatalog, FourteenToolsWithTheRulerFourth)
{
    EXPECT_EQ(toolCatalog.size(), 14u);
    EXPECT_EQ(toolCatalog[3].tool, EditorTool::ruler);
    EXPECT_EQ(toolCatalog[2].title, "Line");
    EXPECT_EQ(toolCatalog[4].title, "Rectangle");
    // A set drops duplicates, so its size of 14 further down proves that no tool appears twice
    // among the 14 entries.
    std::set<EditorTool> tools;
    for (const auto& entry : toolCatalog) {
        tools.insert(entry.tool);
        // The select and ruler entries are left out of this check, so their help may differ from
        // their title; for the others the two must be equal.
        if (entry.tool != EditorTool::select && entry.tool != EditorTool::ruler) {
            EXPECT_EQ(entry.help, entry.title);
        }
    }
    EXPECT_EQ(tools.size(), 14u);
    EXPECT_FALSE(tools.contains(EditorTool::image));
    EXPECT_EQ(stickerEmojis.size(), 56u);
    // The 56 emojis fill exactly seven rows of eight. A change to the number of emojis or columns
    // has to keep the rows complete.
    EXPECT_EQ(stickerEmojis.size() / emojiPaletteColumns, 7u);
}

TEST_F(EditorCommandsTest, ToolbarButtonsFollowTheState)
{
    // Adds up the active flags as 0 or 1, so the sum is the number of highlighted buttons. A new
    // editor must have exactly one.
    int active = 0;
    for (const auto& entry : toolCatalog)
        active += toolButtonState(state(), entry.tool).active;
    EXPECT_EQ(active, 1);
    // The image tool has no entry in the catalogue, so no button may be highlighted while it is
    // set.
    editor.document().update([](EditorState& s) { s.tool = EditorTool::image; });
    active = 0;
    for (const auto& entry : toolCatalog)
        active += toolButtonState(state(), entry.tool).active;
    EXPECT_EQ(active, 0);

    EXPECT_TRUE(commandButtonState(state(), ToolbarCommand::deleteSelected).disabled);
    // No annotation with this id exists here. The delete button looks only at whether an id is
    // selected or edited, not at the list.
    select(std::nullopt, "text");
    EXPECT_FALSE(commandButtonState(state(), ToolbarCommand::deleteSelected).disabled);
    EXPECT_TRUE(commandButtonState(state(), ToolbarCommand::undo).disabled);
    EXPECT_TRUE(commandButtonState(state(), ToolbarCommand::redo).disabled);
    // Recording a step is enough to enable undo, even if nothing has changed since.
    editor.document().pushUndo();
    EXPECT_FALSE(commandButtonState(state(), ToolbarCommand::undo).disabled);
    EXPECT_FALSE(commandButtonState(state(), ToolbarCommand::backdrop).active);
    editor.document().update([](EditorState& s) { s.backdrop = BackdropStyle::ocean; });
    EXPECT_TRUE(commandButtonState(state(), ToolbarCommand::backdrop).active);
}

// Tooltips.

TEST(EditorTooltipModel, ShowsAfterARestAndSweepsShowNothing)
{
    platform::VirtualScheduler scheduler;
    EditorTooltipModel tooltip(scheduler.mainQueue());
    tooltip.show("Arrow", 40);
    scheduler.advance(platform::seconds(0.29));
    EXPECT_FALSE(tooltip.text.get());
    // The second show replaces the first one's wait and starts a new one. At 0.58 s in total the
    // text is still unset, because just 0.29 s have passed since this call; at 0.60 s, 0.31 s
    // after it, "Line" appears.
    tooltip.show("Line", 70); // the next button within 0.3 s
    scheduler.advance(platform::seconds(0.29));
    EXPECT_FALSE(tooltip.text.get());
    scheduler.advance(platform::seconds(0.02));
    EXPECT_EQ(tooltip.text.get(), "Line");
    EXPECT_DOUBLE_EQ(tooltip.x.get(), 70);

    tooltip.hide();
    EXPECT_FALSE(tooltip.text.get());
    // Hiding clears the text only. The position keeps its last value until another tooltip sets
    // it.
    EXPECT_DOUBLE_EQ(tooltip.x.get(), 70);
    tooltip.show("Ruler", 100);
    scheduler.advance(platform::seconds(0.1));
    // Hiding also cancels a show that is still waiting; otherwise "Ruler" would appear during the
    // second that follows.
    tooltip.hide(); // left within 0.3 s
    scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(tooltip.text.get());
}

TEST(EditorTooltipModel, APendingShowGoesWithTheModel)
{
    platform::VirtualScheduler scheduler;
    auto tooltip = std::make_unique<EditorTooltipModel>(scheduler.mainQueue());
    tooltip->show("Arrow", 40);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    // Destroying the model has to take its waiting task off the queue. A task left behind would
    // run later and reach a model that no longer exists.
    tooltip.reset();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace tervalin::app
