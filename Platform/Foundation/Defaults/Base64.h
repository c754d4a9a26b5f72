#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Standard base64 (RFC 4648, "+/" alphabet, '=' padding, no line breaks).
std::string base64Encode(std::string_view bytes);

// Strict inverse of base64Encode: empty for any other text (wrong length,
// characters outside the alphabet, misplaced padding, non-zero pad bits).
std::optional<std::string> base64Decode(std::string_view text);

} // namespace platform
