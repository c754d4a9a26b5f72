// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// The modules of a QR code, row by row, true for a dark module; the quiet
// zone around it is not included.
struct QRCodeModules {
    int width = 0;
    std::vector<bool> dark;

    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                              static_cast<std::size_t>(x)]; }
};

// The code of `message` as 8-bit data at error correction level M; none for
// an empty message or one longer than a code of that level holds.
std::optional<QRCodeModules> makeQRCode(std::string_view message);

} // namespace platform
