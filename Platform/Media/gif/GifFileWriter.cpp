// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/gif/GifFileWriter.h"

#include <gif_lib.h>
#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

// Writes an animated GIF frame by frame, with the costly choice of colours spread over worker
// threads. create() opens the file for an announced number of frames; addFrame() checks a picture,
// works out its delay and queues a task that turns it into a palette and indices; writeOldest()
// takes results from the front of the queue, so frames reach the file in the order they came.
// Workers never touch the giflib handle, only the thread calling the writer does. The first
// failure is kept and stops further frames, and finalize() tells whether the file is complete.
struct GifFileWriter::File {
    GifFileType* gif = nullptr;
    int width = 0;
    int height = 0;

    ~File()
    {
        // finalize() closes the handle itself and sets it to null, so this closes only a file that
        // was never finalized.
        if (gif) {
            int error = 0;
            EGifCloseFile(gif, &error);
        }
    }
};

namespace {

// Has to come after the screen descriptor and before the first image. The parts go out in the
// fixed order leader, name, data, trailer, and the chain stops at the first that fails.
bool putLoopForever(GifFileType* gif)
{
    static const unsigned char application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const unsigned char loop[] = {1, 0, 0}; // sub-block 1, loop count 0 (little-endian)
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// RGBA bytes, colour no longer premultiplied.
std::vector<unsigned char> rgbaBytes(const CapturedImage& image)
{
    std::vector<unsigned char> bytes(image.pixels.size() * 4);
    for (std::size_t index = 0; index < image.pixels.size(); ++index) {
        const std::uint32_t pixel = image.pixels[index];
        const unsigned alpha = pixel >> 24;
        unsigned red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        // Undoes the premultiplication with rounding: red 64 at alpha 128 gives (64 * 255 + 64) /
        // 128 = 128. Alpha 0 is left out as it would divide by zero, and 255 changes nothing. The
        // cap at 255 catches a channel larger than its alpha.
        if (alpha != 0 && alpha != 255) {
            red = std::min(255u, (red * 255 + alpha / 2) / alpha);
            green = std::min(255u, (green * 255 + alpha / 2) / alpha);
            blue = std::min(255u, (blue * 255 + alpha / 2) / alpha);
        }
        unsigned char* out = &bytes[index * 4];
        out[0] = static_cast<unsigned char>(red);
        out[1] = static_cast<unsigned char>(green);
        out[2] = static_cast<unsigned char>(blue);
        out[3] = static_cast<unsigned char>(alpha);
    }
    return bytes;
}

// Of each row of RGBA `bytes`, the pixels of the 2 × 2 blocks of one
// checkerboard colour, packed into rows half as wide (the phase swapping
// every second pair of rows); empty for a picture too small to halve.
std::vector<unsigned char> checkerboardHalf(const std::vector<unsigned char>& bytes, int width, int height)
{
    if (width < 4 || height < 4)
        return {};
    const int half = width / 2;
    std::vector<unsigned char> samples(static_cast<std::size_t>(half) * height * 4);
    for (int y = 0; y < height; ++y) {
        const int phase = (y & 2) != 0 ? 2 : 0;
        const unsigned char* in = bytes.data() + static_cast<std::size_t>(y) * width * 4;
        unsigned char* out = samples.data() + static_cast<std::size_t>(y) * half * 4;
        for (int index = 0; index < half; ++index) {
            // In a row 8 wide, phase 0 takes x = 0, 1, 4, 5 and phase 2 takes 2, 3, 6, 7. The
            // clamp matters for widths that are not a multiple of 4: at width 6 and phase 2, index
            // 2 would reach x = 6, past the row's end, and takes 5.
            const int x = std::min(width - 1, (index / 2) * 4 + (index % 2) + phase);
            std::memcpy(out + static_cast<std::size_t>(index) * 4, in + static_cast<std::size_t>(x) * 4, 4);
        }
    }
    return samples;
}

std::string errorText(int code)
{
    // giflib returns null for a code it does not know, so the number is shown instead.
    const char* text = GifErrorString(code);
    return text ? text : "error " + std::to_string(code);
}

std::string writeError(const GifFileType* gif) { return "the GIF could not be written: " + errorText(gif->Error); }

} // namespace

// What a worker hands back for one frame: one index into colours per pixel, row by row without
// padding. The transparent index stays at giflib's "none" value unless the palette has an entry
// that calls for it.
struct GifFileWriter::Quantised {
    int width = 0;
    int height = 0;
    std::vector<GifColorType> colours;
    std::vector<GifPixelType> indices;
    int transparent = NO_TRANSPARENT_COLOR;
};

namespace {

// Returns false when libimagequant fails at any step; out may then be partly filled and must not
// be used. The OpenMP limit applies to the calling thread, so it is set on each call, on whichever
// worker runs it.
bool quantise(const CapturedImage& image, GifFileWriter::Quantised& out)
{
    // Frames are spread over our own workers; libimagequant's OpenMP team
    // on top of them only spins against them on a busy machine.
    omp_set_num_threads(1);
    out.width = image.width;
    out.height = image.height;
    // libimagequant reads these pixels in place instead of copying them, so bytes, and samples
    // below, must outlive the images made from them.
    auto bytes = rgbaBytes(image);
    liq_attr* attributes = liq_attr_create();
    if (!attributes)
        return false;
    liq_set_max_colors(attributes, 256);
    // The frames come pre-dithered and many: the quickest search serves.
    liq_set_speed(attributes, 10);
    liq_image* picture = liq_image_create_rgba(attributes, bytes.data(), image.width, image.height, 0);
    // The palette is chosen from half the pixels, 2 × 2 blocks in a
    // checkerboard: any line one pixel thin still shows in it, and so does
    // every cell of an 8 × 8 ordered-dither pattern. All pixels are then
    // mapped to it. Choosing the palette is most of a frame's cost.
    const std::vector<unsigned char> samples = checkerboardHalf(bytes, image.width, image.height);
    // A picture too small to halve gives no samples, and the palette is then chosen from all its
    // pixels.
    const int sampleWidth = samples.empty() ? image.width : image.width / 2;
    liq_image* sample = liq_image_create_rgba(attributes, samples.empty() ? bytes.data() : samples.data(),
                                              sampleWidth, image.height, 0);
    liq_result* result = nullptr;
    bool done = false;
    if (picture && sample && liq_image_quantize(sample, attributes, &result) == LIQ_OK) {
        liq_set_dithering_level(result, 0);
        out.indices.resize(static_cast<std::size_t>(image.width) * image.height);
        if (liq_write_remapped_image(result, picture, out.indices.data(), out.indices.size()) == LIQ_OK) {
            // The palette belongs to the result, so its colours are copied out before the result
            // is destroyed.
            const liq_palette* palette = liq_get_palette(result);
            for (unsigned index = 0; index < palette->count; ++index) {
                const liq_color colour = palette->entries[index];
                out.colours.push_back({colour.r, colour.g, colour.b});
                // A GIF frame can name one transparent index, so the first entry less than half
                // opaque is taken.
                if (colour.a < 128 && out.transparent == NO_TRANSPARENT_COLOR)
                    out.transparent = static_cast<int>(index);
            }
            done = !out.colours.empty();
        }
        liq_result_destroy(result);
    }
    if (sample)
        liq_image_destroy(sample);
    if (picture)
        liq_image_destroy(picture);
    liq_attr_destroy(attributes);
    return done;
}

} // namespace

std::unique_ptr<GifFileWriter> GifFileWriter::create(const std::filesystem::path& file, int count,
                                                     std::error_code* failure, Quantiser quantiser)
{
    // A count below 1 returns before anything is opened, and failure is left unset.
    if (count < 1)
        return nullptr;
    // Taken in the same step that makes it: whatever is at the path, a file
    // or a link, stays as it is.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (failure)
            *failure = std::error_code(errno, std::generic_category());
        return nullptr;
    }
    int error = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &error);
    if (gif == nullptr) {
        ::close(fd);
        ::unlink(file.c_str());
        if (failure)
            *failure = std::make_error_code(std::errc::io_error);
        return nullptr;
    }
    auto handle = std::make_unique<File>();
    handle->gif = gif;
    // Selects GIF89a, the version that has the extension blocks used for looping, delays and
    // transparency.
    EGifSetGifVersion(gif, true);
    // Without a quantiser from the caller the libimagequant one is used; a null result is how it
    // reports failure to writeOldest().
    if (!quantiser)
        quantiser = [](const CapturedImage& image) -> std::shared_ptr<Quantised> {
            auto frame = std::make_shared<Quantised>();
            return quantise(image, *frame) ? frame : nullptr;
        };
    return std::unique_ptr<GifFileWriter>(new GifFileWriter(std::move(handle), count, std::move(quantiser)));
}

