// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/ProcStatLine.h"

#include <charconv>

namespace platform {
namespace {

// The whole field has to be digits: from_chars stops at the x of "12x", so end falls short and the
// field is refused, as are an empty field and one too large for 64 bits.
bool statNumber(std::string_view text, std::uint64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::optional<ProcStatLine> readProcStatLine(std::string_view line)
{
    // The fields go on after the last ')', whatever the name holds.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcStatLine fields;
    // For "42 (a) b) S 1" the first '(' and the last ')' give the name "a) b".
    fields.kernelName = line.substr(open + 1, close - open - 1);
    // One pass over the characters: the line is read for every process on
    // every sample.
    const char* at = line.data() + close + 1;
    const char* const end = line.data() + line.size();
    // Field 3 is the first one after the name, so counting starts there and index matches the
    // numbers in the header. It stops at 24, the last field wanted.
    for (int index = 3; index <= 24; ++index) {
        while (at != end && *at == ' ')
            ++at;
        const char* const start = at;
        while (at != end && *at != ' ' && *at != '\n')
            ++at;
        // The scan does not step over a newline, so a line that ends early shows up here as an
        // empty field.
        if (at == start)
            return std::nullopt;
        const std::string_view field(start, static_cast<std::size_t>(at - start));
        bool read = true;
        switch (index) {
        case 3: fields.state = field.front(); break;
        case 14: read = statNumber(field, fields.userTicks); break;
        case 15: read = statNumber(field, fields.systemTicks); break;
        case 22: read = statNumber(field, fields.startTicks); break;
        case 24: read = statNumber(field, fields.residentPages); break;
        default: break;
        }
        if (!read)
            return std::nullopt;
    }
    return fields;
}

} // namespace platform
