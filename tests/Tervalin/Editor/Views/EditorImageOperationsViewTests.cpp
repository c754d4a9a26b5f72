// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"
#include "Support/TextImage.h"

#include "Tervalin/Editor/BackdropStyles.h"
#include "Tervalin/Editor/EditorImageCommands.h"
#include "Tervalin/Editor/EditorTextRecognition.h"
#include "Tervalin/Editor/EditorToolbar.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorCanvasView.h"
#include "Tervalin/Editor/Views/EditorOperations.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/EditorSheets.h"
#include "Tervalin/Editor/Views/EditorToolRow.h"
#include "Tervalin/Editor/Views/QtEditorImageRenderer.h"
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"
#include "Tervalin/Editor/Views/TesseractTextRecognizer.h"
#include "Tervalin/Editor/Views/ToolbarIconButton.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::solidImage;

// Opaque colours as 0xAARRGGBB. Tests compare them with result pixels exactly, which works where
// the image is copied without blending or scaling.
constexpr std::uint32_t blue = 0xff2266cc;
constexpr std::uint32_t red = 0xffdd2222;

// Returns a signed int, as blueOf does, so that sums and differences of channels can go below zero
// instead of wrapping round.
int redOf(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xff); }
int blueOf(std::uint32_t pixel) { return static_cast<int>(pixel & 0xff); }

// Places a picture on the editor's image. The corners are fractions of that image's width and
// height and may lie outside 0 to 1, as in the test with a picture far away.
ScreenshotAnnotation picture(EditorImage image, Point start, Point end)
{
    ScreenshotAnnotation placed = annotation(EditorTool::image, start, end);
    placed.image = std::move(image);
    return placed;
}

TEST(QtEditorImageRenderer, TurnsAndFlipsThePixels)
{
    const QtEditorImageRenderer renderer;
    // The sides differ, so a quarter turn that failed to swap them would show in the size.
    const EditorImage image = testing::coordinateImage(30, 20);
    const auto right = renderer.transformed(image, EditorImageTransform::rotateRight);
    // The transformation may yield no image, so this is checked before the result is used.
    ASSERT_TRUE(right);
    EXPECT_EQ(right->pixelSize(), (Size{20, 30}));
    EXPECT_EQ(right->size, (Size{20, 30}));
    // The top-left pixel goes to the top-right corner.
    EXPECT_EQ(right->bitmap->pixel(19, 0), image.bitmap->pixel(0, 0));
    const auto left = renderer.transformed(image, EditorImageTransform::rotateLeft);
    // A left turn sends the top-left pixel to the bottom-left corner: x stays 0 and y becomes 30 −
    // 1 = 29.
    EXPECT_EQ(left->bitmap->pixel(0, 29), image.bitmap->pixel(0, 0));
    const auto mirrored = renderer.transformed(image, EditorImageTransform::flipHorizontal);
    // A horizontal flip keeps the row and turns column 0 into 30 − 1 = 29. The vertical one below
    // keeps column 4 and turns row 0 into 20 − 1 = 19.
    EXPECT_EQ(mirrored->bitmap->pixel(29, 5), image.bitmap->pixel(0, 5));
    const auto flipped = renderer.transformed(image, EditorImageTransform::flipVertical);
    EXPECT_EQ(flipped->bitmap->pixel(4, 19), image.bitmap->pixel(4, 0));
    const auto half = renderer.resized(image, 15, 10);
    EXPECT_EQ(half->pixelSize(), (Size{15, 10}));
}

