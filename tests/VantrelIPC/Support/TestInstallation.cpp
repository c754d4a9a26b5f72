// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestInstallation.h"

#include "ProgramFileLinks.h"

#include "VantrelIPC/VantrelCodeSigning.h"

#include <cstdlib>
#include <stdexcept>

#include <sys/stat.h>

namespace vantrel::ipc::testing {

namespace {

// Directories the way an installation makes them: only the owner writes.
void makeDirectories(const std::filesystem::path& root, const std::filesystem::path& relative)
{
    auto current = root;
    for (const auto& part : relative) {
        // One level per step, so every folder on the way gets the mode, not just the last:
        // "libexec/tervalin" sets libexec, then libexec/tervalin. The chmod makes the result
        // independent of the process's umask.
        current /= part;
        std::filesystem::create_directory(current);
        ::chmod(current.c_str(), 0755);
    }
}

} // namespace

TestInstallation::TestInstallation(ProgramFiles files) : files_(files)
{
    // mkdtemp overwrites the X's in place, so the string must be writable and holds the real path
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "tervalin-installation-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    programFolder_ = root_ / "libexec" / "tervalin";
    makeDirectories(root_, "libexec/tervalin");
    // The state and cache folders that environment() names are not created here; a program finds
    // them absent at first.
    for (const auto* dir : {"run", "home", "config", "data"}) {
        std::filesystem::create_directory(root_ / dir);
        ::chmod((root_ / dir).c_str(), 0700);
    }
}

TestInstallation::~TestInstallation()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TestInstallation::install(const std::filesystem::path& program, const std::string& identifier)
{
    // An identifier without a peer program makes at() throw before any file is placed.
    const auto target = programFolder_ / VantrelCodeSigning::peerPrograms().at(identifier);
    put(program, target);
    return target;
}

std::filesystem::path TestInstallation::installOutside(const std::filesystem::path& program, const std::string& name)
{
    makeDirectories(root_, "elsewhere");
    const auto target = root_ / "elsewhere" / name;
    put(program, target);
    return target;
}

void TestInstallation::put(const std::filesystem::path& program, const std::filesystem::path& target)
{
    // Only the first placing of a program is a link; insert() reports false for a second one,
    // which is then copied. The canonical path makes two spellings of one file count as the same
    // program. With ownCopies the set is never touched.
    if (files_ == ProgramFiles::shared && linked_.insert(std::filesystem::weakly_canonical(program)).second)
        linkProgramFile(program, target);
    else
        copyProgramFile(program, target);
}

std::map<std::string, std::string> TestInstallation::environment(Desktop desktop) const
{
    std::map<std::string, std::string> variables{
        {"HOME", (root_ / "home").string()},
        {"XDG_RUNTIME_DIR", (root_ / "run").string()},
        {"XDG_CONFIG_HOME", (root_ / "config").string()},
        {"XDG_DATA_HOME", (root_ / "data").string()},
        {"XDG_STATE_HOME", (root_ / "state").string()},
        {"XDG_CACHE_HOME", (root_ / "cache").string()},
    };
    // For the display desktop the variable is left out of the map altogether.
    if (desktop == Desktop::demo)
        variables["TERVALIN_DESKTOP"] = "sim";
    return variables;
}

} // namespace vantrel::ipc::testing
