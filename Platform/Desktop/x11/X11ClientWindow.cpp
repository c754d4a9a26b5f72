// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11ClientWindow.h"

#include "Platform/X11/X11PropertyBatch.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11ReplyCache.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// Reads what the desktop needs to know of client windows, with sending kept apart from receiving
// so that many windows can share the wait. ask() puts the questions for all the given windows on
// their way, and answers() collects the replies in the same order and turns them into
// X11ClientWindow values. Replies that the connection's reply cache still holds are not asked for
// again, and new ones are offered to it. A window that vanished leaves an empty slot, so results
// line up with the windows passed in.
constexpr std::uint32_t iconicState = 3; // ICCCM WM_STATE

// The order of these rows sets no preference; x11WindowKind goes by the order in which the window
// lists its own types.
constexpr std::array<std::pair<std::string_view, X11WindowKind>, 9> kinds{{
    {"_NET_WM_WINDOW_TYPE_NORMAL", X11WindowKind::normal},
    {"_NET_WM_WINDOW_TYPE_DIALOG", X11WindowKind::dialog},
    {"_NET_WM_WINDOW_TYPE_UTILITY", X11WindowKind::utility},
    {"_NET_WM_WINDOW_TYPE_TOOLBAR", X11WindowKind::toolbar},
    {"_NET_WM_WINDOW_TYPE_MENU", X11WindowKind::menu},
    {"_NET_WM_WINDOW_TYPE_SPLASH", X11WindowKind::splash},
    {"_NET_WM_WINDOW_TYPE_DOCK", X11WindowKind::dock},
    {"_NET_WM_WINDOW_TYPE_DESKTOP", X11WindowKind::desktop},
    {"_NET_WM_WINDOW_TYPE_NOTIFICATION", X11WindowKind::notification},
}};

// The properties a read may ask for, and the field each belongs to.
enum Property : std::size_t {
    netName,
    name,
    type,
    state,
    desktop,
    extents,
    wmState,
    allowed,
    opacity,
    normalHints,
    // Not a property: it sizes the two tables below, whose entries have to stand in the same order
    // as the names above.
    count
};
constexpr std::array<std::string_view, count> propertyNames{
    "_NET_WM_NAME",       "WM_NAME",  "_NET_WM_WINDOW_TYPE",     "_NET_WM_STATE",          "_NET_WM_DESKTOP",
    "_NET_FRAME_EXTENTS", "WM_STATE", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_OPACITY", "WM_NORMAL_HINTS",
};
// Two properties can serve one field. A title asks for both names at once, so falling back to
// WM_NAME needs no second read, and the state needs both _NET_WM_STATE and WM_STATE.
constexpr std::array<std::uint32_t, count> propertyFields{
    X11ClientFields::title,    X11ClientFields::title,   X11ClientFields::kind,       X11ClientFields::state,
    X11ClientFields::desktop,  X11ClientFields::frame,   X11ClientFields::state,      X11ClientFields::closable,
    X11ClientFields::opacity,  X11ClientFields::sizeLimits,
};

// ICCCM's WM_SIZE_HINTS: flags, four unused fields, then the minimum and
// maximum sizes, the resize steps and the base size.
constexpr std::uint32_t minimumSizeGiven = 1u << 4;
constexpr std::uint32_t maximumSizeGiven = 1u << 5;
constexpr std::uint32_t baseSizeGiven = 1u << 8;
// Toolkits say "no limit" with sizes no screen has.
constexpr std::uint32_t largestLimit = 32767;

