// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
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
// one thread. A worker that fails, even by throwing, fails the GIF, never
// the process.
class GifFileWriter {
public:
    // A frame's palette and colour indices.
    struct Quantised;
    // Chooses a frame's palette on a worker thread; nothing when it cannot.
    // Writers use libimagequant's unless given another (a test's).
    using Quantiser = std::function<std::shared_ptr<Quantised>(const CapturedImage&)>;

    // A new file: nothing is ever replaced, and a link at the path is not
    // followed. Nothing for `count` below 1, without touching the file
    // system, or when the file cannot be created; then `failure`, when
    // given, says why (EEXIST: the name is taken).
    static std::unique_ptr<GifFileWriter> create(const std::filesystem::path& file, int count,
                                                 std::error_code* failure = nullptr, Quantiser quantiser = {});
    ~GifFileWriter();
    GifFileWriter(const GifFileWriter&) = delete;
    GifFileWriter& operator=(const GifFileWriter&) = delete;

    // The first frame fixes the picture's size; a later frame of another
    // size, one whose pixels do not fill its size, or more frames than
    // announced, fail. `delaySeconds` is taken as given, without any
    // minimum. A frame whose palette or writing fails later makes a later
    // call or finalize() fail.
    bool addFrame(const CapturedImage& image, double delaySeconds);
    // Completes the file: false when a frame failed, fewer frames than
    // announced were added, or the file could not be closed. The caller
    // removes the file after a failure.
    bool finalize();
    // Why the GIF failed, once a call has said it did.
    const std::string& failure() const { return failure_; }

    static constexpr std::size_t workers = 4;

private:
    struct File;
    struct Pending {
        std::future<std::shared_ptr<Quantised>> palette;
        int delay = 0;
    };
    GifFileWriter(std::unique_ptr<File> file, int count, Quantiser quantiser);
    // Writes the oldest frame in flight once its palette is ready.
    void writeOldest();
    // Records the first reason; false, for the caller to answer with.
    bool fail(std::string why);

    std::deque<Pending> pending_;

    std::unique_ptr<File> file_;
    int count_;
    Quantiser quantiser_;
    int added_ = 0;
    int written_ = 0;
    bool failed_ = false;
    std::string failure_;
    double askedSeconds_ = 0;
    long writtenHundredths_ = 0;
};

} // namespace platform
