// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorCanvasLayout.h"

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/EditorDocument.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Works out from the document's state and the image's rectangle what the editor's canvas shows and
// where. The functions only read the state, so they can be called in any order. Annotations are
// kept normalised to the image, and toCanvas and toNormalised convert between that space and
// canvas points. Overlays stay normalised, while the text field and the properties bar are placed
// in canvas points, with minimum sizes and margins that hold at any zoom.
bool hasCornerHandles(EditorTool tool) { return isBoxKind(tool) || tool == EditorTool::callout; }

bool hasProperties(EditorTool tool)
{
    switch (tool) {
    case EditorTool::select:
    case EditorTool::eyedropper:
    case EditorTool::crop:
    case EditorTool::image:
        return false;
    default:
        return true;
    }
}

// The selected annotation when it shows its editing marks.
const ScreenshotAnnotation* markedAnnotation(const EditorState& state)
{
    if (!state.selectedID || state.selectedID == state.editingID)
        return nullptr;
    return state.find(*state.selectedID);
}

// The properties bar's half height, its distance from the annotation and
// from the canvas's edges, and the nearest its centre comes to the sides.
constexpr double barHalfHeight = 19;
constexpr double barGap = 12;
constexpr double barEdge = 8;
constexpr double barLeftmostCentre = 138;
constexpr double barHalfWidthAtRight = 130;
constexpr double barTopCentre = 31;

} // namespace

Point toCanvas(Point p, const Rect& image) { return {image.minX() + p.x * image.width(), image.minY() + p.y * image.height()}; }

Rect toCanvas(const Rect& r, const Rect& image)
{
    return {image.minX() + r.minX() * image.width(), image.minY() + r.minY() * image.height(), r.width() * image.width(),
            r.height() * image.height()};
}

Point toNormalised(Point p, const Rect& image)
{
    // Nothing is clamped, so points outside the image give values below 0 or above 1. Width and
    // height are divisors and must not be zero.
    return {(p.x - image.minX()) / image.width(), (p.y - image.minY()) / image.height()};
}

Rect imageDrawRect(const Rect& image, const Rect& display)
{
    return {image.minX() - display.minX(), image.minY() - display.minY(), image.width(), image.height()};
}

std::vector<ScreenshotAnnotation> shownAnnotations(const EditorState& state)
{
    std::vector<ScreenshotAnnotation> shown;
    shown.reserve(state.annotations.size() + 1);
    for (const ScreenshotAnnotation& annotation : state.annotations) {
        // With no text being edited the optional id is empty and equals no annotation's id, so all
        // of them pass.
        if (annotation.id != state.editingID) {
            shown.push_back(annotation);
        } else if (annotation.tool == EditorTool::callout) {
            // The bubble stays; the text field shows its text.
            shown.push_back(annotation);
            shown.back().text.clear();
        }
    }
    if (state.current)
        shown.push_back(*state.current);
    return shown;
}

CanvasOverlays canvasOverlays(const EditorState& state)
{
    CanvasOverlays overlays;
    // Set before the early return, so the crop rectangle shows without a selection too.
    overlays.cropRect = state.cropRect;
    const ScreenshotAnnotation* marked = markedAnnotation(state);
    if (!marked)
        return overlays;
    const Rect bounds = annotationBounds(*marked);
    if (isLineKind(marked->tool))
        overlays.lineEndpoints = std::pair(marked->start, marked->end);
    else
        overlays.selection = bounds;
    overlays.handles = hasCornerHandles(marked->tool);
    overlays.sideHandles = marked->tool == EditorTool::image;
    if (marked->tool == EditorTool::callout) {
        // A callout without its own tip gets one a quarter along the bubble and 0.06 below it,
        // held to the image's bottom: a bubble ending at 0.97 gives 1.0, not 1.03.
        overlays.calloutTip = marked->tailTip.value_or(
            Point{bounds.minX() + 0.25 * bounds.width(), std::min(bounds.maxY() + 0.06, 1.0)});
    }
    return overlays;
}