// Sets the smallest and largest size where the hints give usable ones and leaves the window's
// values alone otherwise. A minimum that is flagged but zero on both sides counts as not given, so
// the base size can still take its place.
void readSizeHints(const std::vector<std::uint32_t>& hints, X11ClientWindow& window)
{
    // The maximum ends at index 8, so nine items are the least that can be read. The base size
    // lies at 15 and 16 and has its own length check, which lets a shorter property still give its
    // minimum and maximum.
    if (hints.size() < 9)
        return;
    const std::uint32_t flags = hints[0];
    auto size = [](std::uint32_t width, std::uint32_t height) {
        return X11WindowRect{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    };
    // Without a minimum the base size is the smallest (ICCCM 4.1.2.3).
    if ((flags & minimumSizeGiven) != 0 && (hints[5] > 0 || hints[6] > 0))
        window.minimumSize = size(hints[5], hints[6]);
    else if ((flags & baseSizeGiven) != 0 && hints.size() >= 17 && (hints[15] > 0 || hints[16] > 0))
        window.minimumSize = size(hints[15], hints[16]);
    // One limited side is enough to keep the maximum, and the other side is capped: 800 by 100000
    // becomes 800 by 32767, while 100000 by 100000 sets no maximum at all.
    if ((flags & maximumSizeGiven) != 0 && hints[7] > 0 && hints[8] > 0 &&
        (hints[7] < largestLimit || hints[8] < largestLimit))
        window.maximumSize = size(std::min(hints[7], largestLimit), std::min(hints[8], largestLimit));
}
// Stands in place of a batch index for a property outside the requested fields; it has to be
// tested before the batch is asked.
constexpr std::size_t notAsked = static_cast<std::size_t>(-1);
// An empty value that outlives any read, so that the property lookup in answers() can return a
// reference even for what was not asked.
const std::optional<X11PropertyValue> unread;

// The test for XCB_ATOM_NONE keeps an atom that could not be had from matching a zero in the list.
bool has(const std::vector<std::uint32_t>& atoms, xcb_atom_t atom)
{
    return atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

} // namespace

// The reader's own; named, since a reading holds it.
namespace client_reading {

// One answer of a read: the one the reply cache keeps, or a request sent,
// whose answer is kept under the ticket once it comes.
template <class Reply, class Cookie>
struct Asked {
    // Set in place of a cookie when the cache had the answer. With neither set the question was
    // never asked, as for geometry and position in a read without the frame field.
    std::optional<Reply> kept;
    std::optional<Cookie> cookie;
    // Taken on a cache miss, before the request is sent, and given back along with the reply.
    // Taken any later, it could vouch for a reply older than itself.
    std::optional<std::uint64_t> ticket;
};

// The lookup is passed as a member pointer, so that one function serves the attributes, geometry
// and position alike. The request is sent only on a miss or without a cache.
template <class Reply, class Cookie>
Asked<Reply, Cookie> askOnce(X11ReplyCache* cache, X11ReplyCache::Lookup<Reply> (X11ReplyCache::*lookup)(xcb_window_t),
                             xcb_window_t window, const std::function<Cookie()>& send)
{
    Asked<Reply, Cookie> asked;
    if (cache != nullptr) {
        auto found = (cache->*lookup)(window);
        if (found.kept) {
            asked.kept = std::move(found.kept);
            return asked;
        }
        asked.ticket = found.ticket;
    }
    asked.cookie = send();
    return asked;
}

// The answer; nothing when the window is gone.
template <class Reply, class Cookie>
std::optional<Reply> answerOf(X11ReplyCache* cache, const Asked<Reply, Cookie>& asked,
                              void (X11ReplyCache::*keep)(std::uint64_t, xcb_window_t, const Reply&),
                              xcb_window_t window, const std::function<Reply*(Cookie)>& receive)
{
    if (asked.kept)
        return asked.kept;
    // Not asked, which callers must tell from a window that is gone, as both come back empty.
    if (!asked.cookie)
        return std::nullopt;
    const auto reply = x11Reply(receive(*asked.cookie));
    if (!reply)
        return std::nullopt;
    // Only a reply that arrived is kept; a failure is asked again on the next read.
    if (cache != nullptr && asked.ticket)
        (cache->*keep)(*asked.ticket, window, *reply);
    // Returned as a copy, since the reply itself is held by a local of this function.
    return *reply;
}

} // namespace client_reading

using client_reading::answerOf;
using client_reading::Asked;
using client_reading::askOnce;

// Takes the first of the window's types that is in the table, as a client lists them by
// preference. An unknown type followed by _NET_WM_WINDOW_TYPE_UTILITY gives utility; an empty
// list, or one with no known type, gives normal.
X11WindowKind x11WindowKind(const std::vector<std::uint32_t>& types, X11AtomCache& atoms)
{
    for (const auto atom : types) {
        const auto known =
            std::find_if(kinds.begin(), kinds.end(), [&](const auto& entry) { return atoms.get(entry.first) == atom; });
        if (known != kinds.end())
            return known->second;
    }
    return X11WindowKind::normal;
}

// Prefers the active window and otherwise takes the first normal or dialog window that is not
// hidden. The caller's order decides that second choice, so the windows have to come topmost first
// for it to be the one in front.
std::optional<xcb_window_t> x11FocusedWindow(const std::vector<X11ClientWindow>& windows,
                                             std::optional<xcb_window_t> activeWindow)
{
    // A window just minimised stays the active one until the window manager
    // has moved the focus on; it has lost it already.
    auto focused = std::find_if(windows.begin(), windows.end(), [&](const X11ClientWindow& window) {
        // With no active window given, this matches nothing and the fallback decides.
        return window.id == activeWindow && !window.hidden;
    });
    if (focused == windows.end())
        focused = std::find_if(windows.begin(), windows.end(), [](const X11ClientWindow& window) {
            return !window.hidden && (window.kind == X11WindowKind::normal || window.kind == X11WindowKind::dialog);
        });
    if (focused == windows.end())
        return std::nullopt;
    return focused->id;
}

// Widens the client area by the frame extents. A client at 100, 200 of 800 by 600 with extents of
// 1 left, 1 right, 30 top and 5 bottom has its frame at 99, 170 with a size of 802 by 635. The
// extents are cast before the subtraction so that it stays signed; a frame may start left of or
// above the root's origin.
X11WindowRect X11ClientWindow::frame() const
{
    return {client.x - static_cast<std::int32_t>(extents.left), client.y - static_cast<std::int32_t>(extents.top),
            client.width + static_cast<std::int32_t>(extents.left + extents.right),
            client.height + static_cast<std::int32_t>(extents.top + extents.bottom)};
}

// What is unknown counts as present: without a current desktop, or without one of its own, the
// window is taken to be on the desktop shown, as is one marked for all desktops.
bool X11ClientWindow::isOnDesktop(std::optional<std::uint32_t> current) const
{
    return !current || !desktop || *desktop == allDesktops || *desktop == *current;
}

// Prefetches the atom names that the loops in answers() and x11WindowKind look up, so that they
// are known before the first read. WM_STATE is both a property and the type of its value, and
// comes in with propertyNames.
X11ClientReader::X11ClientReader(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection))
{
    auto& atoms = connection_->atoms();
    atoms.prefetch({"UTF8_STRING", "CARDINAL", "ATOM", "WM_SIZE_HINTS", "_NET_WM_STATE_HIDDEN",
                    "_NET_WM_STATE_SKIP_TASKBAR",
                    "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN",
                    "_NET_WM_ACTION_CLOSE"});
    for (const auto& [name, kind] : kinds)
        atoms.prefetch({name});
    for (const auto name : propertyNames)
        atoms.prefetch({name});
}

