// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/RecordingGeometry.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

// Turns a capture request into the numbers the recorder needs: an area in device pixels, a frame
// rate, a bit rate and an audio source. recordingSettings assembles them with the help of the
// other three functions, and derives the bit rate from the sides already made even, so that it
// fits the size really encoded. Nothing here keeps state.
int evenPixelSide(double pixels)
{
    const long rounded = std::lround(pixels);
    // Clearing the lowest bit takes an odd side down by one, so 101 becomes 100; 1, 0 and negative
    // values end at 2.
    return static_cast<int>(std::max(2L, rounded & ~1L));
}

platform::RecordingSettings recordingSettings(const CaptureRequest& request, const platform::DisplayScreen& screen,
                                              double desktopHeight)
{
    const double scale = screen.backingScaleFactor;
    // The display's own top-left corner in the screen's pixel space.
    const double screenLeft = screen.frame.x * scale;
    // Display space counts y upwards, the X screen downwards. With desktopHeight 1440, maxY 1080
    // and scale 2 the top is 720.
    const double screenTop = (desktopHeight - screen.frame.maxY()) * scale;

    platform::RecordingSettings settings;
    // Zero or a negative rate becomes 1.
    settings.framesPerSecond = std::max(1, request.fps);
    settings.showsPointer = request.showsCursor;
    double left = 0;
    double top = 0;
    double width = screen.frame.width;
    double height = screen.frame.height;
    if (request.region) {
        const auto& rect = request.region->rect;
        left = rect.x;
        // The region's y is turned over within its own screen: height 1080 and a rect whose maxY
        // is 300 give 780.
        top = screen.frame.height - rect.maxY();
        width = rect.width;
        height = rect.height;
    }
    settings.x = static_cast<int>(std::lround(screenLeft + left * scale));
    settings.y = static_cast<int>(std::lround(screenTop + top * scale));
    settings.width = evenPixelSide(width * scale);
    settings.height = evenPixelSide(height * scale);
    settings.bitRate = recordingBitRate(settings.width, settings.height, settings.framesPerSecond,
                                        request.videoQuality);
    settings.audio = recordingAudio(request.recordedAudioMode());
    return settings;
}

long recordingBitRate(int width, int height, int framesPerSecond, VideoQuality quality)
{
    // Widened to long before the multiplication, so that large sides cannot overflow int.
    const double bits = static_cast<double>(static_cast<long>(width) * height) * framesPerSecond *
                        bitsPerPixel(quality);
    return std::max(1'000'000L, static_cast<long>(bits));
}

platform::RecordingAudio recordingAudio(RecorderAudioMode mode)
{
    switch (mode) {
    case RecorderAudioMode::off: return platform::RecordingAudio::none;
    case RecorderAudioMode::system: return platform::RecordingAudio::system;
    case RecorderAudioMode::microphone: return platform::RecordingAudio::microphone;
    case RecorderAudioMode::both: return platform::RecordingAudio::both;
    }
    return platform::RecordingAudio::none;
}

} // namespace tervalin::app
