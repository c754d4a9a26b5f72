// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Recording/ScreenRecorder.h"
#include "Tervalin/Capture/Recording/CaptureOptions.h"

namespace tervalin::app {

// A recorded side in pixels: rounded halves away from zero, made even (the
// encoder works on 2 × 2 blocks), and at least 2.
int evenPixelSide(double pixels);

// The area of the screen a request records and the frame rate, in device
// pixels from the top-left corner of the X screen. `screen` is the display
// the run records (the region's, else the one under the pointer);
// `desktopHeight` where display space turns over (platform::DesktopSpace).
platform::RecordingSettings recordingSettings(const CaptureRequest& request, const platform::DisplayScreen& screen,
                                              double desktopHeight);

// Bits per second for the encoder: width × height × frame rate × the
// quality's bits per pixel, truncated, and never below 1,000,000.
long recordingBitRate(int width, int height, int framesPerSecond, VideoQuality quality);

platform::RecordingAudio recordingAudio(RecorderAudioMode mode);

} // namespace tervalin::app
