// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/ClipboardHistoryFiles.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <vector>

namespace tervalin::app {

namespace fs = std::filesystem;
using vantrel::core::VantrelLogger;

namespace {

// Keeps the clipboard history's folder closed to others and moves an encrypted file that cannot be
// opened out of the way. storageDirectory makes or tightens the folder each time it is called, and
// since encryptedFile and olderFile go through it, asking for a path also touches the disk.
// setAsideUnreadable renames the file to a stamped name, narrows its permissions and then lets
// removeOldUnreadable drop the oldest surplus. Only the rename decides its success; failures of
// the later steps are passed over.
constexpr mode_t ownerOnlyFolder = 0700;
constexpr mode_t ownerOnlyFile = 0600;

// "2026-12-12T13-48-26Z": the time as file names on every system can hold it.
std::string fileStamp(platform::WallTime now)
{
    std::string stamp = platform::iso8601UTC(now);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return stamp;
}

} // namespace

fs::path ClipboardHistoryFiles::storageDirectory() const
{
    // The bare name is only a starting value: it is returned, as a relative path, if the data
    // folder cannot be determined.
    fs::path folder = folder_.empty() ? fs::path(platform::ApplicationFolders::name) : folder_;
    try {
        if (folder_.empty())
            folder = platform::ApplicationFolders::data(files_);
        files_.createDirectory(folder, true, ownerOnlyFolder);
        const auto attributes = files_.attributes(folder);
        // Only the group and other bits are taken away. For 0755 the test gives 055, so the folder
        // becomes 0700; one that is 0700 already is not written to.
        if ((attributes.permissions & 077) != 0)
            files_.setPermissions(folder, attributes.permissions & ~mode_t{077});
    } catch (const platform::FileError&) {
    }
    return folder;
}

std::optional<std::string> ClipboardHistoryFiles::read(const fs::path& file) const
{
    try {
        return files_.readFile(file);
    } catch (const platform::FileError&) {
        return std::nullopt;
    }
}

bool ClipboardHistoryFiles::exists(const fs::path& file) const { return files_.fileExists(file); }

bool ClipboardHistoryFiles::setAsideUnreadable(platform::WallTime now) const
{
    const fs::path folder = storageDirectory();
    const fs::path encrypted = folder / encryptedName;
    if (!files_.fileExists(encrypted))
        return true;
    const std::string name = unreadablePrefix + fileStamp(now);
    // The first try has no number, the next ones add "-2" up to "-99". If all of these are taken,
    // the result is false and the encrypted file stays where it is.
    for (int number = 1; number < 100; ++number) {
        const fs::path aside = folder / (number == 1 ? name : name + "-" + std::to_string(number));
        try {
            files_.moveItem(encrypted, aside);
        } catch (const platform::FileError& error) {
            // A taken name leads to the next number, so a file kept earlier is not overwritten.
            // Any other error would meet the next name too, and ends the attempt.
            if (error.code() == std::errc::file_exists)
                continue;
            VantrelLogger::app().error(std::string("Could not keep the unreadable clipboard history aside: ")
                                       + error.what());
            return false;
        }
        try {
            files_.setPermissions(aside, ownerOnlyFile);
        } catch (const platform::FileError&) {
            // The folder is the user's alone in any case.
        }
        VantrelLogger::app().notice("The clipboard history file could not be opened; it is kept as "
                                    + aside.filename().string() + " and a new one is started");
        // Runs after the move, so the file just set aside counts among those kept.
        removeOldUnreadable(folder);
        return true;
    }
    return false;
}

// A folder that cannot be listed leaves the old files in place until a later call.
void ClipboardHistoryFiles::removeOldUnreadable(const fs::path& folder) const
{
    std::vector<fs::path> kept;
    try {
        for (const fs::path& entry : files_.contentsOfDirectory(folder)) {
            if (entry.filename().string().starts_with(unreadablePrefix))
                kept.push_back(entry);
        }
    } catch (const platform::FileError&) {
        return;
    }
    // The stamp sorts by time; a number added to a taken name sorts after it.
    std::sort(kept.begin(), kept.end());
    // With five files the first two in the sorted list go. The entry leaves the list even when its
    // removal fails; otherwise the loop would try the same file forever.
    while (kept.size() > keptUnreadable) {
        try {
            files_.removeItem(kept.front());
        } catch (const platform::FileError&) {
        }
        kept.erase(kept.begin());
    }
}

} // namespace tervalin::app
