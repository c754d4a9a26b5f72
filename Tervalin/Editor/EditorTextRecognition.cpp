// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorTextRecognition.h"

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorImageInsertion.h"
#include "Tervalin/Editor/EditorImageRenderer.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <algorithm>

namespace tervalin::app {

// Reads the text in the annotated picture and puts it in the document's state for display. The
// picture is rendered by the caller of start, recognised on the worker queue and returned through
// the main queue as lines sorted from top to bottom, with equal tops keeping their order. Starting
// or cancelling a job outdates the one before, through a flag the worker checks and a generation
// number checked at delivery.
std::vector<std::string> orderedLines(std::vector<RecognizedLine> lines)
{
    std::ranges::stable_sort(lines, {}, &RecognizedLine::top);
    std::vector<std::string> texts;
    for (RecognizedLine& line : lines) {
        std::string text = std::move(line.text);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        texts.push_back(std::move(text));
    }
    return texts;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines) {
        // The first line is told by its address, not by an empty result, so an empty first line
        // still gets its break: "" and "a" give "\na".
        if (&line != &lines.front())
            joined += '\n';
        joined += line;
    }
    return joined;
}

// Expects valid UTF-8. An "a" counts 1, a two-byte "é" also 1, and an emoji of four bytes 2.
std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Each character counts at its lead byte; a four-byte one is a
        // surrogate pair.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string copiedMessage(std::size_t count)
{
    return "Copied " + std::to_string(count) + " character" + (count == 1 ? "" : "s");
}

EditorTextRecognition::EditorTextRecognition(std::shared_ptr<const TextRecognizer> recognizer,
                                             std::shared_ptr<platform::Queue> main,
                                             std::shared_ptr<platform::Queue> worker)
    : recognizer_(std::move(recognizer)), main_(std::move(main)), worker_(std::move(worker))
{
}

EditorTextRecognition::~EditorTextRecognition() { cancel(); }

// The flag reaches a job still on the worker, while the new generation drops a result already
// queued for the main queue. Both are needed, and calling this with no job running does no harm.
void EditorTextRecognition::cancel()
{
    ++generation_;
    if (cancelled_)
        cancelled_->store(true);
    cancelled_.reset();
}

void EditorTextRecognition::start(ScreenshotEditor& editor, const EditorImageRenderer& renderer, Completion done)
{
    const EditorState& state = editor.document().state();
    const Rect bounds = annotatedContentRect(state.annotations);
    // Checked before rendering, so that an oversized picture is never built.
    if (!regionWithinOutputLimits(state, bounds)) {
        showMessage(editor, "That area is too large");
        return;
    }
    // If rendering fails, the base image is read without its annotations.
    std::optional<EditorImage> picture = renderer.renderRegion(state, bounds);
    if (!picture && state.image.hasBitmap())
        picture = state.image;
    // These early exits come before cancel, so a job already running carries on, and done is not
    // called.
    if (!picture || !recognizer_ || !worker_ || !main_) {
        showMessage(editor, "Couldn't read the image");
        return;
    }
    showMessage(editor, "Recognizing text…");
    // A newer job supersedes this one: its reader is asked to stop and its
    // result is dropped.
    cancel();
    const std::uint64_t generation = generation_;
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    cancelled_ = cancelled;
    // The result is delivered only while both this and the editor live and
    // this job is the newest.
    auto deliver = editor.lifetime().guard(
        [this, alive = std::weak_ptr<int>(alive_), generation, done = std::move(done)](std::vector<std::string> lines) {
            // The order matters: generation_ belongs to this object and may be read only once
            // alive has shown that it still exists.
            if (!alive.lock() || generation != generation_)
                return;
            cancelled_.reset();
            done(std::move(lines));
        });
    // The job owns its recogniser, queue, picture and flag, and so does not touch this object on
    // the worker.
    worker_->async([recognizer = recognizer_, main = main_, picture = std::move(*picture), cancelled,
                    deliver = std::move(deliver)]() mutable {
        // A job superseded or closed before it began reads nothing.
        if (cancelled->load())
            return;
        auto lines = recognizer->recognize(picture, *cancelled);
        // Checked again because the job may have been superseded during the slow recognition.
        if (cancelled->load())
            return;
        // A failed recognition arrives as an empty list, just like a picture without text.
        main->async([lines = orderedLines(lines.value_or(std::vector<RecognizedLine>{})),
                     deliver = std::move(deliver)]() mutable { deliver(std::move(lines)); });
    });
}

void presentRecognizedText(ScreenshotEditor& editor, const std::vector<std::string>& lines)
{
    std::string text = joinedLines(lines);
    if (text.empty()) {
        showMessage(editor, "No text found");
        return;
    }
    editor.document().update([&text](EditorState& state) {
        state.ocrText = std::move(text);
        state.showOCRSheet = true;
    });
}

} // namespace tervalin::app
