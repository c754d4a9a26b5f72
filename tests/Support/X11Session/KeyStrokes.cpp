// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyStrokes.h"

#include "KeyLog.h"

#include <algorithm>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tervalin::testing {

// Turns a recorder's log into press and release pairs and uses a tap of z to tell when the log is
// complete up to that point.
const Strokes lastKey{{true, XKB_KEY_z}, {false, XKB_KEY_z}};

Strokes strokes(const std::filesystem::path& log)
{
    Strokes result;
    for (const auto& record : readKeyLog(log))
        result.emplace_back(record.press, record.keysym);
    return result;
}

Strokes operator+(Strokes first, const Strokes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

bool typeLastKey(X11SessionInput& input, const std::filesystem::path& log, WaitSite site)
{
    const auto lastKeysUp = [&] {
        return std::ranges::count(strokes(log), lastKey.back());
    };
    // Counted before the tap, as earlier last keys are in the log too: with one release there
    // already, the wait ends at two.
    const auto before = lastKeysUp();
    input.tap(lastKey.front().second);
    return eventually([&] { return lastKeysUp() > before; }, X11Session::startLimit, site);
}

} // namespace tervalin::testing
