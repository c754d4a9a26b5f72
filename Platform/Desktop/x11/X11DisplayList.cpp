// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11DisplayList.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/X11/X11AtomCache.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11PropertyBatch.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11ReplyCache.h"

#include <algorithm>

#include <xcb/randr.h>

namespace platform {

namespace {

// A band that a dock keeps to itself along one edge of the root window.
struct Strut {
    // Tells withoutStruts() which side of a monitor to cut; the band alone cannot, as one in a
    // corner touches two edges.
    enum class Edge { left, right, top, bottom } edge;
    X11WindowRect band;
};

// Borders are half-open, so neighbours do not overlap: a monitor ending at x 1920 and one starting
// there fail 1920 < 1920.
bool overlaps(const X11WindowRect& a, const X11WindowRect& b)
{
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

X11WindowRect intersection(const X11WindowRect& a, const X11WindowRect& b)
{
    const auto x = std::max(a.x, b.x);
    const auto y = std::max(a.y, b.y);
    const auto maxX = std::min(a.maxX(), b.maxX());
    const auto maxY = std::min(a.maxY(), b.maxY());
    // Rectangles that lie apart would give negative sizes; these become 0.
    return {x, y, std::max(0, maxX - x), std::max(0, maxY - y)};
}

// The bands of _NET_WM_STRUT_PARTIAL (left, right, top, bottom, then the
// start and end of each band along its edge) or _NET_WM_STRUT (the whole
// edge).
std::vector<Strut> strutsOf(const std::vector<std::uint32_t>& values, const X11WindowRect& root)
{
    std::vector<Strut> struts;
    if (values.size() < 4)
        return struts;
    // Twelve values carry a start and end for each band; with 4 to 11 only the thicknesses are
    // used and the bands run along the whole edge.
    const bool partial = values.size() >= 12;
    auto range = [&](std::size_t start, std::int32_t whole) -> std::pair<std::int32_t, std::int32_t> {
        if (!partial)
            return {0, whole};
        // The property's end is the last pixel inside the band, so 1 is added to get a half-open
        // range: 0 to 1919 becomes 0 to 1920, a width of 1920.
        return {static_cast<std::int32_t>(values[start]), static_cast<std::int32_t>(values[start + 1]) + 1};
    };
    // A dock on one edge leaves the other thicknesses 0, so a top panel yields one strut instead
    // of four. Dropping empty bands also matters to overlaps(), which can report a band without
    // width as overlapping.
    auto add = [&](Strut::Edge edge, X11WindowRect band) {
        if (band.width > 0 && band.height > 0)
            struts.push_back({edge, band});
    };
    const auto left = static_cast<std::int32_t>(values[0]);
    const auto right = static_cast<std::int32_t>(values[1]);
    const auto top = static_cast<std::int32_t>(values[2]);
    const auto bottom = static_cast<std::int32_t>(values[3]);
    auto [leftStart, leftEnd] = range(4, root.height);
    auto [rightStart, rightEnd] = range(6, root.height);
    auto [topStart, topEnd] = range(8, root.width);
    auto [bottomStart, bottomEnd] = range(10, root.width);
    add(Strut::Edge::left, {0, leftStart, left, leftEnd - leftStart});
    // Struts are measured from the edges of the root window, not of a monitor: on a root 3840
    // wide, a right strut of 50 starts at x 3790.
    add(Strut::Edge::right, {root.width - right, rightStart, right, rightEnd - rightStart});
    add(Strut::Edge::top, {topStart, 0, topEnd - topStart, top});
    add(Strut::Edge::bottom, {bottomStart, root.height - bottom, bottomEnd - bottomStart, bottom});
    return struts;
}

// Cuts the bands off one after another, each from what the earlier ones left, so docks on the same
// edge do not add up. On a monitor 1080 high, top bands of 30 and 50 leave first y 30 and height
// 1050, then y 50 and height 1030. A band that covers only part of the monitor's side still cuts
// that whole side.
X11WindowRect withoutStruts(X11WindowRect monitor, const std::vector<Strut>& struts)
{
    for (const auto& strut : struts) {
        if (!overlaps(strut.band, monitor))
            continue;
        switch (strut.edge) {
        case Strut::Edge::left: {
            // Bounded by the monitor's far side, so that a band reaching past it leaves width 0,
            // not less. For a monitor at x 1920 and 1920 wide, a left strut of 1970 gives edge
            // 1970 and leaves a width of 1870.
            const auto edge = std::min(strut.band.maxX(), monitor.maxX());
            // The width has to shrink before x moves, as the difference is taken from the old x.
            monitor.width -= edge - monitor.x;
            monitor.x = edge;
            break;
        }
        // The left side stays and only the width changes; a band that starts left of the monitor
        // leaves width 0.
        case Strut::Edge::right: monitor.width = std::max(strut.band.x, monitor.x) - monitor.x; break;
        case Strut::Edge::top: {
            const auto edge = std::min(strut.band.maxY(), monitor.maxY());
            monitor.height -= edge - monitor.y;
            monitor.y = edge;
            break;
        }
        case Strut::Edge::bottom: monitor.height = std::max(strut.band.y, monitor.y) - monitor.y; break;
        }
    }
    return monitor;
}

DisplayRect rootRect(const X11WindowRect& rect)
{
    return {static_cast<double>(rect.x), static_cast<double>(rect.y), static_cast<double>(rect.width),
            static_cast<double>(rect.height)};
}

DesktopSpace spaceOf(const std::vector<X11Monitor>& monitors)
{
    std::vector<DisplayRect> bounds;
    for (const auto& monitor : monitors)
        bounds.push_back(rootRect(monitor.bounds));
    return DesktopSpace::below(bounds);
}

// FNV-1a, never 0.
DisplayID hashName(std::string_view name)
{
    // The result depends on the name's bytes alone, so a monitor that is unplugged and comes back
    // under the same name has the same ID, and a removed one can still be reported by its name.
    // The multiplication wraps modulo 2^32, which the hash counts on.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash == 0 ? 1 : hash;
}

} // namespace

// Subscribes to the pump before asking the server for events, and takes the first snapshot last.
// The event handler only queues arrangementChanged() on worker_, so the round trips of reading the
// monitors are not made inside the handler.
X11DisplayList::X11DisplayList(std::shared_ptr<X11EventPump> pump, ScaleOf scaleOf)
    : pump_(std::move(pump)), scaleOf_(std::move(scaleOf)),
      clients_(std::make_shared<X11ClientList>(pump_->connection())),
      reader_(pump_->connection()),
      worker_(std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-displays"))
{
    auto& connection = *pump_->connection();
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = connection.root();
    const auto* randr = xcb_get_extension_data(c, &xcb_randr_id);
    const bool hasRandr = randr != nullptr && randr->present;
    // The server assigns an extension's event numbers at run time, so RandR's are offsets from
    // this base.
    const std::uint8_t firstEvent = hasRandr ? randr->first_event : 0;
    subscription_ = pump_->subscribe([this, hasRandr, firstEvent, root](const xcb_generic_event_t& event) {
        // The top bit marks an event that another client sent; without it the type compares the
        // same either way.
        const auto type = event.response_type & 0x7F;
        const bool randrNotice =
            hasRandr && (type == firstEvent + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == firstEvent + XCB_RANDR_NOTIFY);
        // The server tells every change of its monitors, those set by name
        // included, by configuring the root window anew.
        const bool rootConfigured =
            type == XCB_CONFIGURE_NOTIFY
            && reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == root;
        if (randrNotice || rootConfigured)
            worker_->async([this] { arrangementChanged(); });
    });
    connection.selectEvents(root, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    if (hasRandr) {
        xcb_randr_select_input(c, root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        connection.flush();
    }
    // What later changes are measured against, as the list is now: read
    // after the events were asked for, so that no change falls between, and
    // on the list's thread, after whatever a change that came meanwhile
    // queued there (which nobody hears yet).
    worker_->sync([this] { seen_ = monitors(); });
}

// The handler queues work on worker_, so the subscription ends before the queue does. Handler and
// queued work both use this object, so neither may outlive its members.
X11DisplayList::~X11DisplayList()
{
    subscription_.cancel();
    worker_->stop();
}

Subscription X11DisplayList::observeReconfiguration(std::shared_ptr<Queue> queue,
                                                    std::function<void(const DisplayReconfigurationNotice&)> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

// Compares the monitors as they are now with seen_ and tells the observers what differs. It runs
// on worker_, as does the constructor's first fill of seen_, so the two cannot overlap. One change
// can bring several events; a later run that finds nothing different notifies nobody. Monitors are
// matched by name, so a renamed one counts as removed and added.
void X11DisplayList::arrangementChanged()
{
    const auto now = monitors();
    std::vector<DisplayReconfigurationNotice> after;
    auto find = [](const std::vector<X11Monitor>& list, const std::string& name) {
        return std::find_if(list.begin(), list.end(), [&](const X11Monitor& monitor) { return monitor.name == name; });
    };
    for (const auto& monitor : now) {
        const auto before = find(seen_, monitor.name);
        std::uint32_t flags = 0;
        if (before == seen_.end()) {
            flags = DisplayChangeFlags::added;
        } else {
            if (before->bounds.x != monitor.bounds.x || before->bounds.y != monitor.bounds.y)
                flags |= DisplayChangeFlags::moved;
            if (before->bounds.width != monitor.bounds.width || before->bounds.height != monitor.bounds.height)
                flags |= DisplayChangeFlags::modeChanged;
        }
        // The main display is the front of the list, where readMonitors() puts it. The addresses
        // can be compared because the loop refers to the elements of `now` itself.
        const bool leads = &monitor == &now.front();
        const bool led = !seen_.empty() && seen_.front().name == monitor.name;
        // Both sides of a switch are flagged: when the lead passes from A to B, A led and no
        // longer leads, while B leads and did not before. If A was unplugged, B gets mainChanged
        // and A only removed, from the loop below.
        if (leads != led)
            flags |= DisplayChangeFlags::mainChanged;
        if (flags != 0)
            after.push_back({displayID(monitor.name), flags});
    }
    for (const auto& monitor : seen_) {
        if (find(now, monitor.name) == now.end())
            after.push_back({displayID(monitor.name), DisplayChangeFlags::removed});
    }
    seen_ = now;
    // X tells of a change once it is made: the begin notices come right
    // before the notices of what it did.
    for (const auto& notice : after)
        observers_.notify(DisplayReconfigurationNotice{notice.display, DisplayChangeFlags::beginConfiguration});
    for (const auto& notice : after)
        observers_.notify(notice);
}

DisplayID X11DisplayList::displayID(std::string_view monitorName) { return hashName(monitorName); }

std::vector<X11Monitor> X11DisplayList::monitors() const
{
    return monitors_.get(*clients_->connection(), true, [this] { return readMonitors(); });
}

std::vector<X11Monitor> X11DisplayList::readMonitors() const
{
    auto& connection = *clients_->connection();
    xcb_connection_t* c = connection.get();
    std::vector<X11Monitor> monitors;
    // The 1 asks for active monitors only.
    auto reply = x11Reply(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, connection.root(), 1), nullptr));
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem > 0;
             xcb_randr_monitor_info_next(&it)) {
            const auto& info = *it.data;
            if (info.width == 0 || info.height == 0)
                continue;
            monitors.push_back({connection.atoms().name(info.name), {info.x, info.y, info.width, info.height},
                                info.primary != 0});
        }
    }
    // With no usable monitor in the answer, the whole root window counts as a single primary one.
    // Its fixed name keeps its displayID() the same from read to read. If the root does not answer
    // either, the list stays empty, and screensOf() and mainScreen() allow for that.
    if (monitors.empty()) {
        auto root = x11Reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, connection.root()), nullptr));
        if (!root)
            return monitors;
        monitors.push_back({"screen", {0, 0, root->width, root->height}, true});
    }
    // RandR's primary display leads, wherever it lies; without one, the
    // display at the origin.
    auto first =
        std::find_if(monitors.begin(), monitors.end(), [](const X11Monitor& monitor) { return monitor.primary; });
    if (first == monitors.end())
        first = std::find_if(monitors.begin(), monitors.end(),
                             [](const X11Monitor& monitor) { return monitor.bounds.x == 0 && monitor.bounds.y == 0; });
    // Rotating only this stretch moves the leader to the front and keeps the others in order: A,
    // B, C with C primary becomes C, A, B, where a swap would give C, B, A. If no leader was
    // found, the server's order stands.
    if (first != monitors.end())
        std::rotate(monitors.begin(), first, first + 1);
    return monitors;
}

