// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tervalin::settings {

// Whether a link of a legal document may be opened: http, https and mailto
// only, the scheme in any case.
bool isOpenableLink(std::string_view url);

// One row's text with its inline markup (emphasis, strong, code,
// strikethrough, links) as rich text; everything else is text, escaped. A
// block marker at the start (a numbered item, a quote, a heading sign) stays
// text, and runs of spaces stay as they are. Links whose scheme may not be
// opened show their label only. A line the parser refuses comes back
// escaped, markup characters and all.
std::string inlineRichText(std::string_view text);

// The whole document as rich text, one block per source line (see
// legalLines()): headings at 19, 15 and 13, bullets behind "•" in
// `secondaryColor` (#rrggbb), paragraphs at 12.5, rules, and blank rows 1
// high; 9 between rows.
std::string legalDocumentRichText(std::string_view markdown, std::string_view secondaryColor);

} // namespace tervalin::settings