TEST(QtEditorImageRenderer, FlattenedGrowsForAnnotationsAndTakesTheBackdrop)
{
    const QtEditorImageRenderer renderer;
    EditorState state;
    state.image = solidImage(1000, 500, blue);
    // With no annotation and no backdrop the result equals the input image.
    EXPECT_EQ(renderer.flattened(state), state.image);

    // The arrow ends at 1.1 of the width, 100 pixels beyond the right edge, so the output grows
    // from 1000 to about 1100. The tolerance of 2 leaves room for the stroke; the height stays, as
    // the arrow runs along the middle.
    state.annotations.push_back(annotation(EditorTool::arrow, {0.5, 0.5}, {1.1, 0.5}));
    const EditorImage grown = renderer.flattened(state);
    EXPECT_NEAR(grown.pixelSize().width, 1100, 2);
    EXPECT_EQ(grown.pixelSize().height, 500);
    EXPECT_EQ(grown.bitmap->pixel(10, 10), blue);

    // The arrow goes first, so the size that follows comes from the backdrop's margin alone: 1000
    // + 2 × 45 by 500 + 2 × 45.
    state.annotations.clear();
    state.backdrop = BackdropStyle::ocean;
    const EditorImage framed = renderer.flattened(state);
    EXPECT_EQ(framed.pixelSize(), (Size{1090, 590}));
    // The margin shows the gradient's first colour at the top-left corner
    // and the image lies 45 in, its corner rounded off (radius 12.5).
    EXPECT_NEAR(redOf(framed.bitmap->pixel(0, 0)), 77, 3);
    EXPECT_EQ(framed.bitmap->pixel(545, 295), blue);
    // The rounding has its centre at 45 + 12.5 = 57.5 both ways. The middle of pixel (50, 50) is
    // about 9.9 away, within the radius of 12.5, while that of (46, 46) is about 15.6 away and so
    // shows the backdrop.
    EXPECT_EQ(framed.bitmap->pixel(50, 50), blue);
    EXPECT_NE(framed.bitmap->pixel(46, 46), blue);
    // The shadow darkens the margin below the image more than above it.
    const auto brightness = [&](int x, int y) {
        const std::uint32_t p = framed.bitmap->pixel(x, y);
        return redOf(p) + blueOf(p) + static_cast<int>((p >> 8) & 0xff);
    };
    // The same picture without its shadow. Comparing one position in both renderings leaves the
    // gradient out of the result, because it is equal in the two.
    const EditorImage plain = [&] {
        EditorState noShadow = state;
        noShadow.backdropShadow = false;
        return renderer.flattened(noShadow);
    }();
    const auto plainBrightness = [&](int x, int y) {
        const std::uint32_t p = plain.bitmap->pixel(x, y);
        return redOf(p) + blueOf(p) + static_cast<int>((p >> 8) & 0xff);
    };
    // The image ends at y = 45 + 500 = 545, so this point is just below its lower edge, midway
    // across, where the shadow has to take more than 20 off the sum of the three channels.
    EXPECT_LT(brightness(545, 548), plainBrightness(545, 548) - 20);
}

TEST(QtEditorImageRenderer, FlattenedStaysWithinTheLimitsWhenAPictureIsFarAway)
{
    const QtEditorImageRenderer renderer;
    EditorState state;
    state.image = solidImage(1000, 500, blue);
    // The picture starts 500 widths to the right, so an output that took everything in at full
    // size would be about 500,020 pixels wide.
    state.annotations.push_back(picture(solidImage(20, 20, red), {500, 0.4}, {500.02, 0.44}));
    const EditorImage out = renderer.flattened(state);
    ASSERT_TRUE(out.hasBitmap());
    EXPECT_TRUE(withinOutputLimits(out.pixelSize().width, out.pixelSize().height));
    // The width equals the limit itself, so the output is no smaller than the limit demands.
    EXPECT_EQ(out.pixelSize().width, maxOutputSide);
}

