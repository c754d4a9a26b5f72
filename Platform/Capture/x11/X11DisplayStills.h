// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/DisplayStills.h"
#include "Platform/Capture/x11/X11ShmSegment.h"
#include "Platform/X11/X11Connection.h"

#include <memory>

namespace platform {

// Stills of the root window. Read through one shared memory segment, kept
// between stills, where the server offers MIT-SHM and shares memory with
// this process; otherwise with plain GetImage requests in bands small
// enough for any request size limit. The pointer comes from XFixes, drawn
// over the pixels with its alpha at its hotspot.
class X11DisplayStills final : public DisplayStills {
public:
    explicit X11DisplayStills(std::shared_ptr<X11Connection> connection);
    X11DisplayStills(const X11DisplayStills&) = delete;
    X11DisplayStills& operator=(const X11DisplayStills&) = delete;

    Still capture(const PixelArea& area, bool showsCursor) override;

    // Whether the last still went through shared memory (for the tests).
    bool usedSharedMemory() const { return usedSharedMemory_; }
    // Leaves shared memory aside, as with a remote server (for the tests).
    void disableSharedMemory() { segment_.disable(); }

private:
    bool readShared(const PixelArea& area, CapturedImage& image);
    bool readInBands(const PixelArea& area, CapturedImage& image);
    void drawCursor(const PixelArea& area, CapturedImage& image);

    const std::shared_ptr<X11Connection> connection_;
    X11ShmSegment segment_;
    bool usedSharedMemory_ = false;
    bool cursorExtension_;
};

} // namespace platform
