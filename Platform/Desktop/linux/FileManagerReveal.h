// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/FileReveal.h"
#include "Platform/Foundation/Log/Logger.h"

#include <string>

namespace platform {

// The file manager through the freedesktop FileManager1 D-Bus interface
// (Nautilus, Nemo, Caja, Dolphin, PCManFM and others answer it, and the
// session bus starts one that is installed but not running). When no file
// manager answers, the folder (for a reveal: the item's folder) is opened
// with its default handler, which `openWithDefaultHandler` does; only ever
// with a folder's URI. The D-Bus call and the opening run on `workQueue`.
class FileManagerReveal final : public FileReveal {
public:
    struct Options {
        // A D-Bus address; empty: the session bus.
        std::string busAddress{};
    };
    // Opens a "file://" URI with the desktop's default handler; false and
    // the reason when it could not. An empty opener: nothing but the file
    // manager is ever asked, and its silence is the failure.
    using Opener = std::function<bool(const std::string& uri, std::string& error)>;

    FileManagerReveal(std::shared_ptr<Queue> workQueue, Options options, Opener openWithDefaultHandler);
    ~FileManagerReveal() override;
    FileManagerReveal(const FileManagerReveal&) = delete;
    FileManagerReveal& operator=(const FileManagerReveal&) = delete;

    // Opens through GIO's default application for the URI's type.
    static Opener gioDefaultHandler();

    void revealFile(const std::filesystem::path& item, std::shared_ptr<Queue> queue, Completion done) override;
    void openFolder(const std::filesystem::path& folder, std::shared_ptr<Queue> queue, Completion done) override;

private:
    class Bus;
    // Asks the file manager, then falls back on the default handler of
    // `folder`, which is checked to be a folder first.
    static DesktopOpenResult show(Bus& bus, const Opener& opener, const char* method,
                                  const std::filesystem::path& item, const std::filesystem::path& folder);

    const std::shared_ptr<Queue> workQueue_;
    const std::shared_ptr<Bus> bus_;
    const Opener opener_;
};

} // namespace platform