TEST(QtEditorImageRenderer, RegionRenderKeepsThePixelDensityAndDrawsOnlyPictures)
{
    const QtEditorImageRenderer renderer;
    EditorState state;
    // The 200 × 100 pixels count as 100 × 50 in size, two pixels to the unit. A region rendered at
    // that size rather than at the pixel count would come out half as wide.
    state.image = EditorImage(solidImage(200, 100, blue).bitmap, Size{100, 50});
    // Covers the first 40 × 40 pixels, so (10, 10) has to be red.
    state.annotations.push_back(picture(solidImage(10, 10, red), {0, 0}, {0.2, 0.4}));
    state.annotations.push_back(annotation(EditorTool::rectangle, {0.5, 0.1}, {0.9, 0.9}));
    // Like the outline before it, this spans pixels (100, 10) to (180, 90). Being filled, it would
    // hide the blue at (140, 50) if drawn annotations were rendered too.
    ScreenshotAnnotation filled = annotation(EditorTool::rectangle, {0.5, 0.1}, {0.9, 0.9});
    filled.filled = true;
    state.annotations.push_back(filled);
    const auto region = renderer.renderRegion(state, Rect{0, 0, 1, 1});
    ASSERT_TRUE(region);
    EXPECT_EQ(region->pixelSize(), (Size{200, 100}));
    EXPECT_EQ(region->bitmap->pixel(10, 10), red);
    EXPECT_EQ(region->bitmap->pixel(140, 50), blue);
    // 0.004 of 200 pixels is 0.8, less than one pixel, and a region that thin gives no image.
    EXPECT_FALSE(renderer.renderRegion(state, Rect{0, 0, 0.004, 1}));
}

// An editor's view offscreen with its operations on Qt's pixel work.
class EditorOperationsTest : public ::testing::Test {
protected:
    // Wires the editor with a copy action that just records the image. Its main queue and the
    // recognition queue both belong to the virtual scheduler, so recognition waits until a test
    // runs the scheduler.
    EditorOperationsTest()
        : editor(std::make_shared<ScreenshotEditor>(
              EditorViewActions{[this](const EditorImage& image) { copied.push_back(image); }, {}, {}, {}, {}, {}, {}, {}},
              solidImage(300, 100, blue), nullptr, EditorServices{scheduler.mainQueue(), nullptr, nullptr, {}})),
          view(editor, makeImageOperations(*editor, std::make_shared<TesseractTextRecognizer>(),
                                           scheduler.makeSerialQueue("ocr")))
    {
        view.resize(880, 420);
        view.show();
    }

    EditorDocument& document() { return editor->document(); }
    const EditorState& state() { return editor->document().state(); }

    // Declared first because the editor and the view are built with its queues, and so it is also
    // destroyed after them.
    platform::VirtualScheduler scheduler;
    std::vector<EditorImage> copied;
    std::shared_ptr<ScreenshotEditor> editor;
    ScreenshotEditorView view;
};

TEST_F(EditorOperationsTest, CropBakesThePicturesInAndDropsThemAsObjects)
{
    document().update([](EditorState& s) {
        // On the 300 × 100 image the picture spans x 120 to 180 and y 20 to 80, wholly inside the
        // crop, which takes x 90 to 210. The arrow starts at x = 240, outside it.
        s.annotations.push_back(picture(solidImage(10, 10, red), {0.4, 0.2}, {0.6, 0.8}));
        s.annotations.push_back(annotation(EditorTool::arrow, {0.8, 0.8}, {0.95, 0.9}, "outside"));
        s.tool = EditorTool::crop;
        s.cropRect = Rect{0.3, 0, 0.4, 1};
    });
    EditorTrailingGroup* header = view.trailingGroup();
    // Visibility is asked relative to the header, so the answer doesn't depend on whether the
    // window itself is on the screen.
    ASSERT_TRUE(header->applyCropButton()->isVisibleTo(header));
    QTest::mouseClick(header->applyCropButton(), Qt::LeftButton);
    EXPECT_FALSE(header->applyCropButton()->isVisibleTo(header));
    // 0.4 of 300 is 120 and the height is kept. The picture now starts at 120 − 90 = 30 and ends
    // at 90, so (60, 50) is red and (5, 50) is still the image.
    EXPECT_EQ(state().image.pixelSize(), (Size{120, 100}));
    // The picture is now part of the pixels, and keeping it as an object too would draw it twice.
    // The arrow is dropped because it lay outside the crop.
    EXPECT_TRUE(state().annotations.empty());
    EXPECT_EQ(state().image.bitmap->pixel(60, 50), red);
    EXPECT_EQ(state().image.bitmap->pixel(5, 50), blue);
    EXPECT_EQ(state().tool, EditorTool::select);
    // One undo brings back the uncropped image together with both annotations, so the crop is a
    // single step.
    document().undo();
    EXPECT_EQ(state().image.pixelSize(), (Size{300, 100}));
    EXPECT_EQ(state().annotations.size(), 2u);
}

