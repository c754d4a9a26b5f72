// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"
#include "Support/ExpectGeometry.h"

#include "Tervalin/Editor/BackdropStyles.h"
#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorImageCommands.h"
#include "Tervalin/Editor/EditorImageRenderer.h"
#include "Tervalin/Editor/EditorImageTransform.h"
#include "Tervalin/Editor/EditorTextRecognition.h"
#include "Tervalin/Editor/ResizeSheetModel.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::expectNear;
using testing::solidImage;

constexpr double tolerance = 1e-9;

TEST(ImageTransformMapping, MovesTheCornersAsTheImageTurns)
{
    struct Case {
        EditorImageTransform transform;
        Point from;
        Point to;
    };
    // A right turn takes (x, y) to (1 - y, x), so (1.2, -0.1) becomes (1.1, 1.2). Points outside
    // the image are mapped by the same rule and are not pulled back to its edge.
    const Case cases[] = {
        {EditorImageTransform::flipHorizontal, {0.2, 0.3}, {0.8, 0.3}},
        {EditorImageTransform::flipVertical, {0.2, 0.3}, {0.2, 0.7}},
        {EditorImageTransform::rotateRight, {0, 0}, {1, 0}},
        {EditorImageTransform::rotateLeft, {0, 0}, {0, 1}},
        {EditorImageTransform::rotateRight, {1.2, -0.1}, {1.1, 1.2}},
    };
    for (const Case& c : cases)
        expectNear(transformedPoint(c.from, c.transform), c.to);
}

TEST(ImageTransformMapping, FourQuarterTurnsOrTwoFlipsGiveEveryPointBack)
{
    ScreenshotAnnotation callout = annotation(EditorTool::callout, {0.1, 0.2}, {0.4, 0.35});
    // The tail tip and the second point lie outside the image on purpose: if the mapping clamped
    // them, the turns could not give them back.
    callout.tailTip = Point{0.9, 1.3};
    callout.points = {{0.3, 0.3}, {-0.2, 0.5}};
    for (const EditorImageTransform t : {EditorImageTransform::rotateRight, EditorImageTransform::rotateLeft,
                                         EditorImageTransform::flipHorizontal, EditorImageTransform::flipVertical}) {
        // A flip undoes itself when repeated, while a quarter turn needs four rounds to come back
        // to the start.
        const bool flip = t == EditorImageTransform::flipHorizontal || t == EditorImageTransform::flipVertical;
        ScreenshotAnnotation turned = callout;
        // Every kind of point an annotation carries has to be mapped: start, end, tail tip and the
        // list of points. One left out would drift away from the rest of its shape.
        for (int i = 0; i < (flip ? 2 : 4); ++i)
            mapAnnotationPoints(turned, [t](Point p) { return transformedPoint(p, t); });
        expectNear(turned.start, callout.start);
        expectNear(turned.end, callout.end);
        expectNear(*turned.tailTip, *callout.tailTip);
        expectNear(turned.points[1], callout.points[1]);
    }
}

TEST(CropMapping, DropsPicturesAndWhatLiesOutsideAndPinsTheRestToTheEdge)
{
    // The picture lies wholly inside the crop and is still dropped, so its kind decides and not
    // its place. The first arrow lies wholly outside, and the second crosses the edge.
    const std::vector<ScreenshotAnnotation> annotations{
        annotation(EditorTool::image, {0.3, 0.3}, {0.4, 0.4}, "picture"),
        annotation(EditorTool::arrow, {0.8, 0.8}, {0.9, 0.9}, "outside"),
        annotation(EditorTool::arrow, {0.25, 0.25}, {0.75, 0.5}, "half"),
    };
    const auto kept = croppedAnnotations(annotations, Rect{0, 0, 0.5, 0.5});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, "half");
    // Positions become fractions of the crop: 0.25 / 0.5 = 0.5. The end's x would be 0.75 / 0.5 =
    // 1.5 and is pinned to 1, while its y is 0.5 / 0.5 = 1 already.
    expectNear(kept[0].start, {0.5, 0.5});
    // The outer end is pulled onto the crop's edge.
    expectNear(kept[0].end, {1, 1});
}

