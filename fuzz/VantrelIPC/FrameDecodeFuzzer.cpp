// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the IPC frame decoder, the first code that sees
// what a peer sends. Besides not crashing, a decoded frame must re-encode to
// exactly the bytes it came from, and any malformed input must say why.

#include "Platform/IPC/FrameCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using platform::ipc::FrameDecodeResult;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A small limit as well as the real one, so the size check is reached
    // by inputs the fuzzer can actually produce.
    for (const std::size_t limit : {std::size_t{64}, platform::ipc::maximumFrameBodySize}) {
        const auto result = platform::ipc::decodeFrame(bytes, limit);
        switch (result.status) {
        case FrameDecodeResult::Status::complete:
            if (result.consumed > size || platform::ipc::encodeFrame(result.message) != bytes.substr(0, result.consumed))
                std::abort();
            break;
        case FrameDecodeResult::Status::malformed:
            if (result.problem.empty())
                std::abort();
            break;
        case FrameDecodeResult::Status::incomplete:
            break;
        }
    }
    return 0;
}