TEST_F(EditorOperationsTest, CopyFinishesTheTextAndHandsTheFlattenedImage)
{
    document().update([](EditorState& s) {
        s.annotations.push_back(annotation(EditorTool::arrow, {0.5, 0.5}, {1.1, 0.5}));
        // A text that is being edited and holds nothing but spaces. Copying ends the edit first,
        // which removes it, so just the arrow is left.
        ScreenshotAnnotation blank = annotation(EditorTool::text, {0.1, 0.1}, {0.3, 0.2}, "blank");
        blank.text = "  ";
        s.annotations.push_back(blank);
        s.editingID = "blank";
        s.backdrop = BackdropStyle::ocean;
        // With a margin of 0 the backdrop adds nothing to the size, and the width of about 330
        // comes from the arrow's end at 1.1 × 300.
        s.backdropPadding = 0;
    });
    QTest::mouseClick(view.trailingGroup()->copyButton(), Qt::LeftButton);
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(state().annotations.size(), 1u);
    EXPECT_NEAR(copied[0].pixelSize().width, 330, 1);
    EXPECT_EQ(copied[0].pixelSize().height, 100);
    // Neither ending the edit nor copying adds something to undo.
    EXPECT_TRUE(state().undoStack.empty());
    EXPECT_EQ(qobject_cast<QLabel*>(view.trailingGroup()->title())->text(), QStringLiteral("Pelvarin"));
}

TEST_F(EditorOperationsTest, ResizeSheetFollowsTheKeysTypedAndRefusesGiantSizes)
{
    document().update([](EditorState& s) { s.showResizeSheet = true; });
    ResizeSheet* sheet = view.sheets()->resizeSheet();
    ASSERT_TRUE(sheet);
    // The canvas below the sheet takes no pointer while it is shown.
    const QWidget* hit = view.childAt(view.canvas()->geometry().bottomLeft() + QPoint(5, -5));
    EXPECT_TRUE(hit && hit != view.canvas() && !view.canvas()->isAncestorOf(hit));
    EXPECT_EQ(sheet->widthField()->text(), QStringLiteral("300"));
    sheet->widthField()->clear();
    // Types digit by digit, so the sheet recomputes the height on the way through 1, 10 and 100.
    // The width must not be rewritten meanwhile, or the later digits would go wrong.
    QTest::keyClicks(sheet->widthField(), QStringLiteral("100"));
    EXPECT_EQ(sheet->widthField()->text(), QStringLiteral("100"));
    // The proportions are kept: 100 × 100 / 300 = 33.3, rounded to 33.
    EXPECT_EQ(sheet->heightField()->text(), QStringLiteral("33"));
    sheet->widthField()->clear();
    QTest::keyClicks(sheet->widthField(), QStringLiteral("40000"));
    EXPECT_FALSE(sheet->applyButton()->isEnabled());
    EXPECT_EQ(sheet->problemLabel()->text(), QStringLiteral("Too large: at most 32767 px a side and 100 megapixels."));
    // The button takes half of the image's own 300 × 100, not of the refused width in the field,
    // and so also leads back to a size that can be applied.
    QTest::mouseClick(sheet->scaleButton(50), Qt::LeftButton);
    EXPECT_EQ(sheet->widthField()->text(), QStringLiteral("150"));
    EXPECT_EQ(sheet->heightField()->text(), QStringLiteral("50"));
    QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(state().showResizeSheet);
    EXPECT_EQ(state().image.pixelSize(), (Size{150, 50}));
    EXPECT_EQ(state().undoStack.size(), 1u);
}

