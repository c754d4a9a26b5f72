// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyStrokes.h"

#include "KeyLog.h"

#include <algorithm>

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tervalin::input_agent::testing {

using tervalin::testing::readKeyLog;

// The strokes typeLastKey adds to a log, for a test to append to those it expects.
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

// Taps z and waits, for up to startLimit, until the log shows one more release of it. Counting
// releases rather than presses means both strokes are in the log on success.
bool typeLastKey(tervalin::testing::X11SessionInput& input, const std::filesystem::path& log,
                 tervalin::testing::WaitSite site)
{
    const auto lastKeysUp = [&] {
        return std::ranges::count(strokes(log), lastKey.back());
    };
    // Counted before the tap, since the log may already hold z: with one release there, the wait
    // needs two.
    const auto before = lastKeysUp();
    input.tap(lastKey.front().second);
    return tervalin::testing::eventually([&] { return lastKeysUp() > before; }, tervalin::testing::X11Session::startLimit,
                                         site);
}

} // namespace tervalin::input_agent::testing
