#include "Platform/ProcessTable/linux/ProcStatLine.h"

#include <charconv>

namespace platform {
namespace {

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
    fields.kernelName = line.substr(open + 1, close - open - 1);
    std::size_t at = close + 1;
    for (int index = 3; index <= 24; ++index) {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const std::size_t end = std::min(line.find_first_of(" \n", at), line.size());
        const std::string_view field = line.substr(at, end - at);
        if (field.empty())
            return std::nullopt;
        at = end;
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
