// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/FileSearch/linux/IndexRows.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// A row of more columns than any query here asks for is not a row.
constexpr std::int32_t mostColumns = 64;
constexpr std::int32_t unboundType = 0;

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool readInt(std::int32_t& value)
    {
        if (bytes_.size() - position_ < sizeof value)
            return false;
        std::memcpy(&value, bytes_.data() + position_, sizeof value);
        position_ += sizeof value;
        return true;
    }
    bool take(std::size_t count, std::string_view& taken)
    {
        if (bytes_.size() - position_ < count)
            return false;
        taken = bytes_.substr(position_, count);
        position_ += count;
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

} // namespace

IndexRows IndexRows::read(std::string_view bytes, std::size_t mostRows)
{
    IndexRows answer;
    Reader reader(bytes);
    while (answer.rows.size() < mostRows) {
        std::int32_t columns = 0;
        if (!reader.readInt(columns))
            return answer;
        if (columns == 0) {
            answer.complete = true;
            return answer;
        }
        if (columns < 0 || columns > mostColumns)
            return answer;
        std::vector<std::int32_t> types(static_cast<std::size_t>(columns));
        std::vector<std::int32_t> ends(static_cast<std::size_t>(columns));
        for (auto& type : types) {
            if (!reader.readInt(type))
                return answer;
        }
        for (auto& end : ends) {
            if (!reader.readInt(end))
                return answer;
        }
        // Each value ends where the next begins, less its zero byte. Counted
        // in 64 bits: an end at the top of the 32-bit range is a layout the
        // sender may well write, and the next start must not wrap round.
        for (std::size_t column = 0; column < ends.size(); ++column) {
            const std::int64_t start = column == 0 ? 0 : std::int64_t{ends[column - 1]} + 1;
            if (ends[column] < start)
                return answer;
        }
        std::string_view data;
        if (!reader.take(static_cast<std::size_t>(ends.back()) + 1, data))
            return answer;
        std::vector<std::optional<std::string>> row;
        for (std::size_t column = 0; column < ends.size(); ++column) {
            const std::size_t start = column == 0 ? 0 : static_cast<std::size_t>(ends[column - 1]) + 1;
            if (types[column] == unboundType) {
                row.emplace_back();
                continue;
            }
            // A language tag may follow the text after a zero byte of its own.
            std::string_view value = data.substr(start, static_cast<std::size_t>(ends[column]) - start);
            value = value.substr(0, value.find('\0'));
            row.emplace_back(std::string(value));
        }
        answer.rows.push_back(std::move(row));
    }
    return answer;
}

} // namespace platform