TEST(CropMapping, PixelRectangleRoundsTheOriginDownAndTheFarEdgesUp)
{
    // The arguments are the crop, the bounds of the content and the size in pixels of its render:
    // 0.25 of 400 is 100 and 0.25 of 300 is 75.
    EXPECT_EQ(cropPixelRect(Rect{0.25, 0.25, 0.5, 0.5}, Rect{0, 0, 1, 1}, {400, 300}), (PixelRect{100, 75, 200, 150}));
    // The near edge at 10.1 goes down to 10 and the far edge at 40.1 goes up to 41, hence 31
    // pixels and not 30: a pixel touched in part is taken whole.
    EXPECT_EQ(cropPixelRect(Rect{0.101, 0.101, 0.3, 0.3}, Rect{0, 0, 1, 1}, {100, 100}), (PixelRect{10, 10, 31, 31}));
    // Bounds wider than the image: the render holds the part beyond it.
    EXPECT_EQ(cropPixelRect(Rect{0, 0, 1.1, 1}, Rect{0, 0, 1.1, 1}, {1100, 500}), (PixelRect{0, 0, 1100, 500}));
}

TEST(CropMapping, CutsTheRowsAndColumnsOfTheRectangle)
{
    const EditorImage image = testing::coordinateImage(20, 10);
    const auto cut = cutImage(image, {5, 2, 4, 3});
    // Starts at column 5, row 2 and takes 4 by 3 pixels, so the last one, (3, 2), comes from (8,
    // 4) of the source.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelSize(), (Size{4, 3}));
    EXPECT_EQ(cut->bitmap->pixel(0, 0), image.bitmap->pixel(5, 2));
    EXPECT_EQ(cut->bitmap->pixel(3, 2), image.bitmap->pixel(8, 4));
    // Column 30 is past the 20 columns of the image; nothing overlaps, and the result is empty
    // instead of a picture without pixels.
    EXPECT_FALSE(cutImage(image, {30, 0, 4, 4}));
}

// Pixel work in plain C++, to test the commands' bookkeeping.
class PlainRenderer final : public EditorImageRenderer {
public:
    // Works backwards: for each pixel of the result it asks the inverse transform where that pixel
    // came from. Every result pixel is therefore written exactly once, with no gaps.
    std::optional<EditorImage> transformed(const EditorImage& image, EditorImageTransform transform) const override
    {
        const auto& source = *image.bitmap;
        // Quarter turns swap width and height; flips keep them. The number of pixels is the same
        // either way.
        const bool turn = transform == EditorImageTransform::rotateLeft || transform == EditorImageTransform::rotateRight;
        platform::CapturedImage out{turn ? source.height : source.width, turn ? source.width : source.height, {}};
        out.pixels.resize(source.pixels.size());
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                // Uses the pixel's centre. In a flipped row of 4, x = 0 gives 0.125, which maps to
                // 0.875 and so to column 3. The corner would map to 1.0 and so to column 4, past
                // the end of the row.
                const Point from = transformedPoint({(x + 0.5) / out.width, (y + 0.5) / out.height},
                                                    inverse(transform));
                out.pixels[static_cast<std::size_t>(y) * out.width + x] = source.pixel(
                    static_cast<int>(from.x * source.width), static_cast<int>(from.y * source.height));
            }
        }
        return EditorImage::fromPixels(std::move(out));
    }
    std::optional<EditorImage> resized(const EditorImage&, int width, int height) const override
    {
        // Lets a test make the renderer fail, to see what the command does when no picture comes
        // back.
        if (failResize)
            return std::nullopt;
        return solidImage(width, height);
    }
    // Ignores the region and returns the plain image. That fits the crops tested here, whose
    // content is the image itself.
    std::optional<EditorImage> renderRegion(const EditorState& state, const Rect&) const override
    {
        return state.image;
    }
    EditorImage flattened(const EditorState& state) const override { return state.image; }

    bool failResize = false;

private:
    // Left and right turns undo each other, and each flip is its own inverse.
    static EditorImageTransform inverse(EditorImageTransform t)
    {
        if (t == EditorImageTransform::rotateLeft)
            return EditorImageTransform::rotateRight;
        if (t == EditorImageTransform::rotateRight)
            return EditorImageTransform::rotateLeft;
        return t;
    }
};

class ImageCommandsTest : public ::testing::Test {
protected:
    ImageCommandsTest()
        : editor(EditorViewActions{}, testing::coordinateImage(40, 20), nullptr,
                 EditorServices{scheduler.mainQueue(), nullptr, nullptr, {}})
    {
    }

