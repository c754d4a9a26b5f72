// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/IPC/Message.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::ipc {

// A frame: a 12-byte header (the magic "TVIP", format version 1, the message
// kind, two zero bytes, the body length as 32-bit little endian) and a body
// (call id, selector, values). Every field has one valid encoding, so a frame
// that decodes re-encodes to the same bytes.
inline constexpr std::size_t frameHeaderSize = 12;
inline constexpr std::uint8_t frameFormatVersion = 1;

// Large enough for a full-resolution 4K screen image as PNG (even an
// incompressible one, 3840 x 2160 x 4 bytes is under 34 MB); small enough that
// a hostile length cannot make a receiver reserve unbounded memory.
inline constexpr std::size_t maximumFrameBodySize = 64u * 1024u * 1024u;
inline constexpr std::size_t maximumSelectorLength = 255;
inline constexpr std::size_t maximumCallArguments = 8;

// A message that cannot be framed: too large, a selector that is empty, too
// long or not printable ASCII, a reply without exactly one value, text that
// is not UTF-8.
class FrameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string encodeFrame(const Message& message);

struct FrameDecodeResult {
    enum class Status {
        incomplete, // a valid beginning; more bytes are needed
        complete,   // `message` holds the first frame, `consumed` its size
        malformed,  // the bytes can never become a valid frame; `problem` says why
    };
    Status status = Status::incomplete;
    Message message;
    std::size_t consumed = 0;
    std::string problem;
};

// Decodes the first frame of `bytes`. Pure: looks at nothing but its
// arguments. A header that announces more than `maximumBodySize` is malformed
// at once, before the body arrives.
FrameDecodeResult decodeFrame(std::string_view bytes, std::size_t maximumBodySize = maximumFrameBodySize);

} // namespace platform::ipc
