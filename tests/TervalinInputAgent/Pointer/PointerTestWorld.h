// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/Pointer/HIDPointerBackends.h"
#include "TervalinInputAgent/Pointer/PointerOriginalsFile.h"

#include "Platform/Desktop/sim/SimDisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimWakeNotices.h"
#include "Platform/Foundation/Files/FileError.h"
#include "Platform/Foundation/Files/linux/LinuxFileManager.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/HID/HIDPropertyKeys.h"
#include "Platform/HID/sim/SimHIDSystem.h"
#include "Platform/Json/JsonParser.h"
#include "VantrelCore/Input/EffectiveConfig.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tervalin::input_agent::testing {

// The real file manager, whose atomic writes can be made to fail.
class PointerFileManager : public platform::LinuxFileManager {
public:
    // Atomic, so a test can flip it whichever thread does the writing.
    std::atomic<bool> writesFail{false};

    void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) override
    {
        // Throws before the real write begins, so a file already at `path` keeps its content.
        if (writesFail.load())
            throw platform::FileError::fromErrno(EACCES, "create temporary", path);
        LinuxFileManager::writeFileAtomically(path, bytes, mode);
    }
};

// A machine for the pointer controller: a temporary home for
// pointer-originals.json, virtual time, and simulated HID devices, displays
// and sleep.
struct PointerTestWorld {
    // Declared first, so the temporary home is in place before the file manager is made and is
    // removed after the other members are gone.
    platform::testing::TemporaryHome home;
    platform::VirtualScheduler scheduler;
    // Typed as the derived class, so tests can reach writesFail on the same object that the
    // controller and PointerOriginalsFile write through.
    std::shared_ptr<PointerFileManager> fileManager = std::make_shared<PointerFileManager>();
    platform::SimHIDSystem hid;
    platform::SimWakeNotices wake;
    platform::SimDisplayReconfiguration displays;

    // Controllers made from separate calls work on these same simulated parts, which is how a
    // device's values and the originals file carry over a restart in the tests.
    HIDPointerBackends backends() { return {scheduler, hid, wake, displays, fileManager}; }

    // Asks PointerOriginalsFile for the path, so the helpers follow if the location changes.
    std::filesystem::path originalsURL() const { return PointerOriginalsFile(fileManager).url(); }

    void writeOriginalsFile(const std::string& content)
    {
        // The folder may not exist yet, since a test can plant a file before anything has been
        // saved.
        std::filesystem::create_directories(originalsURL().parent_path());
        // Goes through the same manager, so planting a file throws while writesFail is set.
        fileManager->writeFileAtomically(originalsURL(), content, 0644);
    }

    // The file's content, or nothing when there is no file.
    std::optional<platform::json::Value> originalsFile() const
    {
        if (!fileManager->fileExists(originalsURL()))
            return std::nullopt;
        // Parsed rather than returned as text, so expectations do not depend on spacing.
        return platform::json::parse(fileManager->readFile(originalsURL()));
    }
};

using platform::HIDPropertyKeys;
using platform::HIDPropertyValue;

// Makes the floating kind even for whole values: number(1) holds 1.0 and is not what
// HidPropertyValue::integer(1) makes.
inline HIDPropertyValue number(double value) { return HIDPropertyValue::floating(value); }

// A wired mouse as it arrives: acceleration and multiplier as the user set
// them in the system's settings.
inline platform::SimHIDDevice mouse(std::uint64_t registryEntry, std::string product = "Wheel Mouse",
                                    double acceleration = 0.5, double multiplier = 1.0)
{
    // With these numbers the default mouse has the stable ID "mouse:1133:49271:Wheel Mouse". The
    // registry entry is not part of it, so two mice need different product names to be told apart
    // in perDevice. No scroll properties are offered here; a test that needs them adds them.
    return {{platform::HIDUsages::mouse},
            registryEntry,
            {{std::string(HIDPropertyKeys::vendorID), HIDPropertyValue::integer(1133)},
             {std::string(HIDPropertyKeys::productID), HIDPropertyValue::integer(49271)},
             {std::string(HIDPropertyKeys::product), HIDPropertyValue::text(std::move(product))},
             {std::string(HIDPropertyKeys::transport), HIDPropertyValue::text("USB")},
             {std::string(HIDPropertyKeys::pointerAcceleration), number(acceleration)},
             {std::string(HIDPropertyKeys::pointerAccelerationMultiplier), number(multiplier)}}};
}

inline platform::SimHIDDevice trackpad(std::uint64_t registryEntry, double acceleration = 1.5,
                                       double multiplier = 1.0)
{
    // Acceleration sits under a key of the trackpad's own, while the multiplier uses the same key
    // as a mouse.
    return {{platform::HIDUsages::touchPad},
            registryEntry,
            {{std::string(HIDPropertyKeys::vendorID), HIDPropertyValue::integer(1452)},
             {std::string(HIDPropertyKeys::productID), HIDPropertyValue::integer(613)},
             {std::string(HIDPropertyKeys::product), HIDPropertyValue::text("Magic Trackpad")},
             {std::string(HIDPropertyKeys::trackpadAcceleration), number(acceleration)},
             {std::string(HIDPropertyKeys::pointerAccelerationMultiplier), number(multiplier)}}};
}

// Has neither the mouse nor the touchpad usage, so it serves as the device that pointer code must
// pass over.
inline platform::SimHIDDevice keyboard(std::uint64_t registryEntry)
{
    return {{platform::HIDUsages::keyboard},
            registryEntry,
            {{std::string(HIDPropertyKeys::product), HIDPropertyValue::text("Keyboard")}}};
}

// Windows mode on, kill switch released, pointer settings on; flat pointer
// for mice (and trackpads when asked) at the given sensitivity.
inline vantrel::core::EffectiveConfig flatConfig(double sensitivity = 2.0, bool trackpadsToo = false)
{
    vantrel::core::EffectiveConfig config;
    config.windowsMode = true;
    config.killSwitchEngaged = false;
    config.pointer.enabled = true;
    config.pointer.defaults.mouse.flatPointer = true;
    config.pointer.defaults.mouse.sensitivity = sensitivity;
    config.pointer.defaults.trackpad.flatPointer = trackpadsToo;
    // Set even when trackpadsToo is false; flatPointer alone says whether trackpads are to be
    // flat.
    config.pointer.defaults.trackpad.sensitivity = sensitivity;
    return config;
}

// flatConfig() already leaves trackpads without the flat pointer by default, so clearing it for
// mice turns it off for both classes. The sensitivity of 2.0 stays in place.
inline vantrel::core::EffectiveConfig plainConfig()
{
    auto config = flatConfig();
    config.pointer.defaults.mouse.flatPointer = false;
    return config;
}

} // namespace tervalin::input_agent::testing
