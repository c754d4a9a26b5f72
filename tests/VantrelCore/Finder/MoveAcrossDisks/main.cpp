// SPDX-License-Identifier: GPL-3.0-or-later
// move-across-disks <source> <destination folder> <late file>: moves the
// source into the folder, which lies on another file system, as Paste Move
// Here does; once the source is copied, and before anything of it is
// removed, it writes <late file> into the source, as a program saving into
// that folder during the move would. Then it tells what the move reported
// and what the destination holds, one line each:
//   moved <count> / failed <count> / failure <message> / note <text>
//   item <path below the folder> <type> <mode> <modified ns> <owner> <attributes> <content>
// The destination's file system may be private to this process (a tmpfs of
// private-mount), so only these lines tell the test about it.

#include "VantrelCore/Finder/FinderMoveBatch.h"

#include "Platform/Foundation/Files/linux/LinuxFileManager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/xattr.h>

namespace {

namespace fs = std::filesystem;

class WritesDuringTheMove final : public platform::LinuxFileManager {
public:
    explicit WritesDuringTheMove(fs::path late) : late_(std::move(late)) {}
    void copyItem(const fs::path& from, const fs::path& to) override
    {
        LinuxFileManager::copyItem(from, to);
        std::ofstream(late_) << "late";
    }

private:
    fs::path late_;
};

std::string attributesOf(const platform::FileManager& files, const fs::path& path)
{
    std::string text;
    for (const std::string& name : files.extendedAttributeNames(path)) {
        char value[256] = {};
        const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value - 1);
        text += (text.empty() ? "" : ",") + name + "=" + std::string(value, size > 0 ? static_cast<std::size_t>(size) : 0);
    }
    return text.empty() ? "-" : text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: move-across-disks <source> <destination folder> <late file>\n";
        return 2;
    }
    const fs::path source = argv[1];
    const fs::path folder = argv[2];
    WritesDuringTheMove files(argv[3]);
    const auto result = vantrel::core::performFinderMoveBatch({{source, folder / source.filename()}}, files);
    std::cout << "moved " << result.moved.size() << "\nfailed " << result.failures.size() << "\n";
    for (const auto& failure : result.failures)
        std::cout << "failure " << failure.message << "\n";
    for (const auto& note : result.notes)
        std::cout << "note " << note << "\n";
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, error); entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        const fs::path path = entry->path();
        const platform::FileAttributes attributes = files.attributes(path);
        std::string content = "-";
        if (attributes.type == platform::FileType::regular)
            content = files.readFile(path);
        else if (attributes.type == platform::FileType::symbolicLink)
            content = "->" + fs::read_symlink(path).string();
        std::ostringstream mode;
        mode << std::oct << attributes.permissions;
        const char* type = attributes.type == platform::FileType::directory      ? "folder"
                           : attributes.type == platform::FileType::symbolicLink ? "link"
                                                                                 : "file";
        std::cout << "item " << path.lexically_relative(folder).string() << " " << type << " " << mode.str() << " "
                  << attributes.modificationTime.time_since_epoch().count() << " " << attributes.owner << " "
                  << attributesOf(files, path) << " " << content << "\n";
    }
    return 0;
}