    EditorDocument& document() { return editor.document(); }
    const EditorState& state() { return editor.document().state(); }

    // Declared before the editor because the constructor passes the scheduler's main queue to it,
    // and members are built in order of declaration.
    platform::VirtualScheduler scheduler;
    ScreenshotEditor editor;
    PlainRenderer renderer;
};

// The pixels are turned in bands of 64 rows of the result: on a picture of
// several bands with a ragged last one, every pixel of each transform lands
// where the plain per-pixel mapping puts it.
TEST(ImageTransformPixels, EveryPixelLandsWhereThePointMappingPutsIt)
{
    // Turned, the result has 131 rows, in bands of 64, 64 and 3; flipped, it has 70, in bands of
    // 64 and 6. Every transform therefore ends on a short band.
    const EditorImage image = testing::coordinateImage(131, 70);
    const PlainRenderer reference;
    for (const auto transform : {EditorImageTransform::rotateRight, EditorImageTransform::rotateLeft,
                                 EditorImageTransform::flipHorizontal, EditorImageTransform::flipVertical}) {
        // The banded result is compared with the one PlainRenderer builds pixel by pixel from
        // transformedPoint, so pixels and annotations are held to the same mapping.
        const platform::CapturedImage turned = transformedPixels(*image.bitmap, transform);
        const auto expected = reference.transformed(image, transform);
        ASSERT_TRUE(expected);
        EXPECT_TRUE(turned == *expected->bitmap) << static_cast<int>(transform);
    }
}

// Four right turns in a row: the pixels come back to where they began, but the history and the
// revision still move on with each turn.
TEST_F(ImageCommandsTest, EachTurnIsOneUndoStepWithAFreshRevisionAndClearsTheEditingState)
{
    document().update([](EditorState& s) {
        s.annotations.push_back(annotation(EditorTool::rectangle, {0, 0}, {0.5, 0.5}, "box"));
        s.selectedID = "box";
        s.cropRect = Rect{0.1, 0.1, 0.5, 0.5};
    });
    const EditorImage original = state().image;
    std::optional<std::string> lastRevision;
    for (int turn = 1; turn <= 4; ++turn) {
        applyImageTransform(document(), renderer, EditorImageTransform::rotateRight);
        EXPECT_EQ(state().undoStack.size(), static_cast<std::size_t>(turn));
        ASSERT_TRUE(state().pixelRevision);
        // Each turn needs a new revision, even the fourth, whose pixels equal the original's.
        EXPECT_NE(state().pixelRevision, lastRevision);
        lastRevision = state().pixelRevision;
        // The crop rectangle and the selection were set once, before the first turn, and that turn
        // clears them.
        EXPECT_FALSE(state().cropRect);
        EXPECT_FALSE(state().selectedID);
        // The sides swap on odd turns: 20 by 40 after the first and third, 40 by 20 after the
        // second and fourth.
        EXPECT_EQ(state().image.pixelSize(), (turn % 2 ? Size{20, 40} : Size{40, 20}));
    }
    EXPECT_EQ(*state().image.bitmap, *original.bitmap);
    expectNear(state().annotations[0].start, {0, 0});
    document().undo();
    EXPECT_EQ(state().image.pixelSize(), (Size{20, 40}));
    // Back to the state after three turns. The corner went from (0, 0) to (1, 0), (1, 1) and then
    // (0, 1).
    expectNear(state().annotations[0].start, {0, 1});
}

TEST_F(ImageCommandsTest, CropNeedsMoreThanTwoHundredthsAndBecomesOneStepWithTheSelectTool)
{
    document().update([](EditorState& s) {
        // The width is exactly 0.02, which is not more than the limit; one side too small is
        // enough to refuse, although the height is ample.
        s.cropRect = Rect{0.1, 0.1, 0.02, 0.5};
        s.tool = EditorTool::crop;
    });
    applyCrop(editor, renderer);
    // A refused crop still clears the rectangle, but leaves the image alone and records no step.
    EXPECT_FALSE(state().cropRect);
    EXPECT_TRUE(state().undoStack.empty());
    EXPECT_EQ(state().image.pixelSize(), (Size{40, 20}));

    // On 40 by 20 pixels this starts at (10, 10) and measures 20 by 10, which is why the first
    // pixel of the cut is compared with (10, 10).
    document().update([](EditorState& s) { s.cropRect = Rect{0.25, 0.5, 0.5, 0.5}; });
    applyCrop(editor, renderer);
    EXPECT_EQ(state().image.pixelSize(), (Size{20, 10}));
    EXPECT_EQ(state().image.bitmap->pixel(0, 0), testing::coordinateImage(40, 20).bitmap->pixel(10, 10));
    EXPECT_EQ(state().undoStack.size(), 1u);
    EXPECT_EQ(state().tool, EditorTool::select);
    EXPECT_TRUE(state().pixelRevision);
}

