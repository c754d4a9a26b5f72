// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityGeometry.h"
#include "Platform/Desktop/DisplayList.h"

#include <ostream>

// Readable failure messages for the desktop contracts' values.
namespace platform {

// Gives GoogleTest readable text for the desktop values when an assertion fails. It finds these
// overloads by argument-dependent lookup, so they have to stay in the namespace of the types they
// print.
inline void PrintTo(const AccessibilityFrame& frame, std::ostream* out)
{
    *out << "{" << frame.origin.x << ", " << frame.origin.y << " " << frame.size.width << "x" << frame.size.height
         << "}";
}

inline void PrintTo(const DisplayRect& rect, std::ostream* out)
{
    *out << "{" << rect.x << ", " << rect.y << " " << rect.width << "x" << rect.height << "}";
}

// A screen without an id prints as "(none)", so a failed comparison still shows its frames.
inline void PrintTo(const DisplayScreen& screen, std::ostream* out)
{
    *out << "display " << (screen.id ? std::to_string(*screen.id) : "(none)") << " frame ";
    PrintTo(screen.frame, out);
    *out << " visible ";
    PrintTo(screen.visibleFrame, out);
    *out << " scale " << screen.backingScaleFactor;
}

// Hex is sticky on a stream, so it is put back to decimal for whatever is printed next.
inline void PrintTo(const DisplayReconfigurationNotice& notice, std::ostream* out)
{
    *out << "display " << notice.display << " flags 0x" << std::hex << notice.flags << std::dec;
}

} // namespace platform
