// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/IPC/FrameCodec.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace platform::ipc {
namespace {

using Status = FrameDecodeResult::Status;

// Checks the frame codec from both sides: messages are encoded and decoded again, and hand-built
// bytes are fed to the decoder to be refused. The decoder has three answers, and the tests keep
// them apart: complete, incomplete when more bytes could still finish the frame, and malformed
// when none could. The byte-building helpers nest, body inside frameOf with header in front, and
// do not use the encoder, so they can build frames it would refuse.
Message call(std::uint64_t id, std::string selector, std::vector<WireValue> values)
{
    return Message{id, MessageKind::call, std::move(selector), std::move(values)};
}

Message reply(std::uint64_t id, WireValue value) { return Message{id, MessageKind::reply, {}, {std::move(value)}}; }

class FrameRoundTrip : public ::testing::TestWithParam<Message> {};

TEST_P(FrameRoundTrip, DecodesToTheSameMessageFromExactlyItsBytes)
{
    const auto frame = encodeFrame(GetParam());
    // Bytes of a following frame may already be in the buffer. They must neither disturb the
    // decoding nor count as consumed.
    const auto decoded = decodeFrame(frame + "trailing next frame");
    ASSERT_EQ(decoded.status, Status::complete) << decoded.problem;
    EXPECT_EQ(decoded.consumed, frame.size());
    EXPECT_EQ(decoded.message, GetParam());
    // Comparing bytes catches what comparing messages cannot: -0.0 equals 0.0 as a number but has
    // another sign bit.
    EXPECT_EQ(encodeFrame(decoded.message), frame);
}

// The values sit at the edges: the largest call id, the smallest integer, empty bytes and text of
// several bytes per character. The explicit length of 9 keeps the zero inside the bytes and takes
// in the literal's own terminating zero.
INSTANTIATE_TEST_SUITE_P(Messages, FrameRoundTrip,
    ::testing::Values(call(1, "ping:", {}),
                      call(std::numeric_limits<std::uint64_t>::max(), "showAltTabWithReverse:reply:", {true}),
                      call(7, "postScrollWheelWithDeltaY:atX:atY:reply:",
                           {std::int64_t{-120}, 1920.5, -0.0}),
                      call(8, "applyConfigData:reply:", {Bytes{std::string("{\"a\":\0\xff}", 9)}}),
                      call(9, "x", {Absent{}, std::int64_t{std::numeric_limits<std::int64_t>::min()}}),
                      reply(1, std::string("InputAgent OK \xc3\xa9\xf0\x9f\x98\x80")),
                      reply(2, Absent{}),
                      reply(3, false),
                      reply(4, Bytes{})));

TEST(FrameDecoder, EveryProperPrefixOfAFrameIsIncomplete)
{
    const auto frame = encodeFrame(call(42, "healthData:", {Bytes{"{}"}, true, 2.5}));
    // Starts at 0, so an empty buffer is incomplete too, not malformed.
    for (std::size_t length = 0; length < frame.size(); ++length)
        EXPECT_EQ(decodeFrame(frame.substr(0, length)).status, Status::incomplete) << "prefix of " << length;
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct MalformedCase {
    const char* name;
    std::string bytes;
};

// Works on its own copy, so pingFrame stays whole for the other cases. The index must lie within
// the frame.
std::string withByte(std::string frame, std::size_t index, char value)
{
    frame[index] = value;
    return frame;
}

// Twelve bytes: four of magic, the version, the kind (1 for a call, 2 for a reply), two reserved
// zeros and the body size, lowest byte first. A size of 300 gives 2C 01 00 00.
std::string header(std::uint32_t bodySize, char kind = 1)
{
    std::string bytes = {'T', 'V', 'I', 'P', 1, kind, 0, 0};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((bodySize >> (8 * i)) & 0xff));
    return bytes;
}

// The count is passed apart from the values so that a case can make them disagree. The selector's
// length goes into one byte, so it must stay below 256.
std::string body(std::string selector, std::string values, std::uint8_t count)
{
    std::string bytes(8, '\x01');
    bytes.push_back(static_cast<char>(selector.size()));
    bytes += selector;
    bytes.push_back(static_cast<char>(count));
    return bytes + values;
}

// The announced size is true to the content, so a refusal comes from the body and not from a wrong
// length.
std::string frameOf(const std::string& content, char kind = 1) { return header(static_cast<std::uint32_t>(content.size()), kind) + content; }

class MalformedFrame : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFrame, IsRefusedWithAReason)
{
    const auto decoded = decodeFrame(GetParam().bytes);
    EXPECT_EQ(decoded.status, Status::malformed);
    EXPECT_FALSE(decoded.problem.empty());
}

