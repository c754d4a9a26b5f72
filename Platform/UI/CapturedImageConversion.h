// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <QImage>

namespace platform {

// The captured image as a QImage over the same pixels, without copying
// them: the QImage keeps the capture alive for as long as it (or a copy of
// it) lives. A null image for none.
QImage toQImage(const SharedImage& image);

// The pixels of a QImage of any format, converted to the captured image's
// layout. An empty image for a null one.
CapturedImage fromQImage(const QImage& image);

} // namespace platform
