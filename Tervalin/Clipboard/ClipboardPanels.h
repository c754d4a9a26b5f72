// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"

#include <functional>
#include <optional>

namespace tervalin::app {

// The two windows of the clipboard history, as the controller drives them;
// the views implement them. Main thread only.
class ClipboardPanels {
public:
    struct HistoryCallbacks {
        // The user chose an item.
        std::function<void(const ClipboardItem&)> pick;
        // The panel closed or wants to close, whatever closed it (Escape,
        // a press outside, the toolkit itself).
        std::function<void()> closed;
    };
    struct PickerCallbacks {
        std::function<void(const ClipboardImage&)> pick;
        std::function<void()> cancel;
    };

    virtual ~ClipboardPanels() = default;

    // A new history panel with a new, empty search, next to the pointer.
    virtual void openHistoryPanel(HistoryCallbacks callbacks) = 0;
    // Closes it without calling back; nothing when none is open.
    virtual void closeHistoryPanel() = 0;
    // A new image picker in the middle of the screen.
    virtual void openImagePicker(PickerCallbacks callbacks) = 0;
    virtual void closeImagePicker() = 0;
};

} // namespace tervalin::app
