// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/ConfigCoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace vantrel::core;

// Whatever decodes is already normal, encodes, decodes again to an equal
// record (kept nested members included), and writes the same bytes a second
// time. A refused document is fine; any other exception or a mismatch aborts,
// which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VantrelConfig first;
    try {
        first = decodeConfig(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ConfigDecodeError&) {
        return 0;
    }
    if (first.normalized() != first)
        std::abort();
    std::string written = encodeConfig(first);
    VantrelConfig second = decodeConfig(written);
    if (second != first || encodeConfig(second) != written)
        std::abort();
    return 0;
}
