// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/AccessibilityElement.h"
#include "Platform/Accessibility/x11/AtspiBus.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <sys/types.h>
#include <xcb/xcb.h>

namespace platform {

// What an element of the X11 Accessibility backend stands for: the desktop,
// an application (a process), one of its client windows, the close button
// the window manager draws on it, or an object of the application's menus
// on the accessibility bus.
class X11AccessibilityElement final : public AccessibilityElement::Reference {
public:
    enum class Kind { systemWide, application, window, closeButton, menu };
    // A menu object's place: the menu bar, one of its top-level entries, or
    // anything below them.
    enum class MenuPlace { bar, topLevel, inside };

    static AccessibilityElement make(Kind kind, pid_t processIdentifier, xcb_window_t window = XCB_WINDOW_NONE);
    static AccessibilityElement makeMenu(pid_t processIdentifier, AtspiObject object, MenuPlace place);
    // The backend's view of a handle it made; nullptr for anybody else's.
    static X11AccessibilityElement* of(const AccessibilityElement& element);

    Kind kind() const { return kind_; }
    pid_t processIdentifier() const { return processIdentifier_; }
    xcb_window_t window() const { return window_; }
    const AtspiObject& menuObject() const { return menuObject_; }
    MenuPlace menuPlace() const { return menuPlace_; }

    // The handle's own messaging timeout; nothing when it follows the
    // global one.
    std::optional<Duration> timeout() const;
    void setTimeout(std::optional<Duration> timeout);

    // A menu object's role on the bus, which never changes: asked once.
    std::optional<std::string> cachedRole() const;
    void cacheRole(std::string role);

    // A window as it was read when the handle was made (its `fields`, see
    // X11ClientFields), for reads that come right after: a listing of an
    // application's windows is usually followed by a question to each.
    static constexpr Duration snapshotLifetime = std::chrono::milliseconds(100);
    void keepSnapshot(X11ClientWindow window, std::uint32_t fields);
    // The snapshot when it holds `fields` and is younger than its lifetime.
    std::optional<X11ClientWindow> snapshot(std::uint32_t fields) const;
    // After a change the window must be read again.
    void dropSnapshot();

    bool refersToSameElement(const Reference& other) const override;

private:
    X11AccessibilityElement(Kind kind, pid_t processIdentifier, xcb_window_t window, AtspiObject object,
                            MenuPlace place);

    const Kind kind_;
    const pid_t processIdentifier_;
    const xcb_window_t window_;
    const AtspiObject menuObject_;
    const MenuPlace menuPlace_;
    std::atomic<Duration::rep> timeout_{-1};
    mutable std::mutex mutex_;
    std::optional<std::string> role_;
    struct Snapshot {
        X11ClientWindow window;
        std::uint32_t fields = 0;
        std::chrono::steady_clock::time_point taken;
    };
    std::optional<Snapshot> snapshot_;
};

} // namespace platform
