// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace platform {

// Whether `bytes` are a PNG whose chunks are all whole: the signature, the
// header chunk first, one run of image-data chunks that holds at least a
// zlib header, the end chunk last, every chunk's CRC right. A changed,
// missing or added byte anywhere up to the end chunk fails it (bar a CRC
// collision, one in four billion); what follows the end chunk is not read,
// as decoders do not read it. The pixels are not inflated, so this costs a
// small share of a decode: it tells a picture that was whole when encoded
// and has since been damaged, not one an encoder got wrong.
bool isWholePng(std::string_view bytes);

} // namespace platform
