// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/x11/X11Accessibility.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>

#include <signal.h>

namespace platform {

namespace {

using Attribute = AccessibilityAttribute;
using Kind = X11AccessibilityElement::Kind;

// What a listing of an application's windows reads of each.
constexpr std::uint32_t windowFields = X11ClientFields::kind | X11ClientFields::state;

// Docks and the desktop are the session's, whoever draws them.
bool isApplicationWindow(const X11ClientWindow& window)
{
    // Any kind other than these two counts, so a window of a kind unknown here stays listed. The
    // test needs the kind field to have been read, which is why windowFields asks for it.
    return window.kind != X11WindowKind::dock && window.kind != X11WindowKind::desktop;
}

} // namespace

// The initialisers read the member applications_, not the parameter, which has been moved from by
// then. This relies on applications_ being declared before reader_ in the class, and on
// applications not being null.
X11Accessibility::X11Accessibility(std::shared_ptr<const ProcessTrust> trust,
                                   std::shared_ptr<X11RunningApplications> applications,
                                   std::shared_ptr<X11WindowRequests> requests, std::shared_ptr<AtspiBus> bus,
                                   std::shared_ptr<X11AccessibilityObservers> observers)
    : trust_(std::move(trust)), applications_(std::move(applications)), windows_(std::move(requests)),
      menus_(std::move(bus)), reader_(applications_->clients()->connection()), observers_(std::move(observers))
{
}

AccessibilityElement X11Accessibility::systemWideElement() { return X11AccessibilityElement::make(Kind::systemWide, 0); }

// Makes a handle for any number without checking it. The process may be gone already or end later,
// so the calls that use the handle test for it themselves.
AccessibilityElement X11Accessibility::applicationElement(pid_t processIdentifier)
{
    return X11AccessibilityElement::make(Kind::application, processIdentifier);
}

// On the system-wide element the timeout becomes the global one; on any other handle it is that
// handle's own. Zero takes a setting back and a negative timeout is refused.
AccessibilityError X11Accessibility::setMessagingTimeout(const AccessibilityElement& element, Duration timeout)
{
    auto* handle = X11AccessibilityElement::of(element);
    if (handle == nullptr || timeout < Duration::zero())
        return AccessibilityError::illegalArgument;
    if (handle->kind() == Kind::systemWide) {
        // Zero is stored as -1, the mark timeoutOf() reads as "use the default". A stored 0 would
        // instead count as a real timeout of no length.
        globalTimeout_.store(timeout == Duration::zero() ? -1 : timeout.count());
        return AccessibilityError::success;
    }
    // Without a value of its own, the handle follows the global timeout again, including later
    // changes to it.
    handle->setTimeout(timeout == Duration::zero() ? std::nullopt : std::optional(timeout));
    return AccessibilityError::success;
}

// The handle's own timeout wins over the global one, and the global one over the default.
Duration X11Accessibility::timeoutOf(const X11AccessibilityElement& element) const
{
    if (const auto own = element.timeout())
        return *own;
    // Loaded once, so that the test and the result use the same value even if another thread
    // stores a new one in between.
    const auto global = globalTimeout_.load();
    return global < 0 ? defaultMessagingTimeout : Duration(global);
}

// Signal 0 delivers nothing and only checks whether the process could be signalled. EPERM means
// that it exists but belongs to somebody else, so it counts as existing.
bool X11Accessibility::processExists(pid_t processIdentifier)
{
    // The sign is tested first because kill() takes 0 and negative numbers as process groups,
    // which could succeed without any such process.
    return processIdentifier > 0 && (::kill(processIdentifier, 0) == 0 || errno == EPERM);
}

// The process id is the memo's key and readWindowsOf() is the callback that fills it. Window
// listings and focus questions both come through here, so they share what the memo holds.
std::vector<X11ClientWindow> X11Accessibility::windowsOf(pid_t processIdentifier) const
{
    return windowsOf_.get(*applications_->clients()->connection(), processIdentifier,
                          [this, processIdentifier] { return readWindowsOf(processIdentifier); });
}

// The windows the process had when last listed are read while the current
// list comes, so that an unchanged list costs one wait, not two; windows
// new since then are read after it.
std::vector<X11ClientWindow> X11Accessibility::readWindowsOf(pid_t processIdentifier) const
{
    const auto known = applications_->directory()->knownWindowsOf(processIdentifier);
    // Sent before the current list is asked for, so that both requests are under way at once.
    // Moving this below windowsOf() would bring back the second wait.
    auto early = reader_.ask(known, windowFields);
    const auto current = applications_->windowsOf(processIdentifier);
    auto read = reader_.answers(std::move(early));
    // Answers are matched to windows by position: read[0] belongs to known[0]. An empty entry
    // marks a window that was asked about but could not be read, so it is not asked about again
    // below.
    std::map<xcb_window_t, std::optional<X11ClientWindow>> found;
    for (std::size_t index = 0; index < known.size(); ++index)
        found.emplace(known[index], std::move(read[index]));
    // With A and B known and B and C current, only C is missing. A was read in vain and is left
    // out of the result, because the last loop walks the current list.
    std::vector<xcb_window_t> missing;
    for (const auto window : current) {
        if (found.count(window) == 0)
            missing.push_back(window);
    }
    auto late = reader_.read(missing, windowFields);
    for (std::size_t index = 0; index < missing.size(); ++index)
        found.emplace(missing[index], std::move(late[index]));

    std::vector<X11ClientWindow> windows;
    for (const auto window : current) {
        // Each current window has an entry by now, from the early or the late read, so the lookup
        // adds none. Following current rather than the map keeps the stacking order.
        auto& answer = found[window];
        // A window that gave no answer, for instance one destroyed since it was listed, is left
        // out rather than failing the whole listing.
        if (answer && isApplicationWindow(*answer))
            windows.push_back(std::move(*answer));
    }
    return windows;
}

// The choice is made from the process's listed windows and the session's active window. Callers
// turn an empty result into noValue.
std::optional<AccessibilityElement> X11Accessibility::focusedWindowOf(pid_t processIdentifier) const
{
    const auto focused = x11FocusedWindow(windowsOf(processIdentifier), applications_->clients()->activeWindow());
    if (!focused)
        return std::nullopt;
    return X11AccessibilityElement::make(Kind::window, processIdentifier, *focused);
}

// Walks the client windows from the front and takes the first visible one whose frame holds the
// point. Only the system-wide element and applications can be the root.
AccessibilityResult<AccessibilityElement> X11Accessibility::elementAtPosition(const AccessibilityElement& root,
                                                                             float x, float y)
{
    if (!trust_->isAccessibilityTrusted())
        return AccessibilityError::apiDisabled;
    const auto* handle = X11AccessibilityElement::of(root);
    if (handle == nullptr || (handle->kind() != Kind::systemWide && handle->kind() != Kind::application))
        return AccessibilityError::illegalArgument;
    const auto& clients = *applications_->clients();
    // found and owners are both asked for with these ids and read by the same index below, so the
    // list must not be reordered or filtered in between.
    const auto ids = clients.frontToBack();
    const auto found = reader_.read(ids, X11ClientFields::frame | X11ClientFields::state | X11ClientFields::desktop);
    const auto owners = applications_->directory()->owners(ids);
    const auto desktop = clients.currentDesktop();
    for (std::size_t index = 0; index < ids.size(); ++index) {
        const auto& window = found[index];
        // Windows that could not be read, are not shown, or are on another desktop cannot be under
        // the point for the user.
        if (!window || !window->viewable || window->hidden || !window->isOnDesktop(desktop))
            continue;
        // A window without a known owner gets process id 0. The system-wide root may still return
        // it, but processIdentifier() then answers failure for that element.
        const pid_t pid = owners[index] ? owners[index]->processIdentifier : 0;
        // Other processes' windows are passed over, not treated as cover, so an application's
        // window is found even where another application's lies on top of it.
        if (handle->kind() == Kind::application && pid != handle->processIdentifier())
            continue;
        const auto frame = window->frame();
        // The left and top edges belong to the frame, the right and bottom ones do not. Of two
        // windows meeting at x = 150, the point 150 falls only in the right-hand one.
        if (frame.x <= x && x < frame.maxX() && frame.y <= y && y < frame.maxY())
            return X11AccessibilityElement::make(Kind::window, pid, window->id);
    }
    return AccessibilityError::noValue;
}

AccessibilityResult<pid_t> X11Accessibility::processIdentifier(const AccessibilityElement& element)
{
    const auto* handle = X11AccessibilityElement::of(element);
    if (handle == nullptr || handle->kind() == Kind::systemWide)
        return AccessibilityError::illegalArgument;
    // Reached by a window that elementAtPosition() found without a known owner.
    if (handle->processIdentifier() <= 0)
        return AccessibilityError::failure;
    return handle->processIdentifier();
}

// Trust is checked before the handle is looked at, then the element's kind decides who answers.
// Only menus are given a timeout, since only they wait for another program here.
AccessibilityResult<AccessibilityValue> X11Accessibility::attributeValue(const AccessibilityElement& element,
                                                                         std::string_view attribute)
{
    if (!trust_->isAccessibilityTrusted())
        return AccessibilityError::apiDisabled;
    auto* handle = X11AccessibilityElement::of(element);
    if (handle == nullptr)
        return AccessibilityError::illegalArgument;
    switch (handle->kind()) {
    case Kind::systemWide: return systemWideAttribute(attribute);
    case Kind::application: return applicationAttribute(*handle, attribute);
    case Kind::window:
    case Kind::closeButton: return windows_.attribute(*handle, attribute);
    case Kind::menu: return menus_.attribute(*handle, attribute, timeoutOf(*handle));
    }
    // The switch has no default, so a kind added later ends here until it gets a case.
    return AccessibilityError::failure;
}

AccessibilityResult<AccessibilityValue> X11Accessibility::systemWideAttribute(std::string_view attribute)
{
    if (attribute == Attribute::role)
        return AccessibilityValue(std::string(AccessibilityRole::systemWide));
    // Both start from the frontmost application. The focused element goes one step further, to
    // that application's focused window, and no deeper.
    if (attribute == Attribute::focusedApplication || attribute == Attribute::focusedUIElement) {
        const auto frontmost = applications_->frontmost();
        if (!frontmost || frontmost->processIdentifier <= 0)
            return AccessibilityError::noValue;
        if (attribute == Attribute::focusedApplication)
            return AccessibilityValue(applicationElement(frontmost->processIdentifier));
        if (auto window = focusedWindowOf(frontmost->processIdentifier))
            return AccessibilityValue(std::move(*window));
        return AccessibilityError::noValue;
    }
    return AccessibilityError::attributeUnsupported;
}

// The process is tested before any attribute, so an application that has ended answers
// cannotComplete even for its role, which would need no lookup.
AccessibilityResult<AccessibilityValue> X11Accessibility::applicationAttribute(const X11AccessibilityElement& element,
                                                                               std::string_view attribute)
{
    const pid_t pid = element.processIdentifier();
    if (!processExists(pid))
        return AccessibilityError::cannotComplete;
    if (attribute == Attribute::role)
        return AccessibilityValue(std::string(AccessibilityRole::application));
    if (attribute == Attribute::title) {
        const auto application = applications_->withProcess(pid);
        if (!application || !application->localizedName)
            return AccessibilityError::noValue;
        return AccessibilityValue(*application->localizedName);
    }
    if (attribute == Attribute::windows || attribute == Attribute::children) {
        std::vector<AccessibilityElement> elements;
        for (auto& window : windowsOf(pid)) {
            auto listed = X11AccessibilityElement::make(Kind::window, pid, window.id);
            // The fields named here must be those windowsOf() read, since snapshot() trusts them
            // when it decides what it can answer. The id was taken above, before the window is
            // moved away.
            X11AccessibilityElement::of(listed)->keepSnapshot(std::move(window), windowFields);
            elements.push_back(std::move(listed));
        }
        return AccessibilityValue(std::move(elements));
    }
    if (attribute == Attribute::focusedWindow || attribute == Attribute::focusedUIElement) {
        if (auto window = focusedWindowOf(pid))
            return AccessibilityValue(std::move(*window));
        return AccessibilityError::noValue;
    }
    // The menu bar comes from the application itself, over the accessibility bus, so this is the
    // one attribute here that needs the timeout.
    if (attribute == Attribute::menuBar)
        return menus_.menuBar(pid, timeoutOf(element));
    return AccessibilityError::attributeUnsupported;
}

AccessibilityError X11Accessibility::setAttributeValue(const AccessibilityElement& element,
                                                       std::string_view attribute, const AccessibilityValue& value)
{
    if (!trust_->isAccessibilityTrusted())
        return AccessibilityError::apiDisabled;
    auto* handle = X11AccessibilityElement::of(element);
    if (handle == nullptr)
        return AccessibilityError::illegalArgument;
    if (handle->kind() == Kind::window)
        return windows_.setAttribute(*handle, attribute, value, timeoutOf(*handle));
    // Nothing can be set on an application, but one that has ended is reported as such rather than
    // as lacking the attribute.
    if (handle->kind() == Kind::application && !processExists(handle->processIdentifier()))
        return AccessibilityError::cannotComplete;
    return AccessibilityError::attributeUnsupported;
}

AccessibilityError X11Accessibility::performAction(const AccessibilityElement& element, std::string_view action)
{
    if (!trust_->isAccessibilityTrusted())
        return AccessibilityError::apiDisabled;
    auto* handle = X11AccessibilityElement::of(element);
    if (handle == nullptr)
        return AccessibilityError::illegalArgument;
    switch (handle->kind()) {
    case Kind::window:
    case Kind::closeButton: return windows_.perform(*handle, action, timeoutOf(*handle));
    case Kind::menu: return menus_.perform(*handle, action, timeoutOf(*handle));
    // The desktop and applications have no actions, so they leave the switch for the common answer
    // below.
    case Kind::systemWide:
    case Kind::application: break;
    }
    return AccessibilityError::actionUnsupported;
}

AccessibilityResult<std::uint32_t> X11Accessibility::windowNumber(const AccessibilityElement& window)
{
    if (!trust_->isAccessibilityTrusted())
        return AccessibilityError::apiDisabled;
    const auto* handle = X11AccessibilityElement::of(window);
    if (handle == nullptr || handle->kind() != Kind::window)
        return AccessibilityError::illegalArgument;
    // Right after a listing the snapshot already holds the state, which saves a read. Once it is
    // too old, or if there is none, the window is read again.
    auto found = handle->snapshot(X11ClientFields::state);
    if (!found)
        found = windows_.read(handle->window(), X11ClientFields::state);
    if (!found)
        return AccessibilityError::invalidElement;
    // A window that exists but is not managed has the number 0, while one that can no longer be
    // read is an error.
    return found->managed ? handle->window() : 0u;
}

AccessibilityResult<std::shared_ptr<AccessibilityObserver>> X11Accessibility::createObserver(
    pid_t processIdentifier, std::shared_ptr<Queue> queue, AccessibilityNotificationHandler handler)
{
    if (!trust_->isAccessibilityTrusted())
        return AccessibilityError::apiDisabled;
    // processExists() would turn these numbers down too, but the caller would then hear
    // cannotComplete instead of illegalArgument.
    if (processIdentifier <= 0)
        return AccessibilityError::illegalArgument;
    if (!processExists(processIdentifier))
        return AccessibilityError::cannotComplete;
    return observers_->make(processIdentifier, std::move(queue), std::move(handler));
}

} // namespace platform
