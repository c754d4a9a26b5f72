// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11Desktop.h"

#include "Platform/X11/X11ReplyCache.h"

namespace platform {

namespace {

// The connection every reader shares, answering from what the server said
// last while the watch hears of no change.
std::shared_ptr<X11Connection> connectionKeeping(const std::string& displayName,
                                                 const std::shared_ptr<X11ChangeWatch>& changes)
{
    auto connection = X11Connection::open(displayName);
    connection->useReplyCache(std::make_shared<X11ReplyCache>(changes));
    return connection;
}

} // namespace

X11Desktop::X11Desktop(const std::string& displayName, std::shared_ptr<const ProcessTrust> trust,
                       std::optional<std::string> sessionBusAddress,
                       X11DisplayList::ScaleOf scaleOf)
    : changes_(std::make_shared<X11ChangeWatch>(displayName)),
      pump_(std::make_shared<X11EventPump>(connectionKeeping(displayName, changes_)))
{
    // First of the pump's subscribers: whatever a later one does on the
    // word of an event reads past what was kept before it.
    changeNotes_ = pump_->subscribe([changes = changes_](const xcb_generic_event_t&) { changes->noteChange(); });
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