// The rectangle was drawn while a sticker widened the content to the right;
// the sticker is gone since. What is cut is what is there, and the
// annotations keep their places in it.
TEST_F(ImageCommandsTest, ACropReachingPastTheContentIsCutToItAndTheAnnotationsKeepTheirPlaces)
{
    // The rectangle runs from 0.5 to 1.5, but the content ends at 1, so only its left half is cut:
    // 20 of the 40 columns.
    document().update([](EditorState& s) {
        s.annotations.push_back(annotation(EditorTool::rectangle, {0.75, 0.25}, {0.875, 0.75}, "box"));
        s.cropRect = Rect{0.5, 0, 1.0, 1.0};
    });
    applyCrop(editor, renderer);
    ASSERT_EQ(state().undoStack.size(), 1u);
    EXPECT_EQ(state().image.pixelSize(), (Size{20, 20}));
    EXPECT_EQ(state().image.bitmap->pixel(0, 0), testing::coordinateImage(40, 20).bitmap->pixel(20, 0));
    ASSERT_EQ(state().annotations.size(), 1u);
    // Measured in the part really cut, which is 0.5 wide: (0.75 - 0.5) / 0.5 = 0.5. Divided by the
    // drawn width of 1.0 it would be 0.25, and the box would slide off what it marks.
    expectNear(state().annotations[0].start, {0.5, 0.25});
    expectNear(state().annotations[0].end, {0.75, 0.75});
}

TEST_F(ImageCommandsTest, CropOfAContentPastTheLimitsIsRefusedWithAMessage)
{
    document().update([](EditorState& s) {
        // A picture dragged a thousand image widths away.
        s.annotations.push_back(annotation(EditorTool::image, {1000, 1000}, {1000.1, 1000.1}));
        // The crop itself is small; the content is what is too large. Stretched to a picture 1000
        // image widths away it would be some 40000 pixels wide, past the limit of 32767 a side.
        s.cropRect = Rect{0, 0, 0.5, 0.5};
    });
    applyCrop(editor, renderer);
    EXPECT_EQ(state().transientMessage, "That area is too large");
    // The refused rectangle is cleared along with showing the message, and no undo step is left
    // behind.
    EXPECT_FALSE(state().cropRect);
    EXPECT_TRUE(state().undoStack.empty());
}

TEST_F(ImageCommandsTest, ResizeIsOneUndoStepAndDoesNothingWhenItCannotBeMade)
{
    // Fractions are rounded to the nearest pixel: 640.4 gives 640 and 480.6 gives 481.
    resizeImage(document(), renderer, {640.4, 480.6});
    EXPECT_EQ(state().image.pixelSize(), (Size{640, 481}));
    EXPECT_EQ(state().undoStack.size(), 1u);
    // From here the renderer returns nothing. A step recorded before the result was known would
    // show up in the count below as an undo that changes nothing.
    renderer.failResize = true;
    resizeImage(document(), renderer, {10, 10});
    resizeImage(document(), renderer, {0.4, 10});
    resizeImage(document(), renderer, {40000, 10});
    EXPECT_EQ(state().undoStack.size(), 1u);
    document().undo();
    EXPECT_EQ(state().image.pixelSize(), (Size{40, 20}));
}

