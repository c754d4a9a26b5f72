// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace platform::json;

// Any text the parser accepts must write in both styles, read back as the
// same tree, and write again to the same bytes. Parse errors are fine; any
// other exception or a mismatch aborts, which libFuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Value value;
    try {
        value = parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const ParseError&) {
        return 0;
    }
    for (auto style : {WriteStyle::pretty, WriteStyle::compact}) {
        std::string written = write(value, style);
        Value reread = parse(written);
        if (!(reread == value) || write(reread, style) != written)
            std::abort();
    }
    return 0;
}
