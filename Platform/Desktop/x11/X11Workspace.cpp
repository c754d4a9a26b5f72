#include "Platform/Desktop/x11/X11Workspace.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>

#include <xcb/res.h>

namespace platform {

X11Workspace::X11Workspace(const std::string& displayName)
    : connection_(X11Connection::open(displayName)), properties_(*connection_),
      worker_(std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-workspace")),
      index_(DesktopEntryIndex::scan()), scanned_(std::chrono::steady_clock::now())
{
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_->get(), connection_->root(), XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t activeWindow = connection_->atoms().get("_NET_ACTIVE_WINDOW");
    pump_ = std::make_unique<X11EventPump>(connection_);
    pumpSubscription_ = pump_->subscribe([this, activeWindow](const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return;
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        // Reading the application takes round trips: not on the pump.
        if (notify.window == connection_->root() && notify.atom == activeWindow)
            worker_->async([this] { activeWindowChanged(); });
    });
    worker_->async([this] { announced_ = frontmostApplication(); });
    connection_->flush();
}

X11Workspace::~X11Workspace()
{
    pumpSubscription_.cancel();
    worker_.reset();
    pump_.reset();
}

std::optional<RunningApplication> X11Workspace::frontmostApplication() const
{
    auto window = properties_.window(connection_->root(), "_NET_ACTIVE_WINDOW");
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return applicationOf(*window);
}

std::vector<RunningApplication> X11Workspace::runningApplications() const
{
    std::vector<RunningApplication> applications;
    for (auto window : properties_.windows(connection_->root(), "_NET_CLIENT_LIST").value_or(std::vector<xcb_window_t>{})) {
        auto application = applicationOf(window);
        if (!application)
            continue;
        const bool known = std::any_of(applications.begin(), applications.end(), [&](const RunningApplication& a) {
            return application->processIdentifier != 0 ? a.processIdentifier == application->processIdentifier
                                                       : a == *application;
        });
        if (!known)
            applications.push_back(std::move(*application));
    }
    return applications;
}

Subscription X11Workspace::observeApplicationActivation(
    std::shared_ptr<Queue> queue, std::function<void(const std::optional<RunningApplication>&)> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

void X11Workspace::activeWindowChanged()
{
    auto frontmost = frontmostApplication();
    // Another window of the same application is no activation.
    if (frontmost == announced_)
        return;
    announced_ = frontmost;
    if (frontmost)
        observers_.notify(frontmost);
}

std::optional<RunningApplication> X11Workspace::applicationOf(xcb_window_t window) const
{
    // A window that names neither its class nor its process is gone, or no
    // application's.
    auto windowClass = properties_.windowClass(window);
    if (!windowClass && !properties_.cardinal(window, "_NET_WM_PID"))
        return std::nullopt;
    const pid_t pid = processOf(window);
    RunningApplication application;
    application.processIdentifier = pid;
    if (windowClass) {
        const auto entry = entryFor(*windowClass, properties_.text(window, "_GTK_APPLICATION_ID"));
        if (entry) {
            application.bundleIdentifier = entry->id;
            application.localizedName = entry->name;
        } else if (!windowClass->className.empty()) {
            application.bundleIdentifier = windowClass->className;
            application.localizedName = windowClass->className;
        }
    }
    return application;
}

pid_t X11Workspace::processOf(xcb_window_t window) const
{
    // The server knows which process made the window's connection; the
    // window's own word (_NET_WM_PID) only when it cannot tell.
    xcb_connection_t* c = connection_->get();
    const xcb_res_client_id_spec_t spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto reply = x11Reply(xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &spec), nullptr));
    if (reply) {
        for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0;
             xcb_res_client_id_value_next(&it)) {
            if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
                xcb_res_client_id_value_value_length(it.data) > 0)
                return static_cast<pid_t>(*xcb_res_client_id_value_value(it.data));
        }
    }
    return static_cast<pid_t>(properties_.cardinal(window, "_NET_WM_PID").value_or(0));
}

std::optional<DesktopEntry> X11Workspace::entryFor(const X11WindowClass& windowClass,
                                                   const std::optional<std::string>& gtkId) const
{
    std::lock_guard lock(mutex_);
    if (const auto* entry = index_.match(windowClass.instance, windowClass.className, gtkId))
        return *entry;
    // An application installed since the last scan.
    const auto now = std::chrono::steady_clock::now();
    if (now - scanned_ < rescanInterval)
        return std::nullopt;
    index_ = DesktopEntryIndex::scan();
    scanned_ = now;
    const auto* entry = index_.match(windowClass.instance, windowClass.className, gtkId);
    return entry ? std::optional(*entry) : std::nullopt;
}

} // namespace platform
