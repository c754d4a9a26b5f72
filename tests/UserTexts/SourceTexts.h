// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::testing {

// One string literal of a C++ source, with its escapes resolved (\u2318 is
// the character it names) and the literals that follow it joined on, as the
// compiler joins them: "Click a " "Dock icon" is one text.
struct SourceText {
    int line = 0;
    std::string text;
    bool operator==(const SourceText&) const = default;
};

// The string literals of `source`, in order: plain, prefixed (u8, u, U, L)
// and raw ones, never a quote inside a comment, a character literal or a
// digit separator, nor the name in an #include line.
std::vector<SourceText> stringLiteralsOf(std::string_view source);

// The quoted arguments of a CMake script, in order, with their escapes
// resolved (\" a quote, \n a line feed, a backslash before a line's end
// joining the lines), each at the line where it opens; never a quote inside
// a comment or a bracket argument. The packages' descriptions are such
// arguments.
std::vector<SourceText> cmakeQuotedArgumentsOf(std::string_view script);

// Whether a literal reads as words for a person rather than as a name for a
// program (an identifier, a key, a path, an id such as "com.example.app"):
// it holds a letter and a space, or a character beyond ASCII, or it is one
// capitalised word ("Finder").
bool readsAsText(std::string_view literal);

} // namespace tervalin::testing
