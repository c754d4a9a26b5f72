#pragma once

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Media/sim/SimImageCoding.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tervalin::app::testing {

// The real file manager, whose writes fail on demand as a full disk's would,
// and which can run a step of the test just before it creates a file.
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
};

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