TEST_F(EditorOperationsTest, KeysTypedIntoASheetNeverReachTheEditorBehindIt)
{
    // A selected annotation, something to undo and a picture on the
    // clipboard: Delete, Control+Z and Control+V would each change them.
    document().update([](EditorState& s) { s.annotations.push_back(picture(solidImage(10, 10, red), {0.1, 0.1}, {0.3, 0.3})); });
    document().update([](EditorState& s) { s.selectedID = s.annotations.back().id; });
    document().pushUndo();
    // The clipboard just has to hold some picture for Control+V to paste; its pixels are never
    // looked at.
    QApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_ARGB32));
    const std::size_t annotations = state().annotations.size();
    const std::size_t undoable = state().undoStack.size();
    // Sends the four keys to one widget. Qt offers a key that a widget doesn't accept to its
    // parent next, which is how one could travel from a sheet to the editor.
    const auto typeInto = [](QWidget* target) {
        QTest::keyClick(target, Qt::Key_Delete);
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    };

    document().update([](EditorState& s) {
        s.ocrText = "recognised words";
        s.showOCRSheet = true;
    });
    RecognizedTextSheet* text = view.sheets()->textSheet();
    ASSERT_TRUE(text);
    typeInto(text->textView());
    // A text view uses such keys itself, while a button has no use for them, so the button is the
    // harder case.
    typeInto(text->copySelectionButton());
    EXPECT_EQ(state().annotations.size(), annotations);
    EXPECT_EQ(state().undoStack.size(), undoable);
    // The first sheet is closed before the other opens, so the second half tests the resize sheet
    // alone.
    document().update([](EditorState& s) { s.showOCRSheet = false; });

    document().update([](EditorState& s) { s.showResizeSheet = true; });
    ResizeSheet* resize = view.sheets()->resizeSheet();
    ASSERT_TRUE(resize);
    typeInto(resize->scaleButton(50));
    typeInto(resize->applyButton());
    EXPECT_EQ(state().annotations.size(), annotations);
    EXPECT_EQ(state().undoStack.size(), undoable);
    // The selection has to survive as well; a Delete that got through would have removed the
    // selected picture.
    EXPECT_EQ(state().selectedID, state().annotations.back().id);
}

TEST_F(EditorOperationsTest, BackdropPanelShowsWhileThereIsABackdrop)
{
    // There is no panel as long as the backdrop is none; the command below sets one, and the panel
    // exists as soon as the click returns.
    EXPECT_FALSE(view.sheets()->backdropPanel());
    view.toolRow()->commandButton(ToolbarCommand::backdrop)->click();
    BackdropPanel* panel = view.sheets()->backdropPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->swatchCount(), 15);
    EXPECT_EQ(panel->swatch(12)->toolTip(), QStringLiteral("Mesh"));
    panel->swatch(12)->click();
    EXPECT_EQ(state().backdrop, BackdropStyle::mesh);
    // The slider's far end stands for a padding of 0.35, whatever number the slider itself uses
    // there.
    panel->paddingSlider()->setValue(panel->paddingSlider()->maximum());
    EXPECT_DOUBLE_EQ(state().backdropPadding, 0.35);
    panel->collapseButton()->click();
    // Collapsing swaps the full panel for the chip inside the same widget, and a click on the chip
    // opens it again.
    EXPECT_TRUE(panel->chip()->isVisibleTo(panel));
    EXPECT_FALSE(panel->expanded()->isVisibleTo(panel));
    panel->chip()->click();
    EXPECT_FALSE(state().backdropPanelCollapsed);
    panel->removeButton()->click();
    EXPECT_EQ(state().backdrop, BackdropStyle::none);
    // The whole round of choosing, adjusting, collapsing and removing a backdrop leaves the undo
    // history empty.
    EXPECT_TRUE(state().undoStack.empty());
}