BackdropMeasures backdropMeasures(const EditorState& state, const Rect& imageRect)
{
    BackdropMeasures measures;
    measures.reference = std::min(imageRect.width(), imageRect.height());
    if (state.backdrop == BackdropStyle::none)
        return measures;
    measures.padding = measures.reference * state.backdropPadding;
    measures.corner = measures.reference * state.backdropCorner;
    measures.shadow = state.backdropShadow;
    return measures;
}

std::optional<Rect> backdropFrame(const EditorState& state, const Rect& contentRect)
{
    if (state.backdrop == BackdropStyle::none)
        return std::nullopt;
    // The margin is a share of the shorter side: 800 by 600 with a padding of 0.1 gives 60 points
    // a side, a frame of 920 by 720.
    const double pad = backdropMeasures(state, contentRect).padding;
    return Rect{contentRect.minX() - pad, contentRect.minY() - pad, contentRect.width() + 2 * pad,
                contentRect.height() + 2 * pad};
}

std::optional<TextFieldLayout> textFieldLayout(const EditorState& state, const Rect& imageRect)
{
    const ScreenshotAnnotation* edited = state.find(state.editingID);
    if (!edited)
        return std::nullopt;
    TextFieldLayout layout;
    Rect frame;
    if (edited->tool == EditorTool::step) {
        const Point centre = toCanvas(edited->start, imageRect);
        frame = {centre.x - 32, centre.y - 15, 64, 30};
    } else if (edited->tool == EditorTool::ruler) {
        const Point centre = toCanvas((edited->start + edited->end) * 0.5, imageRect);
        frame = {centre.x - 60, centre.y - 16, 120, 32};
    } else {
        frame = toCanvas(annotationBounds(*edited), imageRect);
    }
    // A frame below the minimum size grows to the right and down, as its top-left corner stays
    // put.
    layout.frame = {frame.minX(), frame.minY(), std::max(frame.width(), 60.0), std::max(frame.height(), 28.0)};
    const bool badge = edited->tool == EditorTool::step || edited->tool == EditorTool::ruler;
    // Text scales with the image down to 11 points: a font height of 0.03 gives 24 on an image 800
    // high, but 11 instead of 9 on one 300 high.
    layout.fontSize = badge ? 15 : std::max(imageRect.height() * edited->fontHeight, 11.0);
    if (badge || edited->tool == EditorTool::callout) {
        layout.textColor = editorColors::white;
        layout.background = withOpacity(editorColors::black, 0.72);
    } else {
        layout.textColor = edited->color;
        layout.background = withOpacity(editorColors::black, 0.25);
    }
    return layout;
}

std::optional<EditorTool> propertiesTool(const EditorState& state)
{
    if (const ScreenshotAnnotation* focused = state.find(state.focusedID())) {
        // A focused annotation without settings gives none at once, without falling back to the
        // current tool.
        if (hasProperties(focused->tool))
            return focused->tool;
        return std::nullopt;
    }
    if (hasProperties(state.tool))
        return state.tool;
    return std::nullopt;
}

std::optional<Point> propertiesBarCenter(const EditorState& state, const Rect& imageRect, Size canvas)
{
    if (state.current || !propertiesTool(state))
        return std::nullopt;
    const ScreenshotAnnotation* focused = state.find(state.focusedID());
    if (!focused)
        return Point{canvas.width / 2, barTopCentre};
    const Rect r = toCanvas(annotationBounds(*focused), imageRect);
    double y = r.minY() - barGap - barHalfHeight;
    // Too little room above moves the bar below: an annotation starting at y 57 would put the
    // bar's top at 7, under the margin of 8, while one at 58 still fits.
    if (y - barHalfHeight < barEdge)
        y = r.maxY() + barGap + barHalfHeight;
    // Keeps the bar on the canvas when neither side has room, even over the annotation. The bottom
    // limit comes last, so it wins on a canvas too low for both.
    y = std::max(y, barHalfHeight + barEdge);
    y = std::min(y, canvas.height - barHalfHeight - barEdge);
    // The right limit is never less than the left one: a canvas 400 wide allows centres from 138
    // to 262, one 250 wide only 138.
    const double x =
        std::min(std::max(r.midX(), barLeftmostCentre), std::max(canvas.width - barHalfWidthAtRight - barEdge,
                                                                 barLeftmostCentre));
    return Point{x, y};
}

} // namespace tervalin::app
