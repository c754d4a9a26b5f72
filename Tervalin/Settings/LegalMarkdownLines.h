// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tervalin::settings {

// One row of a legal document: every source line is exactly one row, never
// joined with another and never nested.
struct LegalLine {
    enum class Kind { blank, rule, heading3, heading2, heading1, bullet, paragraph };
    Kind kind = Kind::blank;
    // The row's text, without the heading or bullet marker; inline markup
    // still in it.
    std::string text;
    bool operator==(const LegalLine&) const = default;
};

// The lines between line feeds, empty ones kept: n line feeds give n + 1
// lines. A carriage return stays part of its line.
std::vector<std::string_view> legalSourceLines(std::string_view markdown);

// The row of one line. The line is first trimmed of spaces and tabs (not of
// carriage returns); then, first match wins: empty, "---" or "***" alone,
// "### ", "## ", "# ", "- " or "* ", else a paragraph.
LegalLine classifyLegalLine(std::string_view line);

std::vector<LegalLine> legalLines(std::string_view markdown);

} // namespace tervalin::settings
