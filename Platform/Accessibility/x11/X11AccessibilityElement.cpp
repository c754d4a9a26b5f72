// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/x11/X11AccessibilityElement.h"

namespace platform {

// What a handle stands for is fixed here and const, so it can be read from any thread without the
// mutex. Only the role and the snapshot need the lock; the timeout is atomic.
X11AccessibilityElement::X11AccessibilityElement(Kind kind, pid_t processIdentifier, xcb_window_t window,
                                                 AtspiObject object, MenuPlace place)
    : kind_(kind), processIdentifier_(processIdentifier), window_(window), menuObject_(std::move(object)),
      menuPlace_(place)
{
}

AccessibilityElement X11AccessibilityElement::make(Kind kind, pid_t processIdentifier, xcb_window_t window)
{
    // Uses new because the constructor is private and std::make_shared could not reach it.
    return AccessibilityElement(std::shared_ptr<X11AccessibilityElement>(
        new X11AccessibilityElement(kind, processIdentifier, window, {}, MenuPlace::inside)));
}

AccessibilityElement X11AccessibilityElement::makeMenu(pid_t processIdentifier, AtspiObject object, MenuPlace place)
{
    return AccessibilityElement(std::shared_ptr<X11AccessibilityElement>(
        new X11AccessibilityElement(Kind::menu, processIdentifier, XCB_WINDOW_NONE, std::move(object), place)));
}

X11AccessibilityElement* X11AccessibilityElement::of(const AccessibilityElement& element)
{
    // The cast gives nullptr both for an empty reference and for another backend's, so callers
    // need one test.
    return dynamic_cast<X11AccessibilityElement*>(element.reference().get());
}

std::optional<Duration> X11AccessibilityElement::timeout() const
{
    const auto value = timeout_.load();
    return value < 0 ? std::nullopt : std::optional(Duration(value));
}

void X11AccessibilityElement::setTimeout(std::optional<Duration> timeout)
{
    // -1 stands for no timeout of its own. A zero passed in would be kept as a real zero, so
    // setMessagingTimeout() turns it into nothing first.
    timeout_.store(timeout ? timeout->count() : -1);
}

std::optional<std::string> X11AccessibilityElement::cachedRole() const
{
    std::lock_guard lock(mutex_);
    return role_;
}

void X11AccessibilityElement::cacheRole(std::string role)
{
    std::lock_guard lock(mutex_);
    role_ = std::move(role);
}

void X11AccessibilityElement::keepSnapshot(X11ClientWindow window, std::uint32_t fields)
{
    std::lock_guard lock(mutex_);
    snapshot_ = Snapshot{std::move(window), fields, std::chrono::steady_clock::now()};
}

std::optional<X11ClientWindow> X11AccessibilityElement::snapshot(std::uint32_t fields) const
{
    std::lock_guard lock(mutex_);
    // All the fields asked for must be there: a snapshot of kind and state answers for state, but
    // not for state and frame. The steady clock keeps its age right when the system time is
    // changed.
    if (!snapshot_ || (snapshot_->fields & fields) != fields ||
        std::chrono::steady_clock::now() - snapshot_->taken >= snapshotLifetime)
        return std::nullopt;
    return snapshot_->window;
}

void X11AccessibilityElement::dropSnapshot()
{
    std::lock_guard lock(mutex_);
    snapshot_.reset();
}

// Compares what the handles stand for, not the handles: timeouts, cached roles and snapshots play
// no part. A window and its close button share a window id, so the kind must match first.
bool X11AccessibilityElement::refersToSameElement(const Reference& other) const
{
    const auto* that = dynamic_cast<const X11AccessibilityElement*>(&other);
    if (that == nullptr || that->kind_ != kind_)
        return false;
    switch (kind_) {
    case Kind::systemWide: return true;
    case Kind::application: return that->processIdentifier_ == processIdentifier_;
    case Kind::window:
    case Kind::closeButton: return that->window_ == window_;
    case Kind::menu: return that->menuObject_ == menuObject_;
    }
    return false;
}

} // namespace platform