GifFileWriter::GifFileWriter(std::unique_ptr<File> file, int count, Quantiser quantiser)
    : file_(std::move(file)), count_(count), quantiser_(std::move(quantiser))
{
}

GifFileWriter::~GifFileWriter()
{
    // Workers still running finish before the file goes; nothing more is
    // written, and what they failed with has nobody left to hear it.
    failed_ = true;
    // With failed_ already set, writeOldest() only waits for each worker and drops its result.
    while (!pending_.empty())
        writeOldest();
}

// Keeps the first reason, since later failures tend to follow from it. The return value is always
// false so that callers can return the call directly.
bool GifFileWriter::fail(std::string why)
{
    if (failure_.empty())
        failure_ = std::move(why);
    failed_ = true;
    return false;
}

bool GifFileWriter::addFrame(const CapturedImage& image, double delaySeconds)
{
    if (failed_)
        return false;
    if (!file_)
        return fail("a frame came after the GIF was finished");
    if (added_ >= count_)
        return fail("more frames came than the " + std::to_string(count_) + " announced");
    // The pixel count must match the size exactly, because the conversion and the row writing
    // index by width and height without further checks.
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        return fail("frame " + std::to_string(added_ + 1) + " holds no picture of its size");
    GifFileType* gif = file_->gif;
    // The first frame sets the size of the whole GIF. No global colour map is written, as each
    // frame brings its own.
    if (added_ == 0) {
        file_->width = image.width;
        file_->height = image.height;
        if (EGifPutScreenDesc(gif, image.width, image.height, 8, 0, nullptr) != GIF_OK || !putLoopForever(gif))
            return fail(writeError(gif));
    } else if (image.width != file_->width || image.height != file_->height) {
        return fail("frame " + std::to_string(added_ + 1) + " is " + std::to_string(image.width) + " × " +
                    std::to_string(image.height) + ", the GIF " + std::to_string(file_->width) + " × " +
                    std::to_string(file_->height));
    }
    // The delay that keeps the total on time: what has been asked so far,
    // rounded, less what earlier frames already took.
    askedSeconds_ += std::max(0.0, delaySeconds);
    // At 1/30 s a frame the totals are 3.33, 6.67 and 10 hundredths, rounded to 3, 7 and 10, so
    // the delays are 3, 4 and 3 and the rounding does not add up. The cap is the largest value of
    // the 16-bit delay field; time cut off by it carries over to the next frame.
    const long totalHundredths = std::lround(askedSeconds_ * 100);
    const long delay = std::min(65535L, std::max(0L, totalHundredths - writtenHundredths_));
    writtenHundredths_ += delay;
    ++added_;

    // Waiting for the oldest frame here limits how many pictures are held at once. That write can
    // itself fail, hence the second look at failed_.
    if (pending_.size() >= workers)
        writeOldest();
    if (failed_)
        return false;
    try {
        // The task gets its own copies of the quantiser and the image, because it may run on after
        // this call has returned. Starting a thread can throw, which becomes a failure of the
        // writer.
        pending_.push_back(
            {std::async(std::launch::async, [quantiser = quantiser_, image] { return quantiser(image); }),
             static_cast<int>(delay)});
    } catch (const std::exception& error) {
        return fail("frame " + std::to_string(added_) + " found no worker: " + error.what());
    }
    return true;
}

