// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorImageCommands.h"

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorImageInsertion.h"
#include "Tervalin/Editor/EditorImageRenderer.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {

// Takes the new pixels in as one undo step.
void replaceImage(EditorDocument& document, EditorImage image, const std::function<void(EditorState&)>& alsoChange)
{
    // One outer update holds the new pixels and the matching annotation changes, so observers are
    // never told of one without the other.
    document.update([&](EditorState& state) {
        // Must come before the first assignment, so that the undo step holds the old image,
        // annotations and revision.
        document.pushUndo();
        state.pixelRevision = platform::makeUuid();
        state.image = std::move(image);
        // The copy was made from the old pixels; blur regions must not go on showing it over the
        // new ones.
        state.pixelatedImage.reset();
        alsoChange(state);
    });
    // Runs after the update, when the document already holds the new image to pixellate.
    document.rebuildPixelatedImage();
}

// The part of `rect` inside `bounds`; empty when they do not meet. A
// rectangle already inside is kept exactly, so that its size is judged as
// drawn.
Rect clampedTo(const Rect& rect, const Rect& bounds)
{
    if (rect.minX() >= bounds.minX() && rect.minY() >= bounds.minY() && rect.maxX() <= bounds.maxX()
        && rect.maxY() <= bounds.maxY())
        return rect;
    // With bounds from 0 to 1, a rectangle from 0.9 to 1.3 becomes 0.9 to 1. One from 1.2 to 1.5
    // would get a width of -0.2, which is raised to 0.
    const double left = std::max(rect.minX(), bounds.minX());
    const double top = std::max(rect.minY(), bounds.minY());
    const double right = std::min(rect.maxX(), bounds.maxX());
    const double bottom = std::min(rect.maxY(), bounds.maxY());
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

} // namespace

void applyImageTransform(EditorDocument& document, const EditorImageRenderer& renderer, EditorImageTransform transform)
{
    document.finishTextEditing();
    if (!document.state().image.hasBitmap())
        return;
    // The pixels are made before anything is recorded, so a failure leaves no undo step behind.
    auto turned = renderer.transformed(document.state().image, transform);
    if (!turned)
        return;
    // Annotation points are normalised to the image, so they go through the same transform as the
    // pixels to stay on the same content.
    replaceImage(document, std::move(*turned), [transform](EditorState& state) {
        for (ScreenshotAnnotation& annotation : state.annotations)
            mapAnnotationPoints(annotation, [transform](Point p) { return transformedPoint(p, transform); });
        // The pending crop is not mapped to the turned image, so it is dropped.
        state.cropRect.reset();
        state.selectedID.reset();
        state.editingID.reset();
        state.textFieldFocused = false;
    });
}

void cancelCrop(EditorDocument& document)
{
    document.update([](EditorState& state) { state.cropRect.reset(); });
}

void applyCrop(ScreenshotEditor& editor, const EditorImageRenderer& renderer)
{
    EditorDocument& document = editor.document();
    const EditorState& state = document.state();
    const Rect bounds = annotatedContentRect(state.annotations);
    // A rectangle drawn while a picture widened the content may reach past
    // it once the picture is gone: only what is there is cut, and the
    // annotations are placed in what was cut.
    const std::optional<Rect> crop = state.cropRect ? std::optional(clampedTo(*state.cropRect, bounds)) : std::nullopt;
    // A side of exactly 0.02 is refused too, and clamping comes first: a crop from 0.99 to 1.2 in
    // bounds ending at 1 is judged by the 0.01 left.
    if (!crop || crop->width() <= minimumCropSide || crop->height() <= minimumCropSide) {
        cancelCrop(document);
        return;
    }
    // The limits are checked for the whole content, not for the crop, because all of it is
    // rendered before the crop is cut out.
    if (!regionWithinOutputLimits(state, bounds)) {
        cancelCrop(document);
        showMessage(editor, "That area is too large");
        return;
    }
    const auto region = renderer.renderRegion(state, bounds);
    if (!region) {
        cancelCrop(document);
        return;
    }
    // The rendered pixels cover `bounds`, which need not be the image's own rectangle, so the crop
    // is converted relative to `bounds`.
    auto cut = cutImage(*region, cropPixelRect(*crop, bounds, region->pixelSize()));
    if (!cut) {
        cancelCrop(document);
        return;
    }
    replaceImage(document, std::move(*cut), [crop = *crop](EditorState& changed) {
        changed.annotations = croppedAnnotations(changed.annotations, crop);
        changed.cropRect.reset();
        changed.selectedID.reset();
        changed.editingID.reset();
        changed.textFieldFocused = false;
        changed.tool = EditorTool::select;
    });
    // Comes last, so that the viewport reads the document with the cut image in place.
    editor.viewport().sync(document);
}

void resizeImage(EditorDocument& document, const EditorImageRenderer& renderer, Size size)
{
    document.finishTextEditing();
    // Checked before rounding, which also keeps the values within the range of int.
    if (!withinOutputLimits(size.width, size.height))
        return;
    const auto width = static_cast<int>(std::lround(size.width));
    const auto height = static_cast<int>(std::lround(size.height));
    // A side below half a pixel, such as 0.4, rounds to 0 and is refused.
    if (width < 1 || height < 1 || !document.state().image.hasBitmap())
        return;
    auto resized = renderer.resized(document.state().image, width, height);
    if (!resized)
        return;
    // Nothing else changes: annotation coordinates are normalised, so they fit the resampled image
    // as they are.
    replaceImage(document, std::move(*resized), [](EditorState&) {});
}

namespace {

void moveSelection(EditorDocument& document, bool front)
{
    const EditorState& state = document.state();
    // The update below dereferences the search result unchecked, so a selection whose annotation
    // is gone has to be turned away here.
    if (!state.selectedID || !state.find(*state.selectedID))
        return;
    document.update([front](EditorState& changed) {
        auto& list = changed.annotations;
        const auto found = std::ranges::find(list, *changed.selectedID, &ScreenshotAnnotation::id);
        // Taken out before the erase, which invalidates `found`. The list runs bottom to top: with
        // B selected, A B C becomes A C B for the front and B A C for the back.
        ScreenshotAnnotation moved = std::move(*found);
        list.erase(found);
        if (front)
            list.push_back(std::move(moved));
        else
            list.insert(list.begin(), std::move(moved));
    });
}

} // namespace

void bringSelectionToFront(EditorDocument& document) { moveSelection(document, true); }

void sendSelectionToBack(EditorDocument& document) { moveSelection(document, false); }

} // namespace tervalin::app