TEST_F(ImageCommandsTest, ArrangingMovesTheSelectionWithoutAnUndoStep)
{
    document().update([](EditorState& s) {
        for (const char* id : {"a", "b", "c"})
            s.annotations.push_back(annotation(EditorTool::rectangle, {0, 0}, {1, 1}, id));
    });
    // Joins the ids in list order, so that a whole stacking order can be compared as one short
    // string.
    const auto order = [this] {
        std::string ids;
        for (const auto& a : state().annotations)
            ids += a.id;
        return ids;
    };
    // Nothing is selected yet, so the order must stay as it is.
    bringSelectionToFront(document());
    EXPECT_EQ(order(), "abc");
    document().update([](EditorState& s) { s.selectedID = "a"; });
    bringSelectionToFront(document());
    // The front is the end of the list: "a" moves behind "b" and "c", which keep their order.
    EXPECT_EQ(order(), "bca");
    document().update([](EditorState& s) { s.selectedID = "c"; });
    sendSelectionToBack(document());
    // The back is the start of the list, so "bca" becomes "cba". The annotation moves but stays
    // selected.
    EXPECT_EQ(order(), "cba");
    EXPECT_EQ(state().selectedID, "c");
    EXPECT_TRUE(state().undoStack.empty());
}

TEST(OutputLimits, ScaleKeepsTheSidesAndThePixelCountWithin)
{
    // A size within the limits gets a scale of 1 and is left as it is.
    EXPECT_EQ(outputScale(1000, 500), 1);
    // Half of 65534 is 32767, the longest side allowed, so the longer side sets the scale.
    EXPECT_NEAR(outputScale(65534, 100), 0.5, 1e-9);
    // Both sides are scaled, so the factor counts twice in the area: 20000 by 20000 is 400
    // megapixels and has to come down to 100. The tiny margin allows for rounding in the product.
    EXPECT_LE(outputScale(20000, 20000) * 20000 * outputScale(20000, 20000) * 20000, maxOutputPixels * (1 + 1e-9));
    EXPECT_FALSE(withinOutputLimits(INFINITY, 10));
    // Each side is within its own limit, but 10001 × 10000 is 100,010,000 pixels, just over the
    // limit on the area; 10000 × 10000 meets it exactly and passes.
    EXPECT_FALSE(withinOutputLimits(10001, 10000));
    EXPECT_TRUE(withinOutputLimits(10000, 10000));
}

TEST(ResizeSheet, OpensWithTheRoundedSizeAndTheLockOn)
{
    const ResizeSheetModel model({1920, 1080});
    EXPECT_EQ(model.widthText(), "1920");
    EXPECT_EQ(model.heightText(), "1080");
    EXPECT_TRUE(model.keepAspect());
    EXPECT_NEAR(model.aspect(), 1920.0 / 1080, 1e-12);
    ResizeSheetModel typed({1920, 1080});
    // The height follows from the opening ratio: 960 / (1920 / 1080) = 540.
    typed.typeWidth("960");
    EXPECT_EQ(typed.heightText(), "540");
}

TEST(ResizeSheet, PercentagesRoundHalfAwayFromZero)
{
    ResizeSheetModel model({1001, 667});
    // Half of 1001 is 500.5, which must give 501; rounding halves to the even number would give
    // 500. Half of 667 is 333.5 and gives 334.
    model.applyScale(0.5);
    EXPECT_EQ(model.widthText(), "501");
    EXPECT_EQ(model.heightText(), "334");
}