// The requests of one read, sent and waiting for their replies.
struct X11ClientReader::Pending::Questions {
    // The questions for one window, at the same index as the window in windows.
    struct Cookies {
        Asked<xcb_get_geometry_reply_t, xcb_get_geometry_cookie_t> geometry;
        Asked<xcb_translate_coordinates_reply_t, xcb_translate_coordinates_cookie_t> position;
        Asked<xcb_get_window_attributes_reply_t, xcb_get_window_attributes_cookie_t> attributes;
        // For each Property its index in the batch, or notAsked.
        std::array<std::size_t, count> properties;
    };

    explicit Questions(X11Connection& connection) : batch(connection) {}

    std::vector<xcb_window_t> windows;
    // Remembered for answers(), which must tell a geometry that was not wanted from one that
    // failed to come.
    bool frames = false;
    X11PropertyBatch batch;
    std::vector<Cookies> cookies;
};

// The members of Pending are defined here, after Questions, because destroying the unique_ptr
// needs the complete type.
X11ClientReader::Pending::Pending(std::unique_ptr<Questions> questions) : questions_(std::move(questions)) {}
X11ClientReader::Pending::Pending(Pending&&) noexcept = default;
X11ClientReader::Pending& X11ClientReader::Pending::operator=(Pending&&) noexcept = default;
X11ClientReader::Pending::~Pending() = default;

