// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Crypto/AesGcm.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// Checks AES-GCM sealing: the combined form of a 12-byte nonce, the ciphertext and a 16-byte tag,
// made in one call or piece by piece with a Sealer. Opening gives the whole message back or
// nothing, be it for a changed bit, a short input or the wrong key; sealing with a key of the
// wrong size throws instead. The last test covers the key buffer, whose copies are independent and
// which can be emptied.
TEST(AesGcmTest, SealsIntoNonceCiphertextAndTagAndOpensBack)
{
    const SecretBytes key = aesGcm::makeKey();
    ASSERT_EQ(key.size(), 32u);
    const std::string message = R"([{"text":"hello","pinned":false,"date":1.5}])";

    const std::string sealed = aesGcm::seal(key, message);
    // GCM adds no padding, so this message takes 12 + 44 + 16 = 72 bytes.
    EXPECT_EQ(sealed.size(), 12 + message.size() + 16);
    EXPECT_EQ(sealed.find("hello"), std::string::npos);
    EXPECT_EQ(aesGcm::open(key, sealed), message);
}

TEST(AesGcmTest, EverySealTakesAFreshNonce)
{
    const SecretBytes key = aesGcm::makeKey();
    const std::string first = aesGcm::seal(key, "same");
    const std::string second = aesGcm::seal(key, "same");
    // Using a nonce twice under one key breaks GCM, so even the same text must seal differently.
    EXPECT_NE(first.substr(0, 12), second.substr(0, 12));
    EXPECT_NE(first, second);
    EXPECT_EQ(aesGcm::open(key, first), "same");
    EXPECT_EQ(aesGcm::open(key, second), "same");
}

TEST(AesGcmTest, AnyFlippedBitFailsToOpen)
{
    const SecretBytes key = aesGcm::makeKey();
    const std::string sealed = aesGcm::seal(key, "a short history");
    // Walks all 12 + 15 + 16 = 43 bytes, so the nonce and the tag are covered as well as the
    // ciphertext.
    for (std::size_t byte = 0; byte < sealed.size(); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            std::string damaged = sealed;
            damaged[byte] = static_cast<char>(damaged[byte] ^ (1 << bit));
            EXPECT_EQ(aesGcm::open(key, damaged), std::nullopt) << "byte " << byte << " bit " << bit;
        }
    }
}

TEST(AesGcmTest, TwentyEightBytesHoldAnEmptyMessageAndFewerHoldNothing)
{
    const SecretBytes key = aesGcm::makeKey();
    const std::string empty = aesGcm::seal(key, "");
    ASSERT_EQ(empty.size(), 28u);
    // An empty message is a result of its own, distinct from the nullopt of a failure.
    EXPECT_EQ(aesGcm::open(key, empty), std::string());
    // One byte too short for a nonce and a tag.
    EXPECT_EQ(aesGcm::open(key, empty.substr(0, 27)), std::nullopt);
    EXPECT_EQ(aesGcm::open(key, ""), std::nullopt);
}

TEST(AesGcmTest, AnotherKeyOrAKeyOfAnotherSizeOpensNothing)
{
    const SecretBytes key = aesGcm::makeKey();
    const std::string sealed = aesGcm::seal(key, "for one key only");
    EXPECT_EQ(aesGcm::open(aesGcm::makeKey(), sealed), std::nullopt);
    // With 16 bytes of key instead of 32, open() answers nothing as it does for any bad input,
    // while seal() has no such answer to give and throws.
    EXPECT_EQ(aesGcm::open(SecretBytes(16), sealed), std::nullopt);
    EXPECT_THROW(aesGcm::seal(SecretBytes(16), "x"), aesGcm::CryptoError);
}

// Long messages go through the cipher in pieces of 16 KiB: lengths on either
// side of a piece's end open back to every byte, and a change in a later
// piece still fails the whole message.
TEST(AesGcmTest, MessagesAcrossPieceBoundariesOpenBackWhole)
{
    const SecretBytes key = aesGcm::makeKey();
    // One byte under a piece, exactly one piece, one byte into a second, and three whole pieces
    // with 7 bytes over.
    for (const std::size_t length : {std::size_t{16383}, std::size_t{16384}, std::size_t{16385}, std::size_t{3 * 16384 + 7}}) {
        std::string message(length, '\0');
        // i * 7 alone repeats every 256 bytes and would fill each 16 KiB piece alike. Adding i /
        // 251 shifts the pattern, so pieces that changed places would show.
        for (std::size_t i = 0; i < length; ++i)
            message[i] = static_cast<char>(i * 7 + i / 251);
        const std::string sealed = aesGcm::seal(key, message);
        ASSERT_EQ(sealed.size(), 12 + length + 16) << length;
        EXPECT_EQ(aesGcm::open(key, sealed), message) << length;
        std::string damaged = sealed;
        // The last ciphertext byte, just before the tag. In the longest message it lies in the
        // fourth piece.
        damaged[12 + length - 1] = static_cast<char>(damaged[12 + length - 1] ^ 0x10);
        EXPECT_EQ(aesGcm::open(key, std::move(damaged)), std::nullopt) << length;
    }
}

// A message sealed in pieces of any sizes, some across the steps the cipher
// takes, comes out as the combined form seal() makes: it opens back, and
// every sealer takes a fresh nonce.
TEST(AesGcmTest, AMessageSealedInPiecesOpensLikeOneSealedWhole)
{
    const SecretBytes key = aesGcm::makeKey();
    // Totals of 0, 5, 32771 and 56391 bytes. Empty pieces are allowed, and 1 + 16383 ends exactly
    // on a 16 KiB step before a piece of 40000 crosses two more.
    const std::vector<std::vector<std::size_t>> cuts = {{}, {0, 5}, {16384, 3, 16384}, {1, 16383, 40000, 0, 7}};
    for (const auto& sizes : cuts) {
        std::string message;
        std::string combined;
        aesGcm::Sealer sealer(key);
        // The order is fixed: the nonce, then the sealed pieces as they come, then what finish()
        // returns.
        combined.append(sealer.nonce());
        for (const std::size_t size : sizes) {
            std::string piece(size, '\0');
            // The pattern goes on from the message so far, so pieces joined in the wrong order
            // would not match.
            for (std::size_t i = 0; i < size; ++i)
                piece[i] = static_cast<char>((message.size() + i) * 13 + 1);
            combined.append(sealer.seal(piece));
            message += piece;
        }
        combined.append(sealer.finish());
        ASSERT_EQ(combined.size(), 12 + message.size() + 16) << message.size();
        EXPECT_EQ(aesGcm::open(key, combined), message) << message.size();
        EXPECT_NE(combined.substr(0, 12), aesGcm::Sealer(key).nonce()) << message.size();
    }
    EXPECT_THROW(aesGcm::Sealer(SecretBytes(16)), aesGcm::CryptoError);
}

TEST(SecretBytesTest, CopiesAreIndependentAndClearingEmpties)
{
    SecretBytes original(std::string_view("0123456789abcdef"));
    SecretBytes copy = original;
    // The copy must hold its own bytes, or clearing the original would empty it too.
    original.clear();
    EXPECT_TRUE(original.empty());
    EXPECT_EQ(copy.view(), "0123456789abcdef");
    SecretBytes moved = std::move(copy);
    EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved-from key holds nothing
    EXPECT_EQ(moved.size(), 16u);
}

} // namespace
} // namespace platform