TEST(ResizeSheet, ParsesTheWholeTextInTheCLocale)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // The number has to fill the whole text: a space before or after it, a comma or a second sign
    // makes it unreadable, and unreadable text gives no value rather than the part that could be
    // read.
    const Case cases[] = {{"640", 640}, {"-2.5", -2.5}, {"+3", 3}, {"1e3", 1000}, {".5", 0.5},
                          {" 640", std::nullopt}, {"640 ", std::nullopt}, {"6,4", std::nullopt},
                          {"abc", std::nullopt}, {"", std::nullopt}, {"0x10", std::nullopt}, {"+-1", std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(parseSizeText(c.text), c.value) << c.text;
    // Infinity and NaN are read as numbers; they are turned down later, when the size is
    // requested. NaN needs its own check because it never equals itself.
    EXPECT_TRUE(std::isinf(*parseSizeText("inf")));
    EXPECT_TRUE(std::isnan(*parseSizeText("nan")));
}

TEST(ResizeSheet, ApplyFallsBackToTheOpeningSizeAndRefusesGiantSizes)
{
    struct Case {
        const char* width;
        const char* height;
        std::optional<Size> size;
    };
    // Unreadable text falls back to the opening 800 or 600, and 0 or a negative number becomes 1.
    // Fractions pass through unrounded, since resizeImage does the rounding.
    const Case cases[] = {
        {"abc", "300", Size{800, 300}}, {"0", "300", Size{1, 300}}, {"640.4", "480.6", Size{640.4, 480.6}},
        {"-5", "abc", Size{1, 600}},   {"inf", "10", std::nullopt}, {"nan", "10", std::nullopt},
        {"1e30", "10", std::nullopt},  {"40000", "10", std::nullopt}, {"10001", "10000", std::nullopt},
        {"10000", "10000", Size{10000, 10000}},
    };
    for (const Case& c : cases) {
        ResizeSheetModel model({800, 600});
        // With the lock on, typing one field would rewrite the other, and the texts under test
        // would not both stay as typed.
        model.setKeepAspect(false);
        model.typeWidth(c.width);
        model.typeHeight(c.height);
        EXPECT_EQ(model.requestedSize(), c.size) << c.width << " × " << c.height;
        // Exactly one of the two is present: a size that can be used, or a problem to show.
        EXPECT_EQ(model.problem().has_value(), !c.size) << c.width << " × " << c.height;
    }
    EXPECT_EQ(ResizeSheetModel::tooLargeText, "Too large: at most 32767 px a side and 100 megapixels.");
}

TEST(ResizeSheet, TypingKeyByKeyIsNeverRewrittenByTheOtherField)
{
    // 300 × 100, the lock on: each key typed in Width sets Height only.
    ResizeSheetModel model({300, 100});
    struct Step {
        const char* width;
        const char* height;
    };
    // The ratio is 3 to 1, so the heights are 1 / 3 rounded to 0, 10 / 3 to 3 and 100 / 3 to 33.
    // If the height of 0 were fed back into the width, the typed "1" would be lost after the first
    // key.
    const Step steps[] = {{"1", "0"}, {"10", "3"}, {"100", "33"}};
    for (const Step& step : steps) {
        model.typeWidth(step.width);
        EXPECT_EQ(model.widthText(), step.width);
        EXPECT_EQ(model.heightText(), step.height);
    }
    // With the lock off the height keeps the 33 left by the last step.
    model.setKeepAspect(false);
    model.typeWidth("7");
    EXPECT_EQ(model.heightText(), "33");
}

TEST(Backdrops, NamesColoursAndFillsInTableOrder)
{
    // Collected in the order of allBackdropStyles, so the comparison fails if a style is moved as
    // well as if one is renamed.
    std::vector<std::string_view> names;
    for (const BackdropStyle style : allBackdropStyles)
        names.push_back(displayName(style));
    EXPECT_EQ(names, (std::vector<std::string_view>{"None", "Ocean", "Sunset", "Graphite", "Paper", "Forest", "Candy",
                                                     "Midnight", "Coral", "Aurora", "Bloom", "Dusk", "Northern Lights",
                                                     "Mesh", "Dots", "Grid"}));
    // These five have no colour list of their own, so code that takes the first colour of a style
    // has to check for an empty list.
    for (const BackdropStyle style : {BackdropStyle::none, BackdropStyle::northernLights, BackdropStyle::mesh,
                                      BackdropStyle::dots, BackdropStyle::grid})
        EXPECT_TRUE(backdropColors(style).empty());
    EXPECT_EQ(backdropColors(BackdropStyle::graphite)[0], (EditorColor{0.26, 0.26, 0.26, 1}));
    EXPECT_EQ(backdropColors(BackdropStyle::dusk).size(), 3u);
    EXPECT_EQ(fillOf(BackdropStyle::bloom), BackdropFill::radialGradient);
    EXPECT_EQ(fillOf(BackdropStyle::coral), BackdropFill::linearGradient);
    EXPECT_EQ(patternOf(BackdropStyle::dots), BackdropPattern::dots);
}

TEST(Backdrops, ToggleRemembersTheStyleAndNoneOfItIsAnUndoStep)
{
    EditorDocument document(solidImage(10, 10));
    // Bound once and read after each command, which works because state() gives the live state; a
    // copy taken here would never change.
    const auto& state = document.state();
    // No style has been chosen yet, so the toggle falls back on the initial lastBackdrop, ocean.
    toggleBackdrop(document);
    EXPECT_EQ(state.backdrop, BackdropStyle::ocean);
    EXPECT_FALSE(state.backdropPanelCollapsed);
    chooseBackdrop(document, BackdropStyle::mesh);
    // Removing sets the style to none but leaves mesh remembered, and the next toggle brings mesh
    // back instead of ocean.
    removeBackdrop(document);
    EXPECT_EQ(state.backdrop, BackdropStyle::none);
    toggleBackdrop(document);
    EXPECT_EQ(state.backdrop, BackdropStyle::mesh);
    setBackdropPanelCollapsed(document, true);
    // The first toggle turns the backdrop off and the second turns it on again, which also opens
    // the panel that was collapsed.
    toggleBackdrop(document);
    toggleBackdrop(document);
    EXPECT_FALSE(state.backdropPanelCollapsed);
    // Both values lie above their maximum and are held to it.
    setBackdropPadding(document, 0.5);
    setBackdropCorner(document, 0.5);
    EXPECT_EQ(state.backdropPadding, maxBackdropPadding);
    EXPECT_EQ(state.backdropCorner, maxBackdropCorner);
    EXPECT_TRUE(state.undoStack.empty());
}

TEST(Backdrops, PatternGeometry)
{
    const BackdropGrid grid = backdropGrid(1200, 600);
    // The count includes the line on the far edge: 21 lines close 20 gaps, and the last one falls
    // exactly on 1200.
    EXPECT_EQ(grid.xs.size(), 21u);
    EXPECT_EQ(grid.xs.back(), 1200);
    EXPECT_EQ(grid.ys.size(), 11u);
    EXPECT_EQ(grid.lineWidth, 1);
    // The line gets thinner on a smaller backdrop: 1 at 1200 by 600, 0.5 at 500 by 300.
    EXPECT_EQ(backdropGrid(500, 300).lineWidth, 0.5);
    const BackdropDots dots = backdropDots(240, 240);
    // 24 dots along 240 give each a cell of 10, and the first sits in the middle of its cell, at
    // 5.
    EXPECT_EQ(dots.centres.size(), 24u * 24u);
    expectNear(dots.centres.front(), {5, 5});
    const auto lights = northernLightsGlows(1000, 500);
    // 21 of the 23 steps of each of the four ribbons; strongest mid-height.
    EXPECT_EQ(lights.size(), 4u * 21u);
    // Index 10 is the middle one of the first 21 glows, and its centre lies at 250, half the
    // height of 500.
    EXPECT_NEAR(lights[10].opacity, 0.13, 1e-12);
    EXPECT_NEAR(lights[10].centre.y, 250, 1e-9);
    const auto mesh = meshGlows(3000, 100);
    // The radius follows the longer side, 3000, and not the height of 100, whereas the centre of
    // the second glow is placed by the height: 0.18 × 100 = 18.
    EXPECT_NEAR(mesh[0].radius, 3000 * 0.75, 1e-9);
    EXPECT_NEAR(mesh[1].centre.y, 18, 1e-9);
}

TEST(RecognizedText, LinesTopFirstJoinedByLineFeeds)
{
    // Sorted by the number beside each text, smallest first, so "right word" at 10 precedes "left
    // word" at 12. The two at 40 keep the order they came in, and the line feed at the end of
    // "left word" is removed, or joining would leave an empty line.
    const auto lines = orderedLines({{"right word", 10}, {"second", 40}, {"left word\n", 12}, {"tie", 40}});
    EXPECT_EQ(lines, (std::vector<std::string>{"right word", "left word", "second", "tie"}));
    EXPECT_EQ(joinedLines(lines), "right word\nleft word\nsecond\ntie");
    EXPECT_EQ(joinedLines({}), "");
}

TEST(RecognizedText, CountsUtf16UnitsAndSaysTheSingular)
{
    // Counts UTF-16 units, not bytes: the accented letter is two bytes in UTF-8 but one unit, and
    // the emoji is four bytes and two units.
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("\xC3\xA9"), 1u);         // é
    EXPECT_EQ(utf16Length("\xF0\x9F\x98\x80"), 2u); // an emoji, a surrogate pair
    // Only 1 takes the singular; 0 is worded like the larger numbers.
    EXPECT_EQ(copiedMessage(1), "Copied 1 character");
    EXPECT_EQ(copiedMessage(12), "Copied 12 characters");
    EXPECT_EQ(copiedMessage(0), "Copied 0 characters");
}