std::optional<X11ClientWindow> X11ClientReader::read(xcb_window_t window, std::uint32_t fields) const
{
    // One window in gives one slot out, also when the window is gone, so front() has something to
    // return.
    return read(std::vector<xcb_window_t>{window}, fields).front();
}

std::vector<std::optional<X11ClientWindow>> X11ClientReader::read(const std::vector<xcb_window_t>& windows,
                                                                  std::uint32_t fields) const
{
    return answers(ask(windows, fields));
}

// Sends the requests for each window without collecting any reply. The cookies belong to this
// reader's connection, so the result has to go back to answers() on a reader that shares it.
X11ClientReader::Pending X11ClientReader::ask(const std::vector<xcb_window_t>& windows, std::uint32_t fields) const
{
    xcb_connection_t* c = connection_->get();
    auto* cache = connection_->replyCache();
    const xcb_window_t root = connection_->root();
    auto questions = std::make_unique<Pending::Questions>(*connection_);
    questions->windows = windows;
    questions->frames = (fields & X11ClientFields::frame) != 0;
    questions->cookies.reserve(windows.size());
    for (const auto window : windows) {
        Pending::Questions::Cookies sent{};
        // Asked whatever the fields are, because the attributes tell whether the window still
        // exists and whether it can be seen.
        sent.attributes = askOnce<xcb_get_window_attributes_reply_t, xcb_get_window_attributes_cookie_t>(
            cache, &X11ReplyCache::attributes, window, [&] { return xcb_get_window_attributes(c, window); });
        if (questions->frames) {
            sent.geometry = askOnce<xcb_get_geometry_reply_t, xcb_get_geometry_cookie_t>(
                cache, &X11ReplyCache::geometry, window, [&] { return xcb_get_geometry(c, window); });
            // Geometry gives a position relative to the parent, which is the frame for a framed
            // client. Translating the client's own 0, 0 gives its place on the root instead.
            sent.position = askOnce<xcb_translate_coordinates_reply_t, xcb_translate_coordinates_cookie_t>(
                cache, &X11ReplyCache::position, window,
                [&] { return xcb_translate_coordinates(c, window, root, 0, 0); });
        }
        for (std::size_t index = 0; index < count; ++index)
            sent.properties[index] =
                (fields & propertyFields[index]) != 0 ? questions->batch.add(window, propertyNames[index]) : notAsked;
        questions->cookies.push_back(sent);
    }
    return Pending(std::move(questions));
}

