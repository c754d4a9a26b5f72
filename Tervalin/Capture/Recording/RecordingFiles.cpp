#include "Tervalin/Capture/Recording/RecordingFiles.h"

#include "Platform/Foundation/Files/ApplicationFolders.h"
#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Foundation/Identifiers/Uuid.h"

#include <algorithm>
#include <system_error>

namespace tervalin::app {

std::filesystem::path temporaryRecordingPath(platform::FileManager& files)
{
    const auto folder = platform::ApplicationFolders::cache(files) / "recordings";
    files.createDirectory(folder, true, 0700);
    files.setPermissions(folder, 0700);
    return folder / ("pelvarin-rec-" + platform::makeUuid() + ".mp4");
}

std::string recordingStamp(platform::WallTime when)
{
    std::string stamp = platform::iso8601UTC(when);
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    return stamp;
}

std::string recordingBaseName(platform::WallTime when) { return "Pelvarin Recording " + recordingStamp(when); }

std::filesystem::path recordingDestination(const platform::FileManager& files, const std::filesystem::path& folder,
                                           std::string_view baseName, std::string_view extension)
{
    const std::string base(baseName);
    const std::string suffix = "." + std::string(extension);
    auto candidate = folder / (base + suffix);
    for (int number = 2; files.fileExists(candidate); ++number)
        candidate = folder / (base + " (" + std::to_string(number) + ")" + suffix);
    return candidate;
}

void moveRecording(platform::FileManager& files, const std::filesystem::path& from, const std::filesystem::path& to)
{
    try {
        files.moveItem(from, to);
        return;
    } catch (const platform::FileError& error) {
        if (error.code() != std::errc::cross_device_link)
            throw;
    }
    // copyItem syncs the copy and leaves nothing behind when it fails.
    files.copyItem(from, to);
    try {
        files.removeItem(from);
    } catch (const platform::FileError&) {
        // The recording is saved; a leftover in the cache is the lesser harm.
    }
}

} // namespace tervalin::app
