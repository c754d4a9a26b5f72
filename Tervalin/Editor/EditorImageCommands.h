// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImageTransform.h"

namespace tervalin::app {

class EditorDocument;
class EditorImageRenderer;
class ScreenshotEditor;

// The editor's pixel operations. Each that succeeds is one undo step with a
// fresh pixel revision; one that cannot make its pixels changes nothing
// (a crop only forgets its rectangle). Main queue only.

// Rotates or flips the image and every annotation with it.
void applyImageTransform(EditorDocument& document, const EditorImageRenderer& renderer, EditorImageTransform transform);
// Cuts the pending crop out of the content with the pictures baked in; says
// "That area is too large" when the cut would pass the output limits.
void applyCrop(ScreenshotEditor& editor, const EditorImageRenderer& renderer);
void cancelCrop(EditorDocument& document);
// Resamples the image to `size` (rounded) pixels; the annotations keep
// their places on it.
void resizeImage(EditorDocument& document, const EditorImageRenderer& renderer, Size size);
// Moves the selected annotation to the top or the bottom of the list; not
// an undo step.
void bringSelectionToFront(EditorDocument& document);
void sendSelectionToBack(EditorDocument& document);

// A crop's sides must be larger than this, normalised.
inline constexpr double minimumCropSide = 0.02;

} // namespace tervalin::app
