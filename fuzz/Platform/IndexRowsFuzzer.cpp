// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the reader of the desktop file index's answer,
// which another program writes to a descriptor we hand it. Besides not
// crashing or throwing, every row read must hold no more values than a row
// may have, and reading no more rows than asked must give a prefix of the
// whole answer.

#include "Platform/FileSearch/linux/IndexRows.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using platform::IndexRows;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IndexRows all = IndexRows::read(bytes);
    for (const auto& row : all.rows) {
        if (row.empty() || row.size() > 64)
            std::abort();
    }
    if (!all.rows.empty()) {
        const IndexRows first = IndexRows::read(bytes, 1);
        if (first.rows.size() != 1 || first.rows.front() != all.rows.front())
            std::abort();
    }
    return 0;
}
