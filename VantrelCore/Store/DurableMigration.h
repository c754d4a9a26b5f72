#pragma once

#include "Platform/Foundation/Files/FileManager.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::core {

// Replaces a file by a new one in another form, and removes the old file only
// once the new one is in place, readable by its owner alone and proven
// readable. The caller supplies the steps that depend on the data.
class DurableMigration {
public:
    // Produces the new file's content.
    using Seal = std::function<std::string()>;
    // Stores the bytes at the given location. They stay alive, unchanged,
    // until commit returns, so `verify` may compare with them.
    using Write = std::function<void(std::string_view bytes, const std::filesystem::path& location)>;
    // Checks the bytes read back from disk (not the bytes that were produced);
    // they are its own to use up.
    using Verify = std::function<bool(std::string bytes)>;

    explicit DurableMigration(platform::FileManager& files) : files_(files) {}

    // Seals, has `write` store the bytes in a private staging folder beside
    // the destination, makes the staged file 0600, reads it back and has
    // `verify` check it. Only then does the verified file replace the
    // destination (renamed over it, the folder synced), and only then is
    // `source` removed. `write` is expected to sync what it writes. The
    // first failure is thrown and ends the migration: the destination and the
    // source are untouched by any failure before the replacement, and the
    // staging folder never outlives the call. A verification that fails
    // throws platform::FileError (EIO, operation "verify"). A missing source
    // is no failure.
    void commit(const std::optional<std::filesystem::path>& source, const std::filesystem::path& destination,
                const Seal& seal, const Write& write, const Verify& verify) const;

private:
    platform::FileManager& files_;
};

} // namespace vantrel::core
