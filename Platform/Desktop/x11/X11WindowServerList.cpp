// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/x11/X11WindowServerList.h"

#include <map>

namespace platform {

namespace {

// The layers of the window list, lowest first.
constexpr std::int64_t desktopLayer = -2147483623;
constexpr std::int64_t normalLayer = 0;
constexpr std::int64_t floatingLayer = 3;
constexpr std::int64_t dockLayer = 20;
constexpr std::int64_t notificationLayer = 23;
constexpr std::int64_t menuLayer = 101;

json::Value rectangle(const X11WindowRect& rect)
{
    return json::Object{{std::string(WindowListRectKey::x), rect.x},
                        {std::string(WindowListRectKey::y), rect.y},
                        {std::string(WindowListRectKey::width), rect.width},
                        {std::string(WindowListRectKey::height), rect.height}};
}

} // namespace

// The argument has been moved from by the time reader_ is made, so reader_ is built from the
// member; applications_ must therefore stay declared before reader_.
X11WindowServerList::X11WindowServerList(std::shared_ptr<X11RunningApplications> applications)
    : applications_(std::move(applications)), reader_(applications_->clients()->connection())
{
}

// The layer depends on the window's kind, and for normal windows and dialogs also on skipTaskbar:
// a dialog is on layer 0, and on layer 3 once it asks to stay off taskbars. For the other kinds
// that flag makes no difference.
std::int64_t X11WindowServerList::layerOf(const X11ClientWindow& window)
{
    switch (window.kind) {
    case X11WindowKind::normal:
    case X11WindowKind::dialog: return window.skipTaskbar ? floatingLayer : normalLayer;
    case X11WindowKind::utility:
    case X11WindowKind::toolbar:
    case X11WindowKind::splash: return floatingLayer;
    case X11WindowKind::menu: return menuLayer;
    case X11WindowKind::dock: return dockLayer;
    case X11WindowKind::notification: return notificationLayer;
    case X11WindowKind::desktop: return desktopLayer;
    }
    // Reached only by a value the switch does not name, which then counts as an ordinary window.
    return normalLayer;
}

// The options are the memo's key because they decide which windows are left out: a list made for
// one set must not answer for another.
std::optional<json::Value> X11WindowServerList::copyWindowInfo(std::uint32_t options) const
{
    return lists_.get(*applications_->clients()->connection(), options,
                      [this, options] { return readWindowInfo(options); });
}

// Reads everything in bulk first and then builds the list without asking window by window. The
// results of the reader and of the directory run parallel to the window list: states[i] and
// owners[i] belong to windows[i], so the filters skip an index and never remove an element. The
// front-to-back order carries over to the result.
std::optional<json::Value> X11WindowServerList::readWindowInfo(std::uint32_t options) const
{
    const auto& clients = *applications_->clients();
    // Asked first, answered by the time the list is.
    X11PropertyBatch root(*clients.connection());
    const auto desktopAsked = clients.askCurrentDesktop(root);
    const auto windows = clients.frontToBack();
    applications_->directory()->retainOnly(windows);
    const auto states = reader_.read(windows, X11ClientFields::title | X11ClientFields::kind | X11ClientFields::state |
                                                  X11ClientFields::desktop | X11ClientFields::frame |
                                                  X11ClientFields::opacity);
    const auto owners = applications_->directory()->owners(windows);
    const auto desktop = clients.currentDesktopIn(root, desktopAsked);

    // Names by process, looked up once each.
    std::map<pid_t, RunningApplication> applications;
    json::Array list;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        // A window can vanish between the listing and the reading; it then has no state and is
        // left out.
        if (!states[index])
            continue;
        const auto& window = *states[index];
        if ((options & WindowListOptions::excludeDesktopElements) != 0 && window.kind == X11WindowKind::desktop)
            continue;
        // All three must hold: a minimised window on the current desktop is still listed, with
        // isOnScreen false, unless the options ask for on-screen windows only.
        const bool onScreen = window.viewable && !window.hidden && window.isOnDesktop(desktop);
        if ((options & WindowListOptions::onScreenOnly) != 0 && !onScreen)
            continue;

        json::Object entry{{std::string(WindowListKey::number), window.id},
                           {std::string(WindowListKey::layer), layerOf(window)},
                           {std::string(WindowListKey::bounds), rectangle(window.frame())},
                           {std::string(WindowListKey::isOnScreen), onScreen}};
        // What is unknown leaves its key out instead of giving an empty or null value; the same
        // goes for the opacity and the owner below.
        if (window.title)
            entry.emplace(std::string(WindowListKey::name), *window.title);
        if (window.opacity)
            entry.emplace(std::string(WindowListKey::alpha), *window.opacity);
        // A process id of zero or less counts as unknown, so such a window gets neither an owner
        // pid nor an owner name.
        if (const auto& owner = owners[index]; owner && owner->processIdentifier > 0) {
            const pid_t pid = owner->processIdentifier;
            entry.emplace(std::string(WindowListKey::ownerPID), pid);
            // Three windows of one process cost one application lookup: the first stores its
            // result under the pid, even one without a name, and the other two find it.
            auto known = applications.find(pid);
            if (known == applications.end())
                known = applications.emplace(pid, applications_->directory()->application(*owner)).first;
            if (known->second.localizedName)
                entry.emplace(std::string(WindowListKey::ownerName), *known->second.localizedName);
        }
        list.push_back(json::Value(std::move(entry)));
    }
    // With no windows, or none that pass the options, this is an empty array and not an empty
    // optional.
    return json::Value(std::move(list));
}

} // namespace platform