// The queue must not be empty. Results are taken from the front even if later frames are ready
// sooner, which keeps the file in order.
void GifFileWriter::writeOldest()
{
    Pending oldest = std::move(pending_.front());
    pending_.pop_front();
    const std::string frameName = "frame " + std::to_string(++written_);
    std::shared_ptr<Quantised> frame;
    try {
        // Blocks until the worker is done and rethrows what it threw. This comes before the check
        // of failed_, so the wait happens even when nothing will be written.
        frame = oldest.palette.get();
    } catch (const std::exception& error) {
        fail("choosing the colours of " + frameName + " failed: " + error.what());
        return;
    } catch (...) {
        fail("choosing the colours of " + frameName + " failed");
        return;
    }
    if (failed_)
        return;
    if (!frame) {
        fail("the colours of " + frameName + " could not be chosen");
        return;
    }
    GifFileType* gif = file_->gif;
    GraphicsControlBlock control{};
    // The picture stays in place and the next is drawn over it, so a pixel with the transparent
    // index goes on showing what was there before.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = oldest.delay;
    control.TransparentColor = frame->transparent;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);

    // A colour map's size is a power of two.
    int mapSize = 2;
    while (mapSize < static_cast<int>(frame->colours.size()))
        mapSize *= 2;
    frame->colours.resize(mapSize, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(mapSize, frame->colours.data());
    // The graphics control extension applies to the image that follows it, so it must be written
    // directly before the image descriptor.
    bool written = map && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK &&
                   EGifPutImageDesc(gif, 0, 0, frame->width, frame->height, false, map) == GIF_OK;
    for (int row = 0; written && row < frame->height; ++row)
        written = EGifPutLine(gif, frame->indices.data() + static_cast<std::size_t>(row) * frame->width,
                              frame->width) == GIF_OK;
    // giflib keeps its own copy of the map for the image, so this one is freed whether or not the
    // writing worked.
    GifFreeMapObject(map);
    if (!written)
        fail(map ? writeError(gif) : "no colour map for " + frameName);
}

// Waits for and writes the frames still queued, closes the file, and only then judges the outcome,
// so the handle is released after a failure too. A second call finds no file and returns false.
bool GifFileWriter::finalize()
{
    if (!file_)
        return fail("the GIF was finished before");
    while (!pending_.empty())
        writeOldest();
    int error = 0;
    const bool closed = EGifCloseFile(file_->gif, &error) == GIF_OK;
    file_->gif = nullptr;
    file_.reset();
    if (failed_)
        return false;
    // Only too few frames can be found here, as addFrame() refuses those beyond the count.
    if (added_ != count_)
        return fail(std::to_string(added_) + " of the " + std::to_string(count_) + " frames announced came");
    if (!closed)
        return fail(std::string("the GIF could not be closed: ") + errorText(error));
    return true;
}

} // namespace platform
