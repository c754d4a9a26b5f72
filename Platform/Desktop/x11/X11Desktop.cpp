// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11Desktop.h"

namespace platform {

X11Desktop::X11Desktop(const std::string& displayName, std::shared_ptr<const ProcessTrust> trust,
                       std::optional<std::string> sessionBusAddress,
                       X11DisplayList::ScaleOf scaleOf)
    : pump_(std::make_shared<X11EventPump>(X11Connection::open(displayName)))
{
    const auto& connection = pump_->connection();
    auto clients = std::make_shared<X11ClientList>(connection);
    running_ = std::make_shared<X11RunningApplications>(clients, std::make_shared<X11ApplicationDirectory>(connection));
    requests_ = std::make_shared<X11WindowRequests>(clients);
    workspace_ = std::make_unique<X11Workspace>(pump_, running_);
    accessibility_ = std::make_unique<X11Accessibility>(std::move(trust), running_, requests_,
                                                        std::make_shared<AtspiBus>(std::move(sessionBusAddress)),
                                                        X11AccessibilityObservers::create(pump_, running_));
    windowServer_ = std::make_unique<X11WindowServerList>(running_);
    displays_ = std::make_unique<X11DisplayList>(pump_, std::move(scaleOf));
    control_ = std::make_shared<X11ApplicationControl>(running_, requests_);
    launcher_ = std::make_unique<X11ApplicationLauncher>(running_, control_);
    capture_ = std::make_unique<X11WindowCapture>(running_);
}

X11Desktop::~X11Desktop() = default;

} // namespace platform
