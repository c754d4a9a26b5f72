// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipServices.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Media/sim/SimImageCoding.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tervalin::app::testing {

// The real file manager, whose writes fail on demand as a full disk's would,
// which can run a step of the test just before it creates a file, and which
// can act as a network mount: no RENAME_NOREPLACE, no folder sync.
class FailingFiles final : public platform::LinuxFileManager {
public:
    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override
    {
        if (failWrites)
            throw platform::FileError::fromErrno(ENOSPC, "write", path);
        LinuxFileManager::writeFileAtomically(path, bytes, mode);
    }
    void createFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0644) override
    {
        if (beforeCreate)
            std::exchange(beforeCreate, {})(path);
        if (failWrites)
            throw platform::FileError::fromErrno(ENOSPC, "write", path);
        LinuxFileManager::createFileAtomically(path, bytes, mode);
    }

    bool failWrites = false;
    // Runs once, at the next creation, with the path about to be created.
    std::function<void(const std::filesystem::path&)> beforeCreate;
    bool knowsNoReplace = true;
    bool foldersSync = true;

protected:
    int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) const override
    {
        return knowsNoReplace ? LinuxFileManager::renameWithoutReplacing(from, to) : EINVAL;
    }
    int syncDirectory(const std::filesystem::path& directory) const override
    {
        return foldersSync ? LinuxFileManager::syncDirectory(directory) : EIO;
    }
};

// Two screens side by side, the pointer on the first.
class FixedScreens final : public SnipScreens {
public:
    std::vector<vantrel::core::Rect> frames() const override { return screens; }
    vantrel::core::Point pointer() const override { return pointerAt; }
    ScreenInsets taskbarInsets(const vantrel::core::Rect&) const override { return insets; }
    platform::DesktopSpace space() const override { return {900}; }

    std::vector<vantrel::core::Rect> screens{vantrel::core::Rect(0, 0, 1600, 900),
                                             vantrel::core::Rect(1600, 0, 800, 600)};
    vantrel::core::Point pointerAt{400, 300};
    ScreenInsets insets;
};

// A desktop picture whose every pixel tells its place.
inline platform::CapturedImage numberedDesktop(int width, int height)
{
    platform::CapturedImage desktop{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            desktop.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(y * 4096 + x));
    return desktop;
}

// A temporary home with the real files and defaults on it, the simulated
// codec and a virtual clock.
struct CaptureTestWorld {
    CaptureTestWorld() { defaults = std::make_unique<platform::Defaults>("com.caldremon.tervalin", files); }

    // A picture whose every pixel is `colour`.
    static platform::SharedImage solidImage(int width, int height, std::uint32_t colour = 0xFF336699)
    {
        auto image = std::make_shared<platform::CapturedImage>();
        image->width = width;
        image->height = height;
        image->pixels.assign(static_cast<std::size_t>(width) * height, colour);
        return image;
    }

    platform::testing::TemporaryHome home;
    std::shared_ptr<FailingFiles> files = std::make_shared<FailingFiles>();
    std::unique_ptr<platform::Defaults> defaults;
    platform::SimImageCoding codec;
    platform::VirtualScheduler scheduler;
};

} // namespace tervalin::app::testing
