// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/PhoneShareFiles.h"

#include "Platform/Foundation/Files/linux/PosixFiles.h"
#include "Platform/Foundation/Identifiers/Uuid.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tervalin::app {

namespace {

// Puts bytes meant for a phone into files of a private folder and deletes each file after a delay.
// A write prepares the folder, creates a freshly named file and schedules its deletion, which
// deletions_ holds by path until it has run. That map has no lock and the deletions run on the
// main queue, so writes belong there too.
constexpr std::string_view prefix = "clip-";

} // namespace

PhoneShareFiles::PhoneShareFiles(platform::Scheduler& scheduler, std::filesystem::path folder)
    : scheduler_(scheduler), folder_(std::move(folder))
{
}

PhoneShareFiles::~PhoneShareFiles()
{
    // The scheduled blocks capture `this`, so they must not outlive the object. Files still
    // waiting stay on disk for a later sweep.
    for (auto& [file, deletion] : deletions_)
        deletion.cancel();
}

bool PhoneShareFiles::prepareFolder()
{
    try {
        platform::ensurePrivateDirectory(folder_);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("The folder of files sent to a phone is not safe: ") +
                                                  error.what());
        return false;
    }
    // Swept before this object's first file exists: the sweep goes by prefix alone and would take
    // files still waiting for their own deletion.
    if (!swept_)
        sweep();
    return true;
}

void PhoneShareFiles::sweep()
{
    swept_ = true;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        if (entry.path().filename().string().starts_with(prefix))
            std::filesystem::remove(entry.path(), error);
    }
}

std::optional<std::filesystem::path> PhoneShareFiles::write(std::string_view bytes, std::string_view extension)
{
    if (!prepareFolder())
        return std::nullopt;
    std::filesystem::path file;
    try {
        file = folder_ / (std::string(prefix) + platform::makeUuid() + "." + std::string(extension));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    // O_EXCL turns a name already taken into a failure instead of writing over that file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    // The mode must not depend on the process's umask being sane.
    const bool ok = ::fchmod(fd, 0600) == 0 && platform::posix::writeAll(fd, bytes) == 0;
    // Closed even after a failed write, so the descriptor does not leak; close can itself report a
    // write error.
    const bool closed = ::close(fd) == 0;
    // A partial file has no deletion scheduled yet, so it is removed here.
    if (!ok || !closed) {
        ::unlink(file.c_str());
        return std::nullopt;
    }
    deletions_[file] = scheduler_.mainQueue()->asyncAfter(keepFor, [this, file] { forget(file); });
    return file;
}

void PhoneShareFiles::forget(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::remove(file, error);
    deletions_.erase(file);
}

} // namespace tervalin::app
