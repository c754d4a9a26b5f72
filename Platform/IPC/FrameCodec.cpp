// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/FrameCodec.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace platform::ipc {

namespace {

// Turns a Message into one contiguous frame and parses such bytes back. Encoding throws FrameError
// for a message it cannot represent, while decoding reports bad bytes through a status and a
// problem text. Both directions share the selector and UTF-8 checks, and putValue and readValue
// must mirror each other byte for byte. The encoder writes the body behind a blank header and
// fills that in last; the decoder judges the header first, then walks the body with one BodyReader
// whose position carries from field to field. Nothing is kept between calls.
constexpr char magic[4] = {'T', 'V', 'I', 'P'};

// The range leaves out space (0x20) and DEL (0x7f) as well as every byte above ASCII.
bool isSelectorCharacter(unsigned char c) { return c >= 0x21 && c <= 0x7e; }

bool isValidSelector(std::string_view selector)
{
    // The upper bound also lets the length fit the single byte that encodeFrame writes for it.
    if (selector.empty() || selector.size() > maximumSelectorLength)
        return false;
    for (const char c : selector) {
        if (!isSelectorCharacter(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t minimum = 0;
        std::uint32_t codePoint = 0;
        // The lead byte's high bits give the sequence length and its low bits the first part of
        // the code point. `minimum` is the smallest code point that needs that length, so the
        // check after the loop can spot overlong forms.
        if ((lead & 0xe0) == 0xc0) {
            length = 2;
            minimum = 0x80;
            codePoint = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3;
            minimum = 0x800;
            codePoint = lead & 0x0f;
        } else if ((lead & 0xf8) == 0xf0) {
            length = 4;
            minimum = 0x10000;
            codePoint = lead & 0x07;
        } else {
            // Reached by a continuation byte without a lead (0x80 to 0xbf) and by 0xf8 and above.
            return false;
        }
        // Must come before the loop below, which reads up to text[i + length - 1]. The subtraction
        // cannot wrap because i < text.size() here.
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            // Each continuation byte adds six bits: for e2 82 ac the value goes 0x2, 0x82, 0x20ac.
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        // The bytes c0 80 give 0, below the minimum 0x80, and are refused. The upper limit is
        // needed because four-byte forms can express values up to 0x1fffff.
        if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
        i += length;
    }
    return true;
}

void putU8(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }

// Shifts the value instead of copying its memory, so the result doesn't depend on the host's byte
// order: a 32-bit 0x0102 becomes 02 01 00 00.
template <typename Unsigned>
void putLittleEndian(std::string& out, Unsigned value)
{
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
        out.push_back(static_cast<char>(static_cast<std::uint8_t>(value >> (8 * i))));
}

// A size beyond 32 bits would be cut in the prefix, but encodeFrame measures the frame after each
// value and throws long before such a frame could be returned.
void putSized(std::string& out, const std::string& bytes)
{
    putLittleEndian(out, static_cast<std::uint32_t>(bytes.size()));
    out.append(bytes);
}

void putValue(std::string& out, const WireValue& value)
{
    putU8(out, static_cast<std::uint8_t>(kindOf(value)));
    switch (kindOf(value)) {
    case WireKind::absent:
        break;
    case WireKind::boolean:
        putU8(out, std::get<bool>(value) ? 1 : 0);
        break;
    case WireKind::integer:
        // The conversion wraps modulo 2^64, so -1 is sent as eight 0xff bytes, and the cast in
        // readValue restores it.
        putLittleEndian(out, static_cast<std::uint64_t>(std::get<std::int64_t>(value)));
        break;
    case WireKind::floating:
        putLittleEndian(out, std::bit_cast<std::uint64_t>(std::get<double>(value)));
        break;
    case WireKind::text: {
        const auto& text = std::get<std::string>(value);
        // Checked on sending too, so the mistake surfaces as an exception at the sender and not as
        // a malformed frame at the receiver.
        if (!isValidUtf8(text))
            throw FrameError("text value is not valid UTF-8");
        putSized(out, text);
        break;
    }
    case WireKind::bytes:
        putSized(out, std::get<Bytes>(value).bytes);
        break;
    }
}

// Reads the body front to back; every read fails softly so the decoder can
// report one problem without exceptions on the hot path.
class BodyReader {
public:
    // Only a view is kept: the bytes must outlive the reader and every span it hands out.
    explicit BodyReader(std::string_view body) : body_(body) {}

    bool atEnd() const { return position_ == body_.size(); }

    std::optional<std::uint8_t> u8()
    {
        // Reads compare what is left with what is wanted. position_ never passes the end, so the
        // subtraction cannot wrap, whereas adding a large announced length to position_ could.
        if (body_.size() - position_ < 1)
            return std::nullopt;
        return static_cast<std::uint8_t>(body_[position_++]);
    }

    template <typename Unsigned>
    std::optional<Unsigned> littleEndian()
    {
        if (body_.size() - position_ < sizeof(Unsigned))
            return std::nullopt;
        Unsigned value = 0;
        // Each byte is widened before the shift; left as an int, it could not be shifted by up to
        // 56 bits.
        for (std::size_t i = 0; i < sizeof(Unsigned); ++i)
            value |= static_cast<Unsigned>(static_cast<std::uint8_t>(body_[position_ + i])) << (8 * i);
        position_ += sizeof(Unsigned);
        return value;
    }

    // A length of 0 succeeds with an empty view, even at the end of the body.
    std::optional<std::string_view> span(std::size_t length)
    {
        if (body_.size() - position_ < length)
            return std::nullopt;
        const auto result = body_.substr(position_, length);
        position_ += length;
        return result;
    }

private:
    std::string_view body_;
    std::size_t position_ = 0;
};

// Starts from a fresh result, so a half-decoded message never leaves the decoder and `consumed`
// stays 0.
FrameDecodeResult malformed(std::string problem)
{
    FrameDecodeResult result;
    result.status = FrameDecodeResult::Status::malformed;
    result.problem = std::move(problem);
    return result;
}

// No value means failure, with `problem` set; a decoded Absent is a value like the others.
std::optional<WireValue> readValue(BodyReader& reader, std::string& problem)
{
    const auto tag = reader.u8();
    if (!tag) {
        problem = "value tag missing";
        return std::nullopt;
    }
    switch (static_cast<WireKind>(*tag)) {
    case WireKind::absent:
        return WireValue{Absent{}};
    case WireKind::boolean: {
        const auto byte = reader.u8();
        // Accepting 2 to 255 as true would give one value several encodings.
        if (!byte || *byte > 1) {
            problem = "boolean value is not 0 or 1";
            return std::nullopt;
        }
        return WireValue{*byte == 1};
    }
    case WireKind::integer: {
        const auto bits = reader.littleEndian<std::uint64_t>();
        if (!bits) {
            problem = "integer value truncated";
            return std::nullopt;
        }
        return WireValue{static_cast<std::int64_t>(*bits)};
    }
    case WireKind::floating: {
        const auto bits = reader.littleEndian<std::uint64_t>();
        if (!bits) {
            problem = "floating value truncated";
            return std::nullopt;
        }
        return WireValue{std::bit_cast<double>(*bits)};
    }
    case WireKind::text:
    case WireKind::bytes: {
        const auto length = reader.littleEndian<std::uint32_t>();
        // The announced length is held against the bytes really present before any string is
        // allocated. A missing length ends in the same error.
        const auto content = length ? reader.span(*length) : std::nullopt;
        if (!content) {
            problem = "text or bytes value truncated";
            return std::nullopt;
        }
        if (static_cast<WireKind>(*tag) == WireKind::bytes)
            return WireValue{Bytes{std::string(*content)}};
        if (!isValidUtf8(*content)) {
            problem = "text value is not valid UTF-8";
            return std::nullopt;
        }
        return WireValue{std::string(*content)};
    }
    }
    problem = "unknown value tag " + std::to_string(*tag);
    return std::nullopt;
}

} // namespace

std::string encodeFrame(const Message& message)
{
    if (message.kind == MessageKind::call) {
        if (!isValidSelector(message.selector))
            throw FrameError("selector must be 1 to 255 printable ASCII characters");
        if (message.values.size() > maximumCallArguments)
            throw FrameError("too many arguments");
    } else if (message.kind == MessageKind::reply) {
        if (!message.selector.empty())
            throw FrameError("a reply carries no selector");
        if (message.values.size() != 1)
            throw FrameError("a reply carries exactly one value");
    } else {
        throw FrameError("unknown message kind");
    }

    // Reserves the header's place so that the body can be appended directly; its length is known
    // only at the end.
    std::string frame(frameHeaderSize, '\0');
    putLittleEndian(frame, message.callID);
    putU8(frame, static_cast<std::uint8_t>(message.selector.size()));
    frame.append(message.selector);
    putU8(frame, static_cast<std::uint8_t>(message.values.size()));
    for (const auto& value : message.values) {
        putValue(frame, value);
        // Checking after each value stops an oversized message early and keeps the cast of
        // bodySize lossless. A call without values skips this, but its body is at most 8 + 1 + 255
        // + 1 = 265 bytes.
        if (frame.size() - frameHeaderSize > maximumFrameBodySize)
            throw FrameError("message exceeds the frame size limit");
    }

    const auto bodySize = static_cast<std::uint32_t>(frame.size() - frameHeaderSize);
    std::memcpy(frame.data(), magic, sizeof magic);
    frame[4] = static_cast<char>(frameFormatVersion);
    frame[5] = static_cast<char>(message.kind);
    frame[6] = 0;
    frame[7] = 0;
    for (std::size_t i = 0; i < 4; ++i)
        frame[8 + i] = static_cast<char>(static_cast<std::uint8_t>(bodySize >> (8 * i)));
    return frame;
}

FrameDecodeResult decodeFrame(std::string_view bytes, std::size_t maximumBodySize)
{
    // Judge every header byte that has arrived, so garbage is refused at once
    // instead of after waiting for a length it announced.
    const std::size_t available = std::min(bytes.size(), frameHeaderSize);
    // Only bytes that have arrived are compared: "TVI" passes and ends as incomplete, "TVX" is
    // malformed.
    for (std::size_t i = 0; i < std::min<std::size_t>(available, 4); ++i) {
        if (bytes[i] != magic[i])
            return malformed("bad magic");
    }
    if (available > 4 && static_cast<std::uint8_t>(bytes[4]) != frameFormatVersion)
        return malformed("unsupported frame version " + std::to_string(static_cast<std::uint8_t>(bytes[4])));
    if (available > 5) {
        const auto kind = static_cast<std::uint8_t>(bytes[5]);
        if (kind != static_cast<std::uint8_t>(MessageKind::call) && kind != static_cast<std::uint8_t>(MessageKind::reply))
            return malformed("unknown message kind " + std::to_string(kind));
    }
    if ((available > 6 && bytes[6] != 0) || (available > 7 && bytes[7] != 0))
        return malformed("reserved header bytes are not zero");
    // A default result has the status incomplete. The caller has to pass the frame again from its
    // first byte, as no progress is remembered.
    if (available < frameHeaderSize)
        return {};

    std::uint32_t bodySize = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bodySize |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[8 + i])) << (8 * i);
    if (bodySize > maximumBodySize)
        return malformed("frame body of " + std::to_string(bodySize) + " bytes exceeds the limit");
    if (bytes.size() - frameHeaderSize < bodySize)
        return {};

