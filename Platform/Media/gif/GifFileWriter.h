// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <deque>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>

namespace platform {

// An animated GIF written frame by frame, made for an exact number of
// frames and looping forever (NETSCAPE2.0, loop count 0). Each frame gets a
// palette of its own, at most 256 colours chosen by libimagequant with its
// own dithering off (callers dither beforehand). Delays are stored in
// hundredths of a second, the rounding carried from frame to frame so the
// whole animation lasts as long as the delays asked add up to. Frames are
// opaque; a pixel with less than half alpha becomes the transparent colour.
// Palettes are chosen for up to four frames at a time on worker threads;
// frames are written in the order they were added. One writer belongs to
// one thread.
class GifFileWriter {
public:
    // A new file: nothing is ever replaced, and a link at the path is not
    // followed. Nothing for `count` below 1, without touching the file
    // system, or when the file cannot be created; then `failure`, when
    // given, says why (EEXIST: the name is taken).
    static std::unique_ptr<GifFileWriter> create(const std::filesystem::path& file, int count,
                                                 std::error_code* failure = nullptr);
    ~GifFileWriter();
    GifFileWriter(const GifFileWriter&) = delete;
    GifFileWriter& operator=(const GifFileWriter&) = delete;

    // The first frame fixes the picture's size; a later frame of another
    // size, or more frames than announced, fail. `delaySeconds` is taken as
    // given, without any minimum. A frame whose palette or writing fails
    // later makes a later call or finalize() fail.
    bool addFrame(const CapturedImage& image, double delaySeconds);
    // Completes the file: false when a frame failed, fewer frames than
    // announced were added, or the file could not be closed. The caller
    // removes the file after a failure.
    bool finalize();

    static constexpr std::size_t workers = 4;
    // A frame's palette and colour indices.
    struct Quantised;

private:
    struct File;
    struct Pending {
        std::future<std::shared_ptr<Quantised>> palette;
        int delay = 0;
    };
    explicit GifFileWriter(std::unique_ptr<File> file, int count);
    // Writes the oldest frame in flight once its palette is ready.
    void writeOldest();

    std::deque<Pending> pending_;

    std::unique_ptr<File> file_;
    int count_;
    int added_ = 0;
    bool failed_ = false;
    double askedSeconds_ = 0;
    long writtenHundredths_ = 0;
};

} // namespace platform
