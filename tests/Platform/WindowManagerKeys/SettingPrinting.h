#pragma once

#include "Platform/WindowManagerKeys/WindowManagerKeys.h"

#include <ostream>

namespace platform {

// How GoogleTest shows a setting when a comparison fails.
inline void PrintTo(const WindowManagerKeySetting& setting, std::ostream* out)
{
    *out << "{" << setting.place << ", " << setting.value.value_or("(none)") << ", "
         << setting.withoutChords.value_or("(none)") << "}";
}

} // namespace platform
