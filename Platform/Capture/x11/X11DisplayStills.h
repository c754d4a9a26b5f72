#pragma once

#include "Platform/Capture/DisplayStills.h"
#include "Platform/X11/X11Connection.h"

#include <cstddef>
#include <cstdint>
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
    ~X11DisplayStills() override;
    X11DisplayStills(const X11DisplayStills&) = delete;
    X11DisplayStills& operator=(const X11DisplayStills&) = delete;

    Still capture(const PixelArea& area, bool showsCursor) override;

    // Whether the last still went through shared memory (for the tests).
    bool usedSharedMemory() const { return usedSharedMemory_; }
    // Leaves shared memory aside, as with a remote server (for the tests).
    void disableSharedMemory() { sharedMemory_ = false; }

private:
    bool readShared(const PixelArea& area, CapturedImage& image);
    bool readInBands(const PixelArea& area, CapturedImage& image);
    void drawCursor(const PixelArea& area, CapturedImage& image);
    bool ensureSegment(std::size_t size);
    void releaseSegment();

    const std::shared_ptr<X11Connection> connection_;
    bool sharedMemory_;
    bool usedSharedMemory_ = false;
    bool cursorExtension_;
    std::uint32_t segmentID_ = 0;
    void* segmentAddress_ = nullptr;
    std::size_t segmentSize_ = 0;
};

} // namespace platform