// A reader that answers what it is told, counting its calls, and notes
// whether it was asked to stop.
class ScriptedRecognizer final : public TextRecognizer {
public:
    // The image is not looked at. The stop flag is read once, at the moment of the call.
    std::optional<std::vector<RecognizedLine>> recognize(const EditorImage&,
                                                         const std::atomic<bool>& cancelled) const override
    {
        ++calls;
        sawCancel = cancelled.load();
        return lines;
    }
    // Listed bottom line first, so a test that expects "first" on top also shows that the lines
    // were sorted.
    std::vector<RecognizedLine> lines{{"second", 20}, {"first", 5}};
    // Mutable because recognize is const but still has to note that it was called.
    mutable int calls = 0;
    mutable bool sawCancel = false;
};

class TextRecognitionTest : public ::testing::Test {
protected:
    TextRecognitionTest()
        : editor(std::make_shared<ScreenshotEditor>(EditorViewActions{}, solidImage(40, 20), nullptr,
                                                    EditorServices{scheduler.mainQueue(), nullptr, nullptr, {}})),
          worker(scheduler.makeSerialQueue("ocr")),
          recognition(std::make_unique<EditorTextRecognition>(recognizer, scheduler.mainQueue(), worker))
    {
    }

    // The order of the members matters: the editor, the worker and the recognition are built from
    // the scheduler, and the recognition also needs the recognizer and the worker to exist
    // already.
    platform::VirtualScheduler scheduler;
    std::shared_ptr<ScriptedRecognizer> recognizer = std::make_shared<ScriptedRecognizer>();
    std::shared_ptr<ScreenshotEditor> editor;
    std::shared_ptr<platform::Queue> worker;
    PlainRenderer renderer;
    // Held by pointer, like the editor, so that a test can destroy either one while a job is still
    // waiting.
    std::unique_ptr<EditorTextRecognition> recognition;
    std::vector<std::vector<std::string>> delivered;
    // Makes a completion that stores each delivery as its own entry, so the size of delivered
    // tells how often a result came back.
    EditorTextRecognition::Completion record()
    {
        return [this](std::vector<std::string> lines) { delivered.push_back(std::move(lines)); };
    }
};

