// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Standard base64 (RFC 4648, "+/" alphabet, '=' padding, no line breaks).
std::string base64Encode(std::string_view bytes);

// base64Encode as a JSON string holds it, every '/' written `\/`, handed to
// `run` a few kilobytes at a time: for writers that put the text straight
// where it goes instead of into a string of its own first.
void base64EncodeWithEscapedSlashes(std::string_view bytes, const std::function<void(std::string_view)>& run);

// Strict inverse of base64Encode: empty for any other text (wrong length,
// characters outside the alphabet, misplaced padding, non-zero pad bits).
std::optional<std::string> base64Decode(std::string_view text);

// base64Decode for Base64 as a JSON string holds it, written as it stands
// in the document: any '/' may be escaped as `\/`. Empty for anything else,
// other escapes included.
std::optional<std::string> base64DecodeWithEscapedSlashes(std::string_view text);

} // namespace platform
