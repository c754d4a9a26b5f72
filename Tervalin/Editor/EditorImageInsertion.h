// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorGeometry.h"
#include "Tervalin/Editor/EditorImage.h"

#include <optional>
#include <string>

namespace platform {
class ImageCoding;
class Pasteboard;
} // namespace platform

namespace tervalin::app {

class EditorDocument;
class ScreenshotEditor;

// Pictures placed on top of the screenshot as selected image annotations,
// and the other commands of the editor's toolbar and keys that add or
// remove annotations.

// The relative widths pictures are inserted at.
inline constexpr double insertedPictureSize = 0.4;
inline constexpr double insertedStickerSize = 0.16;

// Where a picture of `picture` points inserted at relative width `r` lies
// on a base image of `image` points, normalised: centred, each side between
// 0.05 and 0.8 of the image's, in the picture's proportions unless a limit
// applies. None for a picture without width or height.
std::optional<Rect> insertedPictureRect(Size picture, Size image, double r);

// Pictures above this many pixels are kept at a reduced resolution.
inline constexpr double largestInsertedPixels = 50'000'000;
// The picture as it is kept in its annotation: one above 50 million pixels
// scaled down so that its larger side is at most twice the base image's
// larger pixel side, in its proportions; any other as it is. Its size in
// points is unchanged, so its place on the image is too.
EditorImage keptPicture(const EditorImage& picture, Size basePixels);

// Places the picture as a new, selected image annotation above all others,
// as one undo step, and gives the editor the keyboard focus; shows "That
// image couldn't be inserted" for a picture without width or height.
void insertImage(ScreenshotEditor& editor, const EditorImage& picture, double r);

// Shows a message at the bottom of the window for 2.2 seconds; a newer one
// stays its full time whatever an older one's timer does.
void showMessage(ScreenshotEditor& editor, std::string text);
inline constexpr double messageSeconds = 2.2;

// The first picture the clipboard offers in an image type that decodes.
std::optional<EditorImage> clipboardImage(const platform::Pasteboard& pasteboard, const platform::ImageCoding& images);
// The clipboard's picture through the editor's services.
std::optional<EditorImage> clipboardImage(const ScreenshotEditor& editor);

// Pastes from the screenshot history when it offers pictures (through its
// picker), else through the clipboard history's picker when the editor has
// one, else from the clipboard, telling the user when there is nothing.
void pasteImage(ScreenshotEditor& editor);

// Removes the annotation being edited, else the selected one, as one undo
// step, and ends the selection and the editing.
void deleteSelected(EditorDocument& document);

} // namespace tervalin::app
