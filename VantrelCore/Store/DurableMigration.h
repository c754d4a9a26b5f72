// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace vantrel::core {

// Replaces a file by a new one in another form, and removes the old file only
// once the new one is in place, readable by its owner alone and synced to
// disk. The caller makes the content, and proves it, as it writes it.
class DurableMigration {
public:
    // Makes the new file's content and hands it to `pieces` as it goes. It
    // checks what it made (that the bytes it handed over read back as what
    // was meant) and throws when they do not: nothing is then put in place.
    using Write = std::function<void(platform::FilePieces& pieces)>;

    explicit DurableMigration(platform::FileManager& files) : files_(files) {}

    // Has `write` fill a temporary file beside the destination, created
    // owner-only; only once it is whole, checked and synced does it take the
    // destination's place (renamed over it, the folder synced once), and
    // only then is `source` removed. The first failure is thrown and ends the
    // migration: the destination and the source are untouched by any failure
    // before the replacement, and no temporary file outlives the call. A
    // missing source is no failure.
    void commit(const std::optional<std::filesystem::path>& source, const std::filesystem::path& destination,
                const Write& write) const;

private:
    platform::FileManager& files_;
};

} // namespace vantrel::core
