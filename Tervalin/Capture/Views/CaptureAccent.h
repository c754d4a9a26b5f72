#pragma once

#include <QColor>

namespace tervalin::app {

// The colour that marks what a capture overlay has selected or highlighted.
inline QColor captureAccent() { return QColor(0x0a, 0x84, 0xff); }

} // namespace tervalin::app
