#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <QImage>

namespace platform {

// The captured image as a QImage over the same pixels, without copying
// them: the QImage keeps the capture alive for as long as it (or a copy of
// it) lives. A null image for none.
QImage toQImage(const SharedImage& image);

} // namespace platform