// Monitors and screens are kept together as one Arrangement, because scaled() pairs them by index.
// The scale is applied outside what is kept, so scaleOf_ is asked on each call.
std::vector<DisplayScreen> X11DisplayList::screens() const
{
    const auto arranged = arrangement_.get(*clients_->connection(), true, [this] {
        auto found = monitors();
        auto screens = screensOf(found);
        return Arrangement{std::move(found), std::move(screens)};
    });
    return scaled(arranged.screens, arranged.monitors);
}

std::vector<DisplayScreen> X11DisplayList::scaled(std::vector<DisplayScreen> screens,
                                                  const std::vector<X11Monitor>& monitors) const
{
    if (!scaleOf_)
        return screens;
    for (std::size_t index = 0; index < screens.size() && index < monitors.size(); ++index)
        screens[index].backingScaleFactor = scaleOf_(monitors[index].name);
    return screens;
}

DesktopSpace X11DisplayList::space() const { return spaceOf(monitors()); }

// Builds one screen per monitor, in the same order, which scaled() and mainScreen() rely on. It
// asks in two rounds, since the struts can only be asked for once the client list has named the
// windows.
std::vector<DisplayScreen> X11DisplayList::screensOf(const std::vector<X11Monitor>& monitors) const
{
    std::vector<DisplayScreen> screens;
    if (monitors.empty())
        return screens;
    auto& connection = *clients_->connection();
    xcb_connection_t* c = connection.get();
    // The root's questions go out together and are answered by the time the
    // client list is: one wait instead of one each.
    auto* cache = connection.replyCache();
    auto keptGeometry = cache ? cache->geometry(connection.root()) : X11ReplyCache::Lookup<xcb_get_geometry_reply_t>{};
    std::optional<xcb_get_geometry_cookie_t> geometryCookie;
    // A geometry that the cache still keeps costs no request. Otherwise the ticket from the lookup
    // is handed back with the reply below, so that the next call may find it kept.
    if (!keptGeometry.kept)
        geometryCookie = xcb_get_geometry(c, connection.root());
    X11PropertyBatch rootBatch(connection);
    const auto workAreaAt = rootBatch.add(connection.root(), "_NET_WORKAREA");
    const auto desktopAt = clients_->askCurrentDesktop(rootBatch);
    const auto windows = clients_->frontToBack();
    std::optional<xcb_get_geometry_reply_t> geometry = keptGeometry.kept;
    if (geometryCookie) {
        if (const auto reply = x11Reply(xcb_get_geometry_reply(c, *geometryCookie, nullptr))) {
            geometry = *reply;
            if (keptGeometry.ticket)
                cache->keepGeometry(*keptGeometry.ticket, connection.root(), *reply);
        }
    }
    // Without a geometry the root is 0 by 0; struts along a whole edge then come out empty and
    // strutsOf() drops them.
    const X11WindowRect root{0, 0, geometry ? geometry->width : 0, geometry ? geometry->height : 0};

    X11PropertyBatch batch(connection);
    // Each window takes two places in the batch, so the window at index 2 has its partial strut at
    // 4 and its plain one at 5. Asking for both at once spares a further round trip when the first
    // is absent.
    for (const auto window : windows) {
        batch.add(window, "_NET_WM_STRUT_PARTIAL");
        batch.add(window, "_NET_WM_STRUT");
    }
    const xcb_atom_t cardinal = connection.atoms().get("CARDINAL");
    std::vector<Strut> struts;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        auto values = batch.value(2 * index) ? batch.value(2 * index)->values(cardinal) : std::nullopt;
        if (!values && batch.value(2 * index + 1))
            values = batch.value(2 * index + 1)->values(cardinal);
        if (values) {
            const auto found = strutsOf(*values, root);
            struts.insert(struts.end(), found.begin(), found.end());
        }
    }
    std::optional<X11WindowRect> workArea;
    const auto& areaValue = rootBatch.value(workAreaAt);
    if (const auto area = areaValue ? areaValue->values(cardinal) : std::nullopt) {
        // The property holds four numbers per virtual desktop: desktop 2 starts at index 8 and
        // needs at least 12 values. An unknown current desktop counts as the first, and a list too
        // short for it gives no work area.
        const std::size_t at = 4 * clients_->currentDesktopIn(rootBatch, desktopAt).value_or(0);
        if (area->size() >= at + 4)
            workArea = X11WindowRect{static_cast<std::int32_t>((*area)[at]), static_cast<std::int32_t>((*area)[at + 1]),
                                     static_cast<std::int32_t>((*area)[at + 2]),
                                     static_cast<std::int32_t>((*area)[at + 3])};
    }

    const DesktopSpace space = spaceOf(monitors);
    // Struts and work area are cut in root coordinates, with y downwards; flipping comes last, and
    // through the same space for both rectangles.
    auto screenRect = [&space](const X11WindowRect& rect) { return space.flipped(rootRect(rect)); };
    for (const auto& monitor : monitors) {
        X11WindowRect visible = monitor.bounds;
        // Struts are preferred because they can be cut from each monitor separately, while the
        // work area is one rectangle for the entire desktop. A work area that misses this monitor
        // is ignored, so the monitor stays fully visible instead of shrinking to nothing.
        if (!struts.empty())
            visible = withoutStruts(monitor.bounds, struts);
        else if (workArea && overlaps(*workArea, monitor.bounds))
            visible = intersection(*workArea, monitor.bounds);
        // The factor of 1.0 stands unless scaled() replaces it with the answer of scaleOf_.
        screens.push_back({displayID(monitor.name), screenRect(monitor.bounds), screenRect(visible), 1.0});
    }
    return screens;
}

// Picks the screen that holds the centre of the active window, decorations included. The search
// uses the monitors' root coordinates, and the index found there selects the finished screen.
std::optional<DisplayScreen> X11DisplayList::mainScreen() const
{
    const auto found = monitors();
    const auto all = scaled(screensOf(found), found);
    if (all.empty())
        return std::nullopt;
    if (const auto active = clients_->activeWindow()) {
        if (const auto window = reader_.read(*active, X11ClientFields::frame)) {
            const auto frame = window->frame();
            const auto centreX = frame.x + frame.width / 2;
            const auto centreY = frame.y + frame.height / 2;
            for (std::size_t index = 0; index < found.size(); ++index) {
                const auto& bounds = found[index].bounds;
                // Half-open again, so a centre on a shared border belongs to one monitor: a frame
                // at x 1720 and 400 wide has its centre at 1920, on the monitor that starts there.
                if (bounds.x <= centreX && centreX < bounds.maxX() && bounds.y <= centreY && centreY < bounds.maxY())
                    return all[index];
            }
        }
    }
    // Reached when no window is active, when it is gone by the time it is read, or when its centre
    // lies on no monitor; the leading display answers then.
    return all.front();
}

} // namespace platform
