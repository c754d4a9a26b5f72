// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Store/DurableMigration.h"

namespace vantrel::core {

namespace {

constexpr mode_t ownerReadWrite = 0600;

} // namespace

void DurableMigration::commit(const std::optional<std::filesystem::path>& source,
                              const std::filesystem::path& destination, const Write& write) const
{
    // Owner-only from its creation on. What `write` checked is what the
    // file holds: reading the file back straight after the write would be
    // served from the very pages the write filled, not from the disk, and
    // prove nothing more.
    files_.writeFileInPieces(destination, write, ownerReadWrite);
    // Exactly 0600, whatever the umask took away.
    files_.setPermissions(destination, ownerReadWrite);
    if (source && files_.fileExists(*source))
        files_.removeItem(*source);
}

} // namespace vantrel::core