// Takes the pending read by value and uses it up, since the reply to a cookie can be collected
// only once.
std::vector<std::optional<X11ClientWindow>> X11ClientReader::answers(Pending pending) const
{
    xcb_connection_t* c = connection_->get();
    auto* cache = connection_->replyCache();
    auto& atoms = connection_->atoms();
    auto& questions = *pending.questions_;
    const auto& windows = questions.windows;
    const auto& cookies = questions.cookies;
    auto& batch = questions.batch;
    const bool frames = questions.frames;

    const xcb_atom_t utf8 = atoms.get("UTF8_STRING");
    const xcb_atom_t cardinal = atoms.get("CARDINAL");
    const xcb_atom_t atomType = atoms.get("ATOM");
    std::vector<std::optional<X11ClientWindow>> result;
    result.reserve(windows.size());
    for (std::size_t at = 0; at < windows.size(); ++at) {
        const auto& sent = cookies[at];
        const xcb_window_t window = windows[at];
        // All three replies are collected before any is judged, so that a window that is gone
        // leaves none of them waiting on the connection.
        const auto attributes = answerOf<xcb_get_window_attributes_reply_t, xcb_get_window_attributes_cookie_t>(
            cache, sent.attributes, &X11ReplyCache::keepAttributes, window,
            [c](xcb_get_window_attributes_cookie_t cookie) { return xcb_get_window_attributes_reply(c, cookie, nullptr); });
        const auto geometry = answerOf<xcb_get_geometry_reply_t, xcb_get_geometry_cookie_t>(
            cache, sent.geometry, &X11ReplyCache::keepGeometry, window,
            [c](xcb_get_geometry_cookie_t cookie) { return xcb_get_geometry_reply(c, cookie, nullptr); });
        const auto position = answerOf<xcb_translate_coordinates_reply_t, xcb_translate_coordinates_cookie_t>(
            cache, sent.position, &X11ReplyCache::keepPosition, window,
            [c](xcb_translate_coordinates_cookie_t cookie) { return xcb_translate_coordinates_reply(c, cookie, nullptr); });
        auto property = [&](Property which) -> const std::optional<X11PropertyValue>& {
            return sent.properties[which] == notAsked ? unread : batch.value(sent.properties[which]);
        };
        // A window can vanish between two requests, so having its attributes does not mean that
        // the geometry came too. Both are required only when the frame was asked for.
        if (!attributes || (frames && (!geometry || !position))) {
            // Gone: the rest of its answers are read and dropped with the batch.
            result.emplace_back();
            continue;
        }

        X11ClientWindow client;
        client.id = windows[at];
        if (frames)
            client.client = {position->dst_x, position->dst_y, geometry->width, geometry->height};
        // The server reports a mapped window as viewable only while its ancestors are mapped as
        // well, so a client in an unmapped frame is not.
        client.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        if (const auto& value = property(netName))
            client.title = value->text(utf8);
        // WM_NAME is used when _NET_WM_NAME is absent and also when it is there but yields no
        // text.
        if (!client.title) {
            if (const auto& value = property(name))
                client.title = value->text(utf8);
        }
        if (const auto& value = property(type))
            client.kind = x11WindowKind(value->values(atomType).value_or(std::vector<std::uint32_t>{}), atoms);
        const auto states = property(state) ? property(state)->values(atomType) : std::nullopt;
        if (states) {
            client.hidden = has(*states, atoms.get("_NET_WM_STATE_HIDDEN"));
            client.skipTaskbar = has(*states, atoms.get("_NET_WM_STATE_SKIP_TASKBAR"));
            client.maximizedVertically = has(*states, atoms.get("_NET_WM_STATE_MAXIMIZED_VERT"));
            client.maximizedHorizontally = has(*states, atoms.get("_NET_WM_STATE_MAXIMIZED_HORZ"));
            client.fullscreen = has(*states, atoms.get("_NET_WM_STATE_FULLSCREEN"));
        }
        // The mere presence of WM_STATE marks the window as managed, whatever it holds. A read
        // without the state field therefore leaves managed unset.
        if (const auto& value = property(wmState)) {
            client.managed = true;
            const auto items = value->values(atoms.get("WM_STATE"));
            // Either source is enough to make the window hidden: the EWMH state read above or an
            // iconic WM_STATE, and neither takes back what the other said.
            client.hidden = client.hidden || (items && !items->empty() && items->front() == iconicState);
        }
        if (const auto& value = property(desktop)) {
            if (const auto items = value->values(cardinal); items && !items->empty())
                client.desktop = items->front();
        }
        if (const auto& value = property(extents)) {
            // EWMH orders the four numbers left, right, top, bottom; a shorter list is ignored as
            // a whole rather than filled in part.
            if (const auto items = value->values(cardinal); items && items->size() >= 4)
                client.extents = {(*items)[0], (*items)[1], (*items)[2], (*items)[3]};
        }
        // Without a readable list of allowed actions closable keeps its default; a list that lacks
        // the close action sets it to false.
        if (const auto& value = property(allowed)) {
            if (const auto items = value->values(atomType))
                client.closable = has(*items, atoms.get("_NET_WM_ACTION_CLOSE"));
        }
        if (const auto& value = property(normalHints)) {
            if (const auto items = value->values(atoms.get("WM_SIZE_HINTS")))
                readSizeHints(*items, client);
        }
        if (const auto& value = property(opacity)) {
            // The full 32-bit range maps to 0 through 1: 0xFFFFFFFF gives 1.0 and 0x80000000 about
            // 0.5.
            if (const auto items = value->values(cardinal); items && !items->empty())
                client.opacity = static_cast<double>(items->front()) / 0xFFFFFFFFu;
        }
        result.push_back(std::move(client));
    }
    return result;
}

} // namespace platform