TEST_F(TextRecognitionTest, SaysItIsReadingAndPresentsTheLinesTopFirst)
{
    recognition->start(*editor, renderer, [this](std::vector<std::string> lines) {
        presentRecognizedText(*editor, lines);
    });
    // Set by start itself, before any queue has run, so the user sees the message while the
    // reading is still to be done.
    EXPECT_EQ(editor->document().state().transientMessage, "Recognizing text…");
    scheduler.runUntilIdle();
    EXPECT_EQ(editor->document().state().ocrText, "first\nsecond");
    EXPECT_TRUE(editor->document().state().showOCRSheet);
}

TEST_F(TextRecognitionTest, NoLinesSayNoTextFound)
{
    // A reader that finds nothing still completes, with an empty list; presentRecognizedText then
    // shows the message instead of the sheet.
    recognizer->lines.clear();
    recognition->start(*editor, renderer, [this](std::vector<std::string> lines) {
        presentRecognizedText(*editor, lines);
    });
    scheduler.runUntilIdle();
    EXPECT_EQ(editor->document().state().transientMessage, "No text found");
    EXPECT_FALSE(editor->document().state().showOCRSheet);
}

TEST_F(TextRecognitionTest, ANewerRecognitionSupersedesTheFirst)
{
    recognition->start(*editor, renderer, record());
    // Started before the scheduler has run anything, so the first job is still waiting on the
    // worker when the second replaces it.
    recognition->start(*editor, renderer, record());
    scheduler.runUntilIdle();
    EXPECT_EQ(delivered.size(), 1u);
    // The first job's reader was told to stop before it began.
    EXPECT_EQ(recognizer->calls, 1);
}

TEST_F(TextRecognitionTest, AClosedEditorGetsNothingAndTheReaderIsToldToStop)
{
    recognition->start(*editor, renderer, record());
    // Destroyed while its job is still queued. The job runs afterwards, finds it has been told to
    // stop and never calls the reader, which is why the count of calls is 0.
    recognition.reset();
    editor.reset();
    scheduler.runUntilIdle();
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(recognizer->calls, 0);
}

} // namespace
} // namespace tervalin::app
