// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <stdlib.h>

namespace platform::testing {

// A folder standing for /etc: its zone file, "localtime", a link to UTC, and
// a file beside it. Removed with everything in it when the object goes.
class TimeZoneFolder {
public:
    TimeZoneFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tervalin-zone-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        std::filesystem::create_symlink("/usr/share/zoneinfo/Etc/UTC", zoneFile());
        std::ofstream(folder_ / "hostname") << "desk\n";
    }
    ~TimeZoneFolder() { std::filesystem::remove_all(folder_); }
    TimeZoneFolder(const TimeZoneFolder&) = delete;
    TimeZoneFolder& operator=(const TimeZoneFolder&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path zoneFile() const { return folder_ / "localtime"; }

    // The zone set as systemd's timedated sets it: a new link to the zone's
    // file renamed over the old one.
    void setZone(const std::string& name) const
    {
        const auto made = folder_ / ".#localtime";
        std::filesystem::create_symlink("/usr/share/zoneinfo/" + name, made);
        std::filesystem::rename(made, zoneFile());
    }

private:
    std::filesystem::path folder_;
};

} // namespace platform::testing
