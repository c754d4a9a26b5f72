// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace platform {
class ImageCoding;
class Pasteboard;
class Queue;
} // namespace platform

namespace tervalin::app {

// What an editor needs of the rest of the system beyond its document: the
// main queue for its timers and deferred focus changes, the clipboard and an
// image decoder for pasted pictures, and whether the screenshot history
// offers pictures to paste. Any of them may be missing; the editor then does
// without (no message timer, nothing on the clipboard, no history).
struct EditorServices {
    std::shared_ptr<platform::Queue> main;
    const platform::Pasteboard* pasteboard = nullptr;
    const platform::ImageCoding* images = nullptr;
    // True while the screenshot history is on and holds at least one entry.
    std::function<bool()> screenshotHistoryOffered;
};

} // namespace tervalin::app