const std::string pingFrame = encodeFrame(call(1, "ping:", {}));

// Strings with zeros inside are given a length, or they would end at the first zero. The single
// "X" and the oversized header must be refused at once, not reported as incomplete, or a reader
// would wait for bytes that cannot help.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedFrame,
    ::testing::Values(
        MalformedCase{"BadMagicSeenInTheFirstByte", "X"},
        MalformedCase{"HttpRequest", "GET / HTTP/1.1\r\n\r\n"},
        MalformedCase{"FutureVersion", withByte(pingFrame, 4, 2)},
        MalformedCase{"UnknownKind", withByte(pingFrame, 5, 3)},
        MalformedCase{"ReservedBytesSet", withByte(pingFrame, 7, 1)},
        MalformedCase{"OversizedBodyAnnouncedInHeader", header(static_cast<std::uint32_t>(maximumFrameBodySize + 1))},
        MalformedCase{"BodyShorterThanCallID", frameOf("abc")},
        MalformedCase{"SelectorLongerThanBody", frameOf(std::string(8, '\0') + "\x09" "ping:")},
        MalformedCase{"EmptySelectorInCall", frameOf(body("", "", 0))},
        MalformedCase{"SelectorWithSpace", frameOf(body("pi ng:", "", 0))},
        MalformedCase{"SelectorInReply", frameOf(body("ping:", std::string("\x00", 1), 1), 2)},
        MalformedCase{"ReplyWithTwoValues", frameOf(body("", std::string("\x00\x00", 2), 2), 2)},
        MalformedCase{"ReplyWithoutValue", frameOf(body("", "", 0), 2)},
        MalformedCase{"TooManyArguments", frameOf(body("x", std::string(9, '\0'), 9))},
        MalformedCase{"BooleanTwo", frameOf(body("x", std::string("\x01\x02", 2), 1))},
        MalformedCase{"IntegerTruncated", frameOf(body("x", std::string("\x02\x01\x02", 3), 1))},
        MalformedCase{"BytesLengthBeyondBody", frameOf(body("x", std::string("\x05\xff\x00\x00\x00" "ab", 7), 1))},
        MalformedCase{"TextNotUtf8", frameOf(body("x", std::string("\x04\x02\x00\x00\x00\xc3\x28", 7), 1))},
        MalformedCase{"TextWithEncodedSurrogate", frameOf(body("x", std::string("\x04\x03\x00\x00\x00\xed\xa0\x80", 8), 1))},
        MalformedCase{"UnknownValueTag", frameOf(body("x", std::string("\x09", 1), 1))},
        MalformedCase{"MissingValue", frameOf(body("x", "", 1))},
        MalformedCase{"TrailingBytesInBody", frameOf(body("x", std::string("\x00\x00", 2), 1))}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(FrameDecoder, ASmallerLimitRefusesALargerBody)
{
    // The body is 116 bytes: 8 of call id, 2 for the selector and its length, 1 for the count,
    // then a tag, a 4-byte length and the 100 bytes. That lies between the two limits.
    const auto frame = encodeFrame(call(1, "x", {Bytes{std::string(100, 'a')}}));
    EXPECT_EQ(decodeFrame(frame, 50).status, Status::malformed);
    EXPECT_EQ(decodeFrame(frame, 200).status, Status::complete);
}

TEST(FrameEncoder, RefusesMessagesThatHaveNoValidFrame)
{
    EXPECT_THROW(encodeFrame(call(1, "", {})), FrameError);
    // A length of 256 does not fit the selector's single length byte.
    EXPECT_THROW(encodeFrame(call(1, std::string(256, 'a'), {})), FrameError);
    EXPECT_THROW(encodeFrame(call(1, "x", std::vector<WireValue>(9, true))), FrameError);
    EXPECT_THROW(encodeFrame(reply(1, std::string("\xff"))), FrameError);
    EXPECT_THROW(encodeFrame(Message{1, MessageKind::reply, {}, {}}), FrameError);
    // The payload alone fills the largest body, so the id, selector and lengths push it over.
    EXPECT_THROW(encodeFrame(call(1, "x", {Bytes{std::string(maximumFrameBodySize, 'a')}})), FrameError);
}

} // namespace
} // namespace platform::ipc
