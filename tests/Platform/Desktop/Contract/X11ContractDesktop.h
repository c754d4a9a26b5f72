// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Platform/Desktop/Contract/ContractDesktop.h"

#include "X11Session.h"

#include "Platform/Desktop/x11/X11Desktop.h"
#include "Platform/Desktop/x11/X11WindowRequests.h"

#include <map>

namespace platform::contract {

// The X11 desktop under contract: our Qt window client's windows, managed by
// openbox on Xvfb, moved and closed as a pager would (X11WindowRequests),
// with the window manager's answer read from the session itself; RandR
// monitors removed as when a cable is pulled.
class X11ContractDesktop final : public ContractDesktop {
public:
    explicit X11ContractDesktop(const ContractDesktopOptions& options);
    ~X11ContractDesktop() override;

    Accessibility& accessibility() override { return desktop_->accessibility(); }
    const WindowServerList& windowServer() override { return desktop_->windowServer(); }
    const DisplayList& displays() override { return desktop_->displays(); }
    DisplayReconfiguration& displayReconfiguration() override { return desktop_->displayReconfiguration(); }

    StartedApplication start(const std::string& name, const std::vector<AccessibilityFrame>& frames) override;
    void close(std::uint32_t window) override;
    void kill(pid_t application) override;
    void reserveTopOfFirstDisplay(int height) override;
    void disconnectDisplay(std::size_t index) override;
    std::string logs() const override { return session_.logs(); }

private:
    // Asks the window manager to put the window's frame there and waits
    // until it is.
    void place(xcb_window_t window, const AccessibilityFrame& frame);

    tervalin::testing::X11Session session_;
    // The user's requests, made as a pager makes them.
    const X11ClientReader reader_;
    const X11WindowRequests requests_;
    std::unique_ptr<X11Desktop> desktop_;
    struct Started {
        tervalin::testing::SessionProcess* process = nullptr;
        std::vector<std::uint32_t> windows;
    };
    std::map<pid_t, Started> processes_;
};

} // namespace platform::contract
