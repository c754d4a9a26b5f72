// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/WindowServerList.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace platform {

// What a script changed on the simulated window server: which windows are
// listed, their order or whether they are on screen (list), or only where a
// window is or how large (details).
enum class SimWindowChange { list, details };

// One window as a script opens it on the simulated window server.
struct SimWindow {
    pid_t ownerPID = 0;
    std::optional<std::string> ownerName = std::nullopt;
    std::optional<std::string> name = std::nullopt;
    std::int64_t layer = 0;
    // Global display coordinates, origin top left, in points.
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool onScreen = true;
    // The desktop's own windows (wallpaper, icons).
    bool desktopElement = false;
    // Nothing: the window does not say, as most do not.
    std::optional<double> alpha = std::nullopt;

    bool operator==(const SimWindow&) const = default;
};

// The window server of a simulated session. A script opens, closes, hides
// and shows windows; the list comes front to back, the newest window in
// front, filtered by the options as the real server filters it. For readers
// that must cope with a broken server, the script can also make it answer
// with any value at all, or with nothing.
class SimWindowServerList final : public WindowServerList {
public:
    SimWindowServerList() = default;
    SimWindowServerList(const SimWindowServerList&) = delete;
    SimWindowServerList& operator=(const SimWindowServerList&) = delete;

    std::optional<json::Value> copyWindowInfo(std::uint32_t options) const override;

    // --- The script. Naming a window that is not open throws
    // std::invalid_argument.
    // Opens the window in front of all others and returns its number.
    std::int64_t open(SimWindow window);
    // The same under a number of the script's choice, which must be free.
    void open(std::int64_t number, SimWindow window);
    void close(std::int64_t number);
    // A minimised or hidden window is off screen.
    void setOnScreen(std::int64_t number, bool onScreen);
    // Puts the window in front of all others.
    void raise(std::int64_t number);
    void setBounds(std::int64_t number, double x, double y, double width, double height);
    // From now on every request gets `answer` as it is (nothing: no list).
    void answerWith(std::optional<json::Value> answer);
    // Back to describing the windows.
    void answerNormally();
    // Hears of every change the script makes to the windows, after it is
    // made, on the script's thread, as a desktop's watch hears of the real
    // server's; none: nobody hears.
    void setChangeObserver(std::function<void(SimWindowChange)> observer);

private:
    struct Entry;
    // Under mutex_.
    Entry& find(std::int64_t number);
    // Outside mutex_.
    void told(SimWindowChange change) const;

    struct Entry {
        std::int64_t number = 0;
        SimWindow window;
    };

    mutable std::mutex mutex_;
    std::vector<Entry> windows_; // back to front
    std::int64_t nextNumber_ = 1;
    bool scripted_ = false;
    std::optional<json::Value> scriptedAnswer_;
    std::function<void(SimWindowChange)> changeObserver_;
};

} // namespace platform
