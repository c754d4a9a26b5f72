// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Queue;
}

namespace tervalin::app {

class EditorImageRenderer;
class ScreenshotEditor;

// One line of text read in a picture, with the top edge of its box in
// pixels from the picture's top.
struct RecognizedLine {
    std::string text;
    double top = 0;
};

// Reads the text in a picture. recognize() runs on a worker queue, one
// engine per call; it stops early, with whatever it read, once `cancelled`
// is set.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // None when the picture could not be read at all.
    virtual std::optional<std::vector<RecognizedLine>> recognize(const EditorImage& image,
                                                                 const std::atomic<bool>& cancelled) const = 0;
};

// The lines top first (a stable order: lines with equal tops keep the
// reader's order), each without its line break.
std::vector<std::string> orderedLines(std::vector<RecognizedLine> lines);
// Lines joined by single line feeds, none at the end.
std::string joinedLines(const std::vector<std::string>& lines);
// UTF-16 code units of UTF-8 text: a character beyond the basic plane
// counts two.
std::size_t utf16Length(std::string_view text);
// "Copied 1 character", "Copied 12 characters".
std::string copiedMessage(std::size_t count);

// An editor's text recognition: the content with its pictures is read on a
// worker, and the lines come back on the main queue. Only the newest job of
// a living editor delivers; closing the editor (destroying this) asks the
// running reader to stop. Main queue only.
class EditorTextRecognition {
public:
    using Completion = std::function<void(std::vector<std::string>)>;

    EditorTextRecognition(std::shared_ptr<const TextRecognizer> recognizer, std::shared_ptr<platform::Queue> main,
                          std::shared_ptr<platform::Queue> worker);
    ~EditorTextRecognition();
    EditorTextRecognition(const EditorTextRecognition&) = delete;
    EditorTextRecognition& operator=(const EditorTextRecognition&) = delete;

    // Reads the editor's content and calls `done` with the lines, unless a
    // newer recognition started or the editor went first. Says "Recognizing
    // text…", or "Couldn't read the image" when there is nothing to read,
    // or "That area is too large" when the content passes the output limits.
    void start(ScreenshotEditor& editor, const EditorImageRenderer& renderer, Completion done);
    // Ends the running job, if any, without delivering it.
    void cancel();
    // A job is reading.
    bool running() const { return static_cast<bool>(cancelled_); }

private:
    std::shared_ptr<const TextRecognizer> recognizer_;
    std::shared_ptr<platform::Queue> main_;
    std::shared_ptr<platform::Queue> worker_;
    std::uint64_t generation_ = 0;
    std::shared_ptr<std::atomic<bool>> cancelled_;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

// Shows the recognised text: "No text found" for none; else keeps it as the
// editor's last text and asks for the sheet.
void presentRecognizedText(ScreenshotEditor& editor, const std::vector<std::string>& lines);

} // namespace tervalin::app
