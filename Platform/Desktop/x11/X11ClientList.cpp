// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11ClientList.h"

#include "Platform/X11/X11PropertyBatch.h"
#include "Platform/X11/X11Reply.h"

#include <algorithm>

namespace platform {

// Answers which windows are managed, which one is active and which desktop is shown by asking the
// server on each call; no answer is stored here. Listing falls back in steps, from the stacking
// list to the plain client list to a walk of the window tree. The active window and the current
// desktop are each asked in two halves, one adding the question to a batch and one reading its
// answer, and the short forms run both halves on a batch of their own. properties_ is built from
// connection_, which therefore has to stay declared before it.
X11ClientList::X11ClientList(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), properties_(*connection_)
{
}

std::vector<xcb_window_t> X11ClientList::frontToBack() const
{
    auto stacking = properties_.windows(connection_->root(), "_NET_CLIENT_LIST_STACKING");
    // This list is in mapping order, so the reversal below puts the window mapped last in front,
    // which only approximates the stacking. A list that is present but empty is an answer too and
    // does not lead to the tree walk.
    if (!stacking)
        stacking = properties_.windows(connection_->root(), "_NET_CLIENT_LIST");
    if (!stacking)
        return managedByIcccm();
    std::reverse(stacking->begin(), stacking->end());
    return *stacking;
}

std::vector<xcb_window_t> X11ClientList::inMappingOrder() const
{
    if (auto clients = properties_.windows(connection_->root(), "_NET_CLIENT_LIST"))
        return *clients;
    // Without the list there is no mapping order to be had; the stacking order, bottom first,
    // stands in for it.
    auto clients = frontToBack();
    std::reverse(clients.begin(), clients.end());
    return clients;
}

bool X11ClientList::hasEwmhWindowManager() const
{
    const auto check = properties_.window(connection_->root(), "_NET_SUPPORTING_WM_CHECK");
    // The root's property can outlive the window manager that set it. Its check window is then
    // gone and names nothing, so the comparison fails.
    return check && *check != XCB_WINDOW_NONE && properties_.window(*check, "_NET_SUPPORTING_WM_CHECK") == check;
}

bool X11ClientList::supports(std::string_view atomName) const
{
    const xcb_atom_t wanted = connection_->atoms().get(atomName);
    const auto supported = properties_.atoms(connection_->root(), "_NET_SUPPORTED");
    // The check for a running window manager comes last: it costs further reads, and it is needed
    // because _NET_SUPPORTED can also be left behind by one that has ended.
    return wanted != XCB_ATOM_NONE && supported &&
           std::find(supported->begin(), supported->end(), wanted) != supported->end() && hasEwmhWindowManager();
}

std::optional<xcb_window_t> X11ClientList::activeWindow() const
{
    X11PropertyBatch batch(*connection_);
    return activeWindowIn(batch, askActiveWindow(batch));
}

std::size_t X11ClientList::askActiveWindow(X11PropertyBatch& batch) const
{
    return batch.add(connection_->root(), "_NET_ACTIVE_WINDOW");
}

std::optional<xcb_window_t> X11ClientList::activeWindowIn(X11PropertyBatch& batch, std::size_t asked) const
{
    const auto& value = batch.value(asked);
    const auto items = value ? value->values(connection_->atoms().get("WINDOW")) : std::nullopt;
    // A property holding window 0 is how a window manager says that no window is active, so it
    // counts the same as no property.
    if (!items || items->empty() || items->front() == XCB_WINDOW_NONE)
        return std::nullopt;
    return items->front();
}

std::optional<std::uint32_t> X11ClientList::currentDesktop() const
{
    X11PropertyBatch batch(*connection_);
    return currentDesktopIn(batch, askCurrentDesktop(batch));
}

std::size_t X11ClientList::askCurrentDesktop(X11PropertyBatch& batch) const
{
    return batch.add(connection_->root(), "_NET_CURRENT_DESKTOP");
}

std::optional<std::uint32_t> X11ClientList::currentDesktopIn(X11PropertyBatch& batch, std::size_t asked) const
{
    const auto& value = batch.value(asked);
    const auto items = value ? value->values(connection_->atoms().get("CARDINAL")) : std::nullopt;
    if (!items || items->empty())
        return std::nullopt;
    return items->front();
}

xcb_window_t X11ClientList::topLevelOf(X11Connection& connection, xcb_window_t window)
{
    xcb_connection_t* c = connection.get();
    xcb_window_t current = window;
    for (;;) {
        // One round trip for each level. For a client inside a frame, the first turn finds the
        // frame as parent and moves to it; the second finds the root above the frame and returns
        // the frame. The root itself has no parent and is returned as it is.
        auto tree = x11Reply(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return current;
        current = tree->parent;
    }
}

// The server lists a window's children bottom to top; a client sits at the
// top level, or inside the frame its window manager put there.
std::vector<xcb_window_t> X11ClientList::managedByIcccm() const
{
    xcb_connection_t* c = connection_->get();
    auto children = [c](xcb_window_t window) {
        std::vector<xcb_window_t> found;
        auto tree = x11Reply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (tree) {
            const auto* first = xcb_query_tree_children(tree.get());
            found.assign(first, first + xcb_query_tree_children_length(tree.get()));
        }
        return found;
    };
    const auto topLevel = children(connection_->root());
    std::vector<xcb_window_t> candidates;
    for (const auto window : topLevel) {
        candidates.push_back(window);
        for (const auto inner : children(window))
            candidates.push_back(inner);
    }
    // The batch is new and gets one question for each candidate, so the answer at an index belongs
    // to the candidate at that index.
    X11PropertyBatch batch(*connection_);
    for (const auto window : candidates)
        batch.add(window, "WM_STATE");
    std::vector<xcb_window_t> clients;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        if (batch.value(index))
            clients.push_back(candidates[index]);
    }
    // Candidates were gathered bottom to top. With frame A holding client B, and an unframed
    // client C above it, they are A, B, C; B and C carry WM_STATE, and the result is C, B.
    std::reverse(clients.begin(), clients.end());
    return clients;
}

} // namespace platform