TEST_F(EditorOperationsTest, RecognizedTextSheetCopiesPlainText)
{
    document().update([](EditorState& s) {
        // Text that looks like markup: were it taken as rich text, the tags would vanish and
        // "bold" would stand alone.
        s.ocrText = "<b>bold</b>\nsecond";
        s.showOCRSheet = true;
    });
    RecognizedTextSheet* sheet = view.sheets()->textSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->textView()->toPlainText(), QStringLiteral("<b>bold</b>\nsecond"));
    // textCursor returns a copy, so the selection takes effect with setTextCursor. Moving to 0
    // sets the anchor and moving to 1 with KeepAnchor selects the first character, "<".
    QTextCursor cursor = sheet->textView()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    sheet->textView()->setTextCursor(cursor);
    QTest::mouseClick(sheet->copySelectionButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("<"));
    // The message uses the singular for one character, and copying also closes the sheet.
    EXPECT_EQ(state().transientMessage, "Copied 1 character");
    EXPECT_FALSE(state().showOCRSheet);
}

using testing::textImage;

TEST(TesseractTextRecognizer, ReadsTwoLinesTopFirstAndNothingInABlankImage)
{
    const TesseractTextRecognizer recognizer;
    // Handed to the recognizer for the whole reading. As it stays false here, the reading runs to
    // its end and returns a result.
    const std::atomic<bool> running{false};
    const auto lines = recognizer.recognize(
        textImage(600, 140, {QStringLiteral("Quarterly report draft"), QStringLiteral("Second line of text")}), running);
    ASSERT_TRUE(lines);
    // The lines are put in order before they are joined, so the test doesn't rely on the order in
    // which the engine reports them.
    EXPECT_EQ(joinedLines(orderedLines(*lines)), "Quarterly report draft\nSecond line of text");
    const auto none = recognizer.recognize(solidImage(300, 100, 0xffffffff), running);
    // A blank image gives an empty list, which is a finished reading without text and differs from
    // having no result at all.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(TesseractTextRecognizer, MapsTheLocaleToInstalledLanguages)
{
    // "de_DE.UTF-8" gives deu, the first entry of "fr:en" gives fra, and "C" names no language and
    // adds nothing.
    EXPECT_EQ(tesseractLanguagesOfLocale({"de_DE.UTF-8", "fr:en", "C"}),
              (std::vector<std::string>{"deu", "fra"}));
    // English is always read; data that is not installed is left out.
    EXPECT_EQ(TesseractTextRecognizer({"xxx"}).languageArgument(), "eng");
}

TEST(TesseractTextRecognizer, LoadsItsEngineAtTheFirstReadingAndKeepsIt)
{
    const TesseractTextRecognizer recognizer;
    // Making the recognizer loads nothing; the cost comes with the first reading, and the second
    // one in the loop uses the same engine.
    EXPECT_EQ(recognizer.engineLoads(), 0);
    const std::atomic<bool> running{false};
    for (const QString& words : {QStringLiteral("Alpha words"), QStringLiteral("Beta words")}) {
        const auto lines = recognizer.recognize(textImage(400, 80, {words}), running);
        ASSERT_TRUE(lines);
        EXPECT_EQ(joinedLines(orderedLines(*lines)), words.toStdString());
    }
    EXPECT_EQ(recognizer.engineLoads(), 1);
}

TEST_F(EditorOperationsTest, RecognitionReadsPicturesButNotDrawnText)
{
    document().update([](EditorState& s) {
        s.image = solidImage(600, 200, 0xffffffff);
        // At 1 × 600 by 0.4 × 200 the picture is placed at its own 600 × 80 pixels, so its words
        // are read unscaled.
        s.annotations.push_back(picture(textImage(600, 80, {QStringLiteral("Pasted picture words")}), {0, 0}, {1, 0.4}));
        ScreenshotAnnotation drawn = annotation(EditorTool::text, {0.1, 0.6}, {0.9, 0.9});
        drawn.text = "Drawn annotation";
        s.annotations.push_back(drawn);
    });
    view.toolRow()->commandButton(ToolbarCommand::recognizeText)->click();
    // The message is there before the scheduler has run, so the click returns without waiting for
    // the reading.
    EXPECT_EQ(state().transientMessage, "Recognizing text…");
    // Runs the reading on its queue and then the answer that it posts to the main queue; the sheet
    // appears with the latter.
    scheduler.runUntilIdle();
    EXPECT_TRUE(state().showOCRSheet);
    EXPECT_EQ(state().ocrText, "Pasted picture words");
}

TEST_F(EditorOperationsTest, RecognitionOfAnEmptyImageFindsNoText)
{
    document().update([](EditorState& s) { s.image = solidImage(300, 100, 0xffffffff); });
    view.toolRow()->commandButton(ToolbarCommand::recognizeText)->click();
    scheduler.runUntilIdle();
    EXPECT_EQ(state().transientMessage, "No text found");
}

TEST(TextRecognitionLifetime, ClosingTheEditorMidwayStopsTheReaderAndPresentsNothing)
{
    platform::VirtualScheduler scheduler;
    std::vector<QString> lines;
    // Thirty lines make the reading a long one, so that closing the editor falls into it.
    for (int line = 0; line < 30; ++line)
        lines.push_back(QStringLiteral("Line %1 of a long page of text to read").arg(line));
    auto editor = std::make_shared<ScreenshotEditor>(EditorViewActions{}, textImage(1600, 1600, lines), nullptr,
                                                     EditorServices{scheduler.mainQueue(), nullptr, nullptr, {}});
    {
        // The editor's operations as its window makes them, on the process's
        // shared reader, and closed as its window closes them.
        ScreenshotEditorView view(editor, makeImageOperations(*editor));
        view.toolRow()->commandButton(ToolbarCommand::recognizeText)->click();
        EXPECT_EQ(editor->document().state().transientMessage, "Recognizing text…");
        // Called while the view still exists. The view then ends with the block, before the editor
        // is let go.
        view.disappear();
    }
    const std::weak_ptr<ScreenshotEditor> gone = editor;
    editor.reset();
    // Nobody holds the editor any longer, neither the view nor the reading under way, so a closed
    // editor isn't kept alive until the reader is done.
    EXPECT_TRUE(gone.expired());
    // The shared reader goes on: its queue answers once the stopped reading
    // returned.
    sharedTextReading().worker->sync([] {});
    // Delivers whatever the reader still posted to the main queue. The editor is gone by then, so
    // such an answer has to cope without it.
    scheduler.runUntilIdle();
}

TEST(TextRecognitionLifetime, EveryEditorReadsWithTheOneSharedReaderWhichLoadsItsModelsOnce)
{
    const SharedTextReading& reading = sharedTextReading();
    EXPECT_EQ(&reading, &sharedTextReading());
    // The shared reading holds its recognizer by a general type, and the number of engine loads
    // can be asked of the Tesseract one alone.
    const auto* tesseract = dynamic_cast<const TesseractTextRecognizer*>(reading.recognizer.get());
    ASSERT_NE(tesseract, nullptr);
    EXPECT_EQ(TesseractTextRecognizer({"deu"}).engineLoads(), 0) << "made with its models loaded";

    platform::VirtualScheduler scheduler;
    for (const QString& words : {QStringLiteral("First editor words"), QStringLiteral("Second editor words")}) {
        auto editor = std::make_shared<ScreenshotEditor>(EditorViewActions{}, textImage(600, 80, {words}), nullptr,
                                                         EditorServices{scheduler.mainQueue(), nullptr, nullptr, {}});
        // Made without a recognizer or a queue, so the operations fall back on the shared reading.
        // Each editor and its view end with their turn of the loop, while the reader lives on.
        ScreenshotEditorView view(editor, makeImageOperations(*editor));
        view.toolRow()->commandButton(ToolbarCommand::recognizeText)->click();
        // The order matters: the shared worker isn't driven by the virtual scheduler, so the test
        // first waits for the reading to finish and then runs the main queue, where the answer is
        // waiting. The other way round the scheduler could run before there is an answer.
        reading.worker->sync([] {});
        scheduler.runUntilIdle();
        EXPECT_EQ(editor->document().state().ocrText, words.toStdString());
    }
    // Still one load after two editors. The count belongs to the shared reader and so includes
    // readings by earlier tests in the same process.
    EXPECT_EQ(tesseract->engineLoads(), 1);
}

} // namespace
} // namespace tervalin::app
