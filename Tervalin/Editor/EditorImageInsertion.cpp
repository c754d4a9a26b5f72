// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorImageInsertion.h"

#include "Tervalin/Editor/EditorImageScaling.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Images/ImageCoding.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {

// Puts pictures on the screenshot as image annotations, and also holds the editor's delete command
// and its short messages. A paste finds its picture in the screenshot history, the clipboard
// history or the clipboard; the last two lead to insertImage(), which computes the place, reduces
// very large pixels and adds the annotation. Places are computed from sizes in points, while the
// reduction compares pixels. Changes run inside the document's update(), and those to the
// annotations call pushUndo() before they touch the list.
constexpr double smallestSide = 0.05;
constexpr double largestSide = 0.8;
// Floor for both aspect ratios, which are used as divisors below: a base image without width would
// otherwise give 0.
constexpr double smallestAspect = 0.01;

double limited(double side) { return std::clamp(side, smallestSide, largestSide); }

} // namespace

std::optional<Rect> insertedPictureRect(Size picture, Size image, double r)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(picture.width > 0) || !(picture.height > 0))
        return std::nullopt;
    const double a = std::max(picture.width / picture.height, smallestAspect);
    // A base image less than one point high is treated as one point high, which avoids a division
    // by zero.
    const double b = std::max(image.height >= 1 ? image.width / image.height : image.width, smallestAspect);
    // The relative height that goes with width r. A 200 × 100 picture on a 1000 × 500 image at 0.4
    // has a = b = 2, so t is 0.4 as well.
    const double t = r * b / a;
    double W = 0;
    double H = 0;
    // Too tall, so the height is fixed and the width follows: 100 × 400 on 1000 × 500 at 0.4 gives
    // t = 3.2, hence H = 0.8 and W = 0.25 × 0.8 / 2 = 0.1.
    if (t > largestSide) {
        H = largestSide;
        W = limited(a * largestSide / b);
    } else {
        W = limited(r);
        H = limited(t);
    }
    return Rect{0.5 - W / 2, 0.5 - H / 2, W, H};
}

EditorImage keptPicture(const EditorImage& picture, Size basePixels)
{
    const Size pixels = picture.pixelSize();
    if (!picture.hasBitmap() || pixels.width * pixels.height <= largestInsertedPixels)
        return picture;
    // For a base of 2000 × 1000 the longest side is 4000, so a 10000 × 8000 picture gets scale 0.4
    // and is kept at 4000 × 3200.
    const double longest = std::max(2 * std::max(basePixels.width, basePixels.height), 1.0);
    const double scale = longest / std::max(pixels.width, pixels.height);
    // A picture is never enlarged: beside a large enough base image, even one above the pixel
    // limit keeps its resolution.
    if (scale >= 1)
        return picture;
    // A very narrow picture could round to a side of 0, so each side keeps at least one pixel.
    const int width = std::max(1, static_cast<int>(std::lround(pixels.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(pixels.height * scale)));
    return {std::make_shared<const platform::CapturedImage>(scaledImage(*picture.bitmap, width, height)), picture.size};
}

void insertImage(ScreenshotEditor& editor, const EditorImage& picture, double r)
{
    EditorDocument& document = editor.document();
    const std::optional<Rect> place = insertedPictureRect(picture.size, document.state().image.size, r);
    if (!place) {
        showMessage(editor, "That image couldn't be inserted");
        return;
    }
    ScreenshotAnnotation made;
    made.id = platform::makeUuid();
    made.tool = EditorTool::image;
    made.start = {place->minX(), place->minY()};
    made.end = {place->maxX(), place->maxY()};
    made.color = document.state().color;
    made.fontHeight = 0.05;
    made.image = keptPicture(picture, document.state().image.pixelSize());
    document.update([&](EditorState& state) {
        // The snapshot is taken before the annotation is added, so undo removes the picture again.
        document.pushUndo();
        // The id is copied before `made` is moved into the list on the next line.
        state.selectedID = made.id;
        state.annotations.push_back(std::move(made));
        state.tool = EditorTool::select;
        state.editorFocused = true;
    });
}

void showMessage(ScreenshotEditor& editor, std::string text)
{
    // Copies the text, which the timer's closure below still needs.
    editor.document().update([&](EditorState& state) { state.transientMessage = text; });
    const auto& main = editor.services().main;
    if (!main)
        return;
    main->asyncAfter(platform::seconds(messageSeconds),
                     editor.lifetime().guard([&editor, text = std::move(text)] {
                         if (editor.document().state().transientMessage == text)
                             editor.document().update([](EditorState& state) { state.transientMessage.reset(); });
                     }));
}

std::optional<EditorImage> clipboardImage(const platform::Pasteboard& pasteboard, const platform::ImageCoding& images)
{
    for (const std::string& type : pasteboard.types()) {
        if (!type.starts_with("image/"))
            continue;
        const std::optional<std::string> data = pasteboard.data(type);
        if (!data)
            continue;
        // A type that does not decode, or decodes to an empty picture, does not end the search;
        // the next offered type is tried.
        if (platform::SharedImage pixels = images.decode(*data); pixels && pixels->width > 0 && pixels->height > 0)
            return EditorImage(std::move(pixels));
    }
    return std::nullopt;
}

std::optional<EditorImage> clipboardImage(const ScreenshotEditor& editor)
{
    const EditorServices& services = editor.services();
    if (!services.pasteboard || !services.images)
        return std::nullopt;
    return clipboardImage(*services.pasteboard, *services.images);
}

void pasteImage(ScreenshotEditor& editor)
{
    const EditorServices& services = editor.services();
    // The order of the sources matters: the first one available takes over, and the later ones are
    // not asked even if nothing is picked. Here only the picker is opened.
    if (services.screenshotHistoryOffered && services.screenshotHistoryOffered()) {
        editor.document().update([](EditorState& state) { state.showHistoryPicker = true; });
        return;
    }
    if (const auto& fromHistory = editor.actions().pasteImageFromHistory) {
        fromHistory(editor.lifetime().guard([&editor](std::optional<EditorImage> picked) {
            // A picker closed without a choice inserts nothing and shows no message.
            if (picked)
                insertImage(editor, *picked, insertedPictureSize);
        }));
        return;
    }
    if (std::optional<EditorImage> picture = clipboardImage(editor))
        insertImage(editor, *picture, insertedPictureSize);
    else
        showMessage(editor, "No image on the clipboard");
}

void deleteSelected(EditorDocument& document)
{
    document.update([&document](EditorState& state) {
        if (const auto& target = state.focusedID()) {
            const auto found = std::ranges::find(state.annotations, *target, &ScreenshotAnnotation::id);
            if (found != state.annotations.end()) {
                // Kept as an index, so that no iterator has to stay valid across pushUndo().
                const auto at = found - state.annotations.begin();
                document.pushUndo();
                state.annotations.erase(state.annotations.begin() + at);
            }
        }
        // Done even when no annotation was found, so a stale selection or edit is cleared without
        // an undo step.
        state.selectedID.reset();
        state.editingID.reset();
        state.textFieldFocused = false;
    });
}

} // namespace tervalin::app