    FrameDecodeResult result;
    result.message.kind = static_cast<MessageKind>(static_cast<std::uint8_t>(bytes[5]));
    // Confines the reader to this frame, so a value cannot run into the next one. From here on the
    // body is complete, so a field that is cut short is malformed, not incomplete.
    BodyReader reader(bytes.substr(frameHeaderSize, bodySize));

    const auto callID = reader.littleEndian<std::uint64_t>();
    if (!callID)
        return malformed("call id truncated");
    result.message.callID = *callID;

    const auto selectorLength = reader.u8();
    const auto selector = selectorLength ? reader.span(*selectorLength) : std::nullopt;
    if (!selector)
        return malformed("selector truncated");
    result.message.selector = std::string(*selector);

    const auto count = reader.u8();
    if (!count)
        return malformed("value count missing");
    if (result.message.kind == MessageKind::call) {
        if (!isValidSelector(result.message.selector))
            return malformed("selector is empty or not printable ASCII");
        if (*count > maximumCallArguments)
            return malformed("too many arguments");
    } else {
        if (!result.message.selector.empty())
            return malformed("reply carries a selector");
        if (*count != 1)
            return malformed("reply does not carry exactly one value");
    }

    result.message.values.reserve(*count);
    for (std::uint8_t i = 0; i < *count; ++i) {
        std::string problem;
        auto value = readValue(reader, problem);
        if (!value)
            return malformed(std::move(problem));
        result.message.values.push_back(std::move(*value));
    }
    // Leftover bytes would be lost on re-encoding, which would break the rule of one encoding per
    // message.
    if (!reader.atEnd())
        return malformed("trailing bytes after the last value");

    result.status = FrameDecodeResult::Status::complete;
    // Tells the caller where the next frame begins: a reply with an absent value has a body of 8 +
    // 1 + 1 + 1 = 11 bytes, so 23 are consumed.
    result.consumed = frameHeaderSize + bodySize;
    return result;
}

} // namespace platform::ipc
