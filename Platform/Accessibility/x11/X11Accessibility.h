// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/x11/AtspiMenus.h"
#include "Platform/Accessibility/x11/X11AccessibilityObservers.h"
#include "Platform/Accessibility/x11/X11WindowElements.h"
#include "Platform/Desktop/ProcessTrust.h"
#include "Platform/Desktop/x11/X11RunningApplications.h"
#include "Platform/Desktop/x11/X11WindowRequests.h"
#include "Platform/X11/X11ReplyMemo.h"

#include <atomic>
#include <memory>

namespace platform {

// Accessibility on an X session. An application is a process; its windows
// are its managed client windows, the topmost first (without docks and the
// desktop), their numbers their client window ids; its focused window is
// the active window when that is its own, else its topmost window that is
// not minimised. Windows are read and changed through the window manager
// (X11WindowElements); menu bars come from the accessibility bus where the
// application exposes them (AtspiMenus), and otherwise have no value, as for
// an application without a menu bar. Observers hear what the window manager
// says of the application's windows (X11AccessibilityObservers).
//
// Timeouts bound every wait on another program: the window manager carrying
// out a write, or an application answering on the accessibility bus. The
// X server itself answers at once. Every member may be called from any
// thread.
class X11Accessibility final : public Accessibility {
public:
    X11Accessibility(std::shared_ptr<const ProcessTrust> trust, std::shared_ptr<X11RunningApplications> applications,
                     std::shared_ptr<X11WindowRequests> requests, std::shared_ptr<AtspiBus> bus,
                     std::shared_ptr<X11AccessibilityObservers> observers);

    AccessibilityElement systemWideElement() override;
    AccessibilityElement applicationElement(pid_t processIdentifier) override;
    AccessibilityError setMessagingTimeout(const AccessibilityElement& element, Duration timeout) override;
    AccessibilityResult<AccessibilityElement> elementAtPosition(const AccessibilityElement& root, float x,
                                                                float y) override;
    AccessibilityResult<pid_t> processIdentifier(const AccessibilityElement& element) override;
    AccessibilityResult<AccessibilityValue> attributeValue(const AccessibilityElement& element,
                                                           std::string_view attribute) override;
    AccessibilityError setAttributeValue(const AccessibilityElement& element, std::string_view attribute,
                                         const AccessibilityValue& value) override;
    AccessibilityError performAction(const AccessibilityElement& element, std::string_view action) override;
    bool canLookUpWindowNumbers() const override { return true; }
    AccessibilityResult<std::uint32_t> windowNumber(const AccessibilityElement& window) override;
    AccessibilityResult<std::shared_ptr<AccessibilityObserver>> createObserver(
        pid_t processIdentifier, std::shared_ptr<Queue> queue, AccessibilityNotificationHandler handler) override;

private:
    Duration timeoutOf(const X11AccessibilityElement& element) const;
    AccessibilityResult<AccessibilityValue> applicationAttribute(const X11AccessibilityElement& element,
                                                                 std::string_view attribute);
    AccessibilityResult<AccessibilityValue> systemWideAttribute(std::string_view attribute);
    // The process's windows that count as its own, the topmost first.
    std::vector<X11ClientWindow> windowsOf(pid_t processIdentifier) const;
    std::vector<X11ClientWindow> readWindowsOf(pid_t processIdentifier) const;
    std::optional<AccessibilityElement> focusedWindowOf(pid_t processIdentifier) const;
    static bool processExists(pid_t processIdentifier);

    const std::shared_ptr<const ProcessTrust> trust_;
    const std::shared_ptr<X11RunningApplications> applications_;
    const X11WindowElements windows_;
    const AtspiMenus menus_;
    const X11ClientReader reader_;
    const std::shared_ptr<X11AccessibilityObservers> observers_;
    mutable X11ReplyMemo<pid_t, std::vector<X11ClientWindow>> windowsOf_;
    // The global timeout; negative: the default one.
    std::atomic<Duration::rep> globalTimeout_{-1};
};

} // namespace platform
