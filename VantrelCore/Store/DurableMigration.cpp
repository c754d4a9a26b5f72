#include "VantrelCore/Store/DurableMigration.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <system_error>

namespace vantrel::core {

namespace {

// A folder only the owner can enter, removed with whatever it holds when the
// migration leaves, however it leaves.
class StagingFolder {
public:
    StagingFolder(platform::FileManager& files, const std::filesystem::path& destination)
        : files_(files),
          path_(destination.parent_path() / ("." + destination.filename().string() + ".migrating-"
                                             + platform::makeUuid()))
    {
        files_.createDirectory(path_, false, 0700);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    ~StagingFolder()
    {
        try {
            files_.removeItem(path_);
        } catch (const platform::FileError&) {
            // Nothing sensitive can leak from a 0700 folder; leaving it is
            // better than failing a migration that already succeeded.
        }
    }

    const std::filesystem::path& path() const { return path_; }

private:
    platform::FileManager& files_;
    std::filesystem::path path_;
};

constexpr mode_t ownerReadWrite = 0600;

} // namespace

void DurableMigration::commit(const std::optional<std::filesystem::path>& source,
                              const std::filesystem::path& destination, const Seal& seal, const Write& write,
                              const Verify& verify) const
{
    const std::string bytes = seal();

    {
        const StagingFolder staging(files_, destination);
        const std::filesystem::path staged = staging.path() / destination.filename();
        write(bytes, staged);
        files_.setPermissions(staged, ownerReadWrite);
        if (!verify(files_.readFile(staged)))
            throw platform::FileError(std::make_error_code(std::errc::io_error), "verify", destination);
        // The very file that was verified takes the destination's place,
        // synced to disk, before the only other copy of the data goes away.
        // It is renamed, not written again: the staging folder lies beside
        // the destination, on the same file system.
        files_.replaceItem(staged, destination);
    }

    if (source && files_.fileExists(*source))
        files_.removeItem(*source);
}

} // namespace vantrel::core
