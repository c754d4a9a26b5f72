// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimDesktop.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include <unistd.h>

namespace platform {

namespace {

using Attribute = AccessibilityAttribute;

std::string text(std::string_view value) { return std::string(value); }

// The nearest size the limits allow; a limit of 0 or less on one side puts
// no bound there.
AccessibilitySize allowedSize(AccessibilitySize size, const std::optional<AccessibilitySize>& minimum,
                              const std::optional<AccessibilitySize>& maximum)
{
    // The maximum is applied first so that the minimum wins when the two contradict each other: a
    // width of 500 with a maximum of 300 and a minimum of 400 becomes 300, then 400.
    if (maximum) {
        if (maximum->width > 0)
            size.width = std::min(size.width, maximum->width);
        if (maximum->height > 0)
            size.height = std::min(size.height, maximum->height);
    }
    if (minimum) {
        size.width = std::max(size.width, minimum->width);
        size.height = std::max(size.height, minimum->height);
    }
    return size;
}

} // namespace

SimDesktop::SimDesktop(std::shared_ptr<const ProcessTrust> trust) : accessibility_(std::move(trust), workspace_)
{
    // Writes and actions that reach the simulated accessibility tree are passed on to the desktop,
    // whose answer goes back to the caller. These handlers hold a bare `this`, so the destructor
    // has to remove them.
    accessibility_.setWriteHandler(
        [this](const AccessibilityElement& element, std::string_view attribute, const AccessibilityValue& value) {
            return attributeWritten(element, attribute, value);
        });
    accessibility_.setActionHandler([this](const AccessibilityElement& element, std::string_view action) {
        return actionPerformed(element, action);
    });
    // The displays ask for the centre when they need it, instead of being told of each change of
    // focus.
    displays_.followFocusedWindow([this] { return focusedWindowCentre(); });
}

SimDesktop::~SimDesktop()
{
    // The callbacks are taken away while all members still exist; one that ran during their
    // destruction would reach a half-destroyed desktop.
    accessibility_.setWriteHandler(nullptr);
    accessibility_.setActionHandler(nullptr);
    displays_.followFocusedWindow(nullptr);
}

std::optional<AccessibilityPoint> SimDesktop::focusedWindowCentre() const
{
    // The workspace is asked before mutex_ is taken, so the application may have quit by the time
    // it is looked up. That is why finding no entry below is an ordinary result and not an error.
    const auto frontmost = workspace_.frontmostApplication();
    std::lock_guard lock(mutex_);
    if (!frontmost)
        return std::nullopt;
    const auto app = applications_.find(frontmost->processIdentifier);
    if (app == applications_.end() || !app->second.focused || app->second.running.isHidden)
        return std::nullopt;
    // The lookup cannot miss: a focused number is replaced or cleared under the same lock as its
    // window is removed.
    const auto& frame = windows_.at(*app->second.focused).frame;
    // A window at (80, 120) of size 720 by 540 gives (440, 390).
    return AccessibilityPoint{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
}

bool SimDesktop::activate(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    const auto found = applications_.find(processIdentifier);
    // An unknown process is an ordinary refusal here, as in hide() and terminate(), while the
    // calls that script the desktop throw for one.
    if (found == applications_.end())
        return false;
    activateLocked(found->second);
    return true;
}

bool SimDesktop::hide(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    const auto found = applications_.find(processIdentifier);
    if (found == applications_.end())
        return false;
    // Hiding leaves the application's focused window as it is, so activating the application later
    // brings the same window back to the front.
    setHiddenLocked(found->second, true);
    return true;
}

bool SimDesktop::terminate(const RunningApplication& application)
{
    const pid_t processIdentifier = application.processIdentifier;
    std::lock_guard lock(mutex_);
    // Checked first because quitLocked() throws for a process that does not run.
    if (applications_.count(processIdentifier) == 0)
        return false;
    quitLocked(processIdentifier);
    return true;
}

std::optional<InstalledApplication> SimDesktop::applicationWithBundleIdentifier(std::string_view bundleIdentifier) const
{
    std::lock_guard lock(mutex_);
    for (const auto& installed : installed_) {
        if (installed.application.bundleIdentifier == bundleIdentifier)
            return InstalledApplication{std::string(bundleIdentifier),
                                        "/usr/share/applications/" + std::string(bundleIdentifier) + ".desktop"};
    }
    return std::nullopt;
}

// Opens an application as a desktop would: a running one is reused, otherwise it is launched, then
// it is given a window if it shows none, and finally it is activated. An application that is not
// installed yields an error through the completion and leaves no launch record.
void SimDesktop::openApplication(const InstalledApplication& application, std::vector<std::string> arguments,
                                 Completion completion)
{
    std::optional<std::string> error;
    {
        std::lock_guard lock(mutex_);
        const auto installed =
            std::find_if(installed_.begin(), installed_.end(), [&](const SimInstalledApplication& candidate) {
                return candidate.application.bundleIdentifier == application.bundleIdentifier;
            });
        if (installed == installed_.end()) {
            error = "The application " + application.bundleIdentifier + " is not installed";
        } else {
            Application* running = applicationWithBundleIdentifierLocked(application.bundleIdentifier);
            // Recorded before anything is launched, so the last field tells whether the
            // application already ran when the request came.
            launches_.push_back({application.bundleIdentifier, std::move(arguments), running != nullptr});
            if (!running)
                running = &applicationEntry(launchLocked(installed->application));
            const auto stack = stackOf(running->running.processIdentifier);
            // Only minimized windows count as not showing. The windows of a hidden application do
            // count, because the activation below unhides it.
            const bool showsAWindow = std::any_of(stack.begin(), stack.end(), [&](std::uint32_t number) {
                return !windows_.at(number).minimized;
            });
            // The new window takes the application's focus, so activateLocked() then raises it.
            if (!showsAWindow)
                openWindowLocked(running->running.processIdentifier, {.title = installed->windowTitle});
            activateLocked(*running);
        }
    }
    // Called on the caller's thread before this method returns, on success and on failure, and
    // after this call has let go of the lock, so the completion may use the desktop again.
    completion(std::move(error));
}

pid_t SimDesktop::launch(SimApplicationSpec spec)
{
    std::lock_guard lock(mutex_);
    return launchLocked(spec);
}

pid_t SimDesktop::launchLocked(const SimApplicationSpec& spec)
{
    // A process identifier of 0 asks the desktop to choose one; any other is taken as given and
    // must not be in use.
    pid_t pid = spec.processIdentifier;
    if (pid == 0) {
        // Never the number of the process that runs the desktop: on a real
        // desktop no other application has it, and programs rely on that to
        // tell their own windows apart.
        while (applications_.count(nextProcessIdentifier_) != 0 || nextProcessIdentifier_ == ::getpid())
            ++nextProcessIdentifier_;
        // Numbers only count up, so an application that quit does not pass its number on to the
        // next one. If 500 is next but taken, 501 is handed out and 502 comes next.
        pid = nextProcessIdentifier_++;
    } else if (applications_.count(pid) != 0) {
        throw std::invalid_argument("process " + std::to_string(pid) + " already runs");
    }
    RunningApplication running{spec.bundleIdentifier, spec.localizedName, pid,
                               spec.activationPolicy, false,              spec.executable,
                               spec.userIdentifier,   spec.icon};
    auto element = accessibility_.addApplication(pid, spec.localizedName.value_or(""));
    // The entry must be in place before refreshApplication(), which looks it up and throws when it
    // is missing. It starts without a focused window.
    applications_.emplace(pid, Application{running, element, std::nullopt, {}});
    workspace_.launch(running);
    // Gives the new application an empty window list and a focused window without a value, so both
    // attributes exist before its first window opens.
    refreshApplication(pid);
    return pid;
}

void SimDesktop::quit(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    quitLocked(processIdentifier);
}

void SimDesktop::quitLocked(pid_t processIdentifier)
{
    // Called only for its exception: an unknown process is reported before anything is torn down.
    applicationEntry(processIdentifier);
    // stackOf() returns a list of its own, so removing windows while going through it is fine. The
    // focus is not passed on between them, as the whole application goes away.
    for (const auto number : stackOf(processIdentifier)) {
        windowServer_.close(number);
        windows_.erase(number);
    }
    std::erase_if(menus_, [&](const MenuEntry& entry) { return entry.processIdentifier == processIdentifier; });
    accessibility_.terminateApplication(processIdentifier);
    workspace_.terminate(processIdentifier);
    // The entry goes last, after the window server, the accessibility tree and the workspace have
    // dropped the application.
    applications_.erase(processIdentifier);
}

void SimDesktop::activateLocked(Application& app)
{
    // Unhiding comes first so that the record handed to the workspace below already says the
    // application is visible.
    setHiddenLocked(app, false);
    workspace_.activate(app.running);
    // An application without a focused window, for instance with all its windows minimized,
    // becomes active without any window being raised.
    if (app.focused)
        raiseLocked(windowEntry(*app.focused));
}

void SimDesktop::setHiddenLocked(Application& app, bool hidden)
{
    // Without a change nothing is published, so activating a visible application does not announce
    // its record again.
    if (app.running.isHidden == hidden)
        return;
    app.running.isHidden = hidden;
    for (const auto number : stackOf(app.running.processIdentifier))
        windowServer_.setOnScreen(number, !hidden && !windows_.at(number).minimized);
    publishLocked(app);
}

// Hands the workspace the application's updated record through the same call that launchLocked()
// makes; the process identifier is unchanged.
void SimDesktop::publishLocked(const Application& app) { workspace_.launch(app.running); }

SimDesktopWindow SimDesktop::openWindow(pid_t processIdentifier, SimWindowSpec spec)
{
    std::lock_guard lock(mutex_);
    return openWindowLocked(processIdentifier, spec);
}

// Creates a window in three places that must agree: the window server's list, the accessibility
// tree, and windows_, which ties the server's number to the element. An unknown process throws
// before any of them is touched.
SimDesktopWindow SimDesktop::openWindowLocked(pid_t processIdentifier, const SimWindowSpec& spec)
{
    auto& app = applicationEntry(processIdentifier);
    const SimWindow listed{
        .ownerPID = processIdentifier,
        .ownerName = app.running.localizedName,
        .name = spec.title,
        .layer = spec.layer,
        .x = spec.frame.origin.x,
        .y = spec.frame.origin.y,
        .width = spec.frame.size.width,
        .height = spec.frame.size.height,
        .onScreen = !spec.minimized && !app.running.isHidden,
        .alpha = spec.alpha,
    };
    std::uint32_t number = 0;
    // A number given by the spec is used as it is; otherwise the window server assigns one.
    if (spec.number) {
        number = *spec.number;
        windowServer_.open(number, listed);
    } else {
        number = static_cast<std::uint32_t>(windowServer_.open(listed));
    }
    SimAccessibilityAttributes attributes{
        {text(Attribute::role), text(AccessibilityRole::window)},
        {text(Attribute::subrole), text(AccessibilitySubrole::standardWindow)},
        {text(Attribute::title), spec.title},
        {text(Attribute::position), spec.frame.origin},
        {text(Attribute::size), spec.frame.size},
        {text(Attribute::minimized), spec.minimized},
    };
    // A window that is not numbered gets neither this attribute nor the element's window number
    // below, so its number cannot be read from its element.
    if (spec.numbered)
        attributes.emplace(text(Attribute::windowNumber), static_cast<double>(number));
    if (spec.minimumSize)
        attributes.emplace(text(Attribute::minimumSize), *spec.minimumSize);
    if (spec.maximumSize)
        attributes.emplace(text(Attribute::maximumSize), *spec.maximumSize);
    auto element = accessibility_.addElement(app.element, std::move(attributes));
    if (spec.numbered)
        accessibility_.setWindowNumber(element, number);
    std::optional<AccessibilityElement> closeButton;
    // The button is a child of the window, so the window's element has to exist first; the
    // window's attribute is then pointed at the button.
    if (spec.closable) {
        closeButton = accessibility_.addElement(element, {{text(Attribute::role), text(AccessibilityRole::button)},
                                                          {text(Attribute::subrole), text(AccessibilitySubrole::closeButton)}});
        accessibility_.setAttribute(element, text(Attribute::closeButton), *closeButton);
    }
    // The size limits are stored for later moves; the opening frame is kept as given.
    windows_.emplace(number, Window{number, processIdentifier, element, spec.title, spec.frame, spec.minimized,
                                    SimFrameWrites::accepted, spec.listedByAccessibility, closeButton,
                                    spec.minimumSize, spec.maximumSize});
    // Needs the window in windows_ already. Running before the focus moves, it puts the window in
    // the application's list even when it opens minimized and focusLocked() is not called.
    refreshApplication(processIdentifier);
    if (!spec.minimized)
        focusLocked(app, number);
    return {number, element};
}

void SimDesktop::closeWindow(std::uint32_t number)
{
    std::lock_guard lock(mutex_);
    closeLocked(number);
}

void SimDesktop::setMinimized(std::uint32_t number, bool minimized)
{
    std::lock_guard lock(mutex_);
    minimizeLocked(windowEntry(number), minimized);
}

void SimDesktop::raiseWindow(std::uint32_t number)
{
    std::lock_guard lock(mutex_);
    raiseLocked(windowEntry(number));
}

void SimDesktop::moveWindow(std::uint32_t number, AccessibilityFrame frame)
{
    std::lock_guard lock(mutex_);
    moveLocked(windowEntry(number), frame);
}

void SimDesktop::setResponseDelay(pid_t processIdentifier, Duration delay)
{
    std::lock_guard lock(mutex_);
    // The delay is set on the application's element, not on those of its windows.
    accessibility_.setResponseDelay(applicationEntry(processIdentifier).element, delay);
}

void SimDesktop::setFrameWrites(std::uint32_t number, SimFrameWrites writes)
{
    std::lock_guard lock(mutex_);
    windowEntry(number).frameWrites = writes;
}

void SimDesktop::setWaitHandler(std::function<void(Duration)> handler)
{
    accessibility_.setWaitHandler(std::move(handler));
}

void SimDesktop::install(SimInstalledApplication application)
{
    std::lock_guard lock(mutex_);
    // Duplicates are kept; lookups take the first entry with a matching identifier.
    installed_.push_back(std::move(application));
}

std::vector<SimWindowState> SimDesktop::windows() const
{
    std::lock_guard lock(mutex_);
    std::vector<SimWindowState> states;
    // The window server alone knows the stacking order, so the states are listed in its order and
    // windows_ supplies the details. Option 0 asks for all windows, those off screen included.
    const auto list = windowServer_.copyWindowInfo(0);
    for (const auto& entry : list->asArray()) {
        const auto number = static_cast<std::uint32_t>(entry.find(WindowListKey::number)->asInteger());
        // The server's list may hold a window the desktop did not open; it is passed over.
        if (const auto found = windows_.find(number); found != windows_.end())
            states.push_back(stateOf(found->second));
    }
    return states;
}

std::optional<SimWindowState> SimDesktop::window(std::uint32_t number) const
{
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(number);
    if (found == windows_.end())
        return std::nullopt;
    return stateOf(found->second);
}

AccessibilityElement SimDesktop::windowElement(std::uint32_t number) const
{
    std::lock_guard lock(mutex_);
    const auto found = windows_.find(number);
    if (found == windows_.end())
        throw std::invalid_argument("no window " + std::to_string(number));
    return found->second.element;
}

RunningApplication SimDesktop::application(pid_t processIdentifier) const
{
    std::lock_guard lock(mutex_);
    const auto found = applications_.find(processIdentifier);
    if (found == applications_.end())
        throw std::invalid_argument("no application with process " + std::to_string(processIdentifier));
    return found->second.running;
}

std::vector<SimLaunch> SimDesktop::launches() const
{
    std::lock_guard lock(mutex_);
    return launches_;
}

// The returned reference points into applications_ and stays usable only until that application
// quits.
SimDesktop::Application& SimDesktop::applicationEntry(pid_t processIdentifier)
{
    const auto found = applications_.find(processIdentifier);
    if (found == applications_.end())
        throw std::invalid_argument("no application with process " + std::to_string(processIdentifier));
    return found->second;
}

SimDesktop::Application* SimDesktop::applicationWithBundleIdentifierLocked(std::string_view bundleIdentifier)
{
    // When several processes share an identifier, the first in the workspace's list is taken.
    // Launching and quitting keep that list and applications_ in step, so the lookup inside does
    // not throw.
    for (const auto& running : workspace_.runningApplications()) {
        if (running.bundleIdentifier == bundleIdentifier)
            return &applicationEntry(running.processIdentifier);
    }
    return nullptr;
}

SimDesktop::Window& SimDesktop::windowEntry(std::uint32_t number)
{
    const auto found = windows_.find(number);
    if (found == windows_.end())
        throw std::invalid_argument("no window " + std::to_string(number));
    return found->second;
}

SimDesktop::Window* SimDesktop::windowWithElement(const AccessibilityElement& element)
{
    // Compares window elements only: an application's element or a close button matches no window
    // and gives null.
    for (auto& [number, candidate] : windows_) {
        if (candidate.element == element)
            return &candidate;
    }
    return nullptr;
}

// The application's windows in the window server's order, minimized and hidden ones included, so
// callers that want visible windows must check for themselves. The numbers are a copy, which lets
// callers close or restack windows while they go through them.
std::vector<std::uint32_t> SimDesktop::stackOf(pid_t processIdentifier) const
{
    std::vector<std::uint32_t> numbers;
    const auto list = windowServer_.copyWindowInfo(0);
    for (const auto& entry : list->asArray()) {
        const auto number = static_cast<std::uint32_t>(entry.find(WindowListKey::number)->asInteger());
        const auto found = windows_.find(number);
        if (found != windows_.end() && found->second.processIdentifier == processIdentifier)
            numbers.push_back(number);
    }
    return numbers;
}

void SimDesktop::minimizeLocked(Window& window, bool minimized)
{
    if (window.minimized == minimized)
        return;
    // Must be set before refocus(), which picks the first window that is not minimized and would
    // otherwise choose this one again, and before raiseLocked(), which focuses only a restored
    // window.
    window.minimized = minimized;
    auto& app = applicationEntry(window.processIdentifier);
    // Restoring a window of a hidden application does not put it on screen; that happens when the
    // application is unhidden.
    windowServer_.setOnScreen(window.number, !minimized && !app.running.isHidden);
    accessibility_.setAttribute(window.element, text(Attribute::minimized), minimized);
    if (minimized) {
        // Minimizing a window that does not have the focus leaves the focus where it is.
        if (app.focused == window.number)
            refocus(app);
    } else {
        // A restored window comes back in front, with the focus.
        raiseLocked(window);
    }
    refreshApplication(window.processIdentifier);
}

void SimDesktop::raiseLocked(Window& window)
{
    // The window server is restacked first because refreshApplication() rebuilds the accessibility
    // window list from its order.
    windowServer_.raise(window.number);
    accessibility_.raise(window.element);
    refreshApplication(window.processIdentifier);
    // A minimized window moves up in the stack but does not take the focus. Raising does not
    // activate the application either; activateLocked() does both.
    if (!window.minimized)
        focusLocked(applicationEntry(window.processIdentifier), window.number);
}

void SimDesktop::moveLocked(Window& window, AccessibilityFrame frame)
{
    // The limits are applied before the frame goes anywhere, so windows_, the window server and
    // the accessibility tree receive the same size. With a minimum width of 400, a request for 200
    // is stored as 400.
    frame.size = allowedSize(frame.size, window.minimumSize, window.maximumSize);
    const AccessibilityFrame before = window.frame;
    window.frame = frame;
    windowServer_.setBounds(window.number, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    // Both attributes are written before either notification is posted, so an observer that reads
    // the frame on hearing of the move finds the new size as well.
    accessibility_.setAttribute(window.element, text(Attribute::position), frame.origin);
    accessibility_.setAttribute(window.element, text(Attribute::size), frame.size);
    // Only what really changed is announced: a resize that the limits turn back into the old size
    // posts nothing, and a plain move posts no resize.
    if (frame.origin != before.origin)
        accessibility_.postNotification(window.element, AccessibilityNotification::windowMoved);
    if (frame.size != before.size)
        accessibility_.postNotification(window.element, AccessibilityNotification::windowResized);
}

void SimDesktop::focusLocked(Application& app, std::optional<std::uint32_t> number)
{
    // Also true when both are empty, so an application that has no focused window does not
    // announce losing it again.
    if (app.focused == number)
        return;
    // refreshApplication() reads this field, so it has to be set first; the notification comes
    // last, when the focusedWindow attribute already holds the new value.
    app.focused = number;
    refreshApplication(app.running.processIdentifier);
    // With no window left to focus, the notification is posted on the application's own element.
    accessibility_.postNotification(number ? windows_.at(*number).element : app.element,
                                    AccessibilityNotification::focusedWindowChanged);
}

void SimDesktop::closeLocked(std::uint32_t number)
{
    // A copy, because the entry is erased below while its element and process are still needed.
    const Window closed = windowEntry(number);
    windowServer_.close(number);
    accessibility_.removeElement(closed.element);
    windows_.erase(number);
    auto& app = applicationEntry(closed.processIdentifier);
    // app.focused still names the erased window here. refocus() must replace it before
    // refreshApplication() runs, whose lookup of the focused window in windows_ would throw.
    if (app.focused == number)
        refocus(app);
    // Needed for a window that was not focused: refocus() is skipped then, and the list would
    // still hold the closed element.
    refreshApplication(closed.processIdentifier);
}

// Rebuilds the application's windows and focusedWindow attributes from the current state instead
// of patching them. It has to run after each change to the stack, to the set of windows or to the
// focus, and it requires that app.focused is empty or names an existing window.
void SimDesktop::refreshApplication(pid_t processIdentifier)
{
    const auto& app = applicationEntry(processIdentifier);
    std::vector<AccessibilityElement> elements;
    for (const auto number : stackOf(processIdentifier)) {
        if (windows_.at(number).listedByAccessibility)
            elements.push_back(windows_.at(number).element);
    }
    accessibility_.setAttribute(app.element, text(Attribute::windows), std::move(elements));
    // A window Accessibility does not list is not its focused window either.
    if (app.focused && windows_.at(*app.focused).listedByAccessibility)
        accessibility_.setAttribute(app.element, text(Attribute::focusedWindow), windows_.at(*app.focused).element);
    else
        accessibility_.setAttributeWithoutValue(app.element, text(Attribute::focusedWindow));
}

void SimDesktop::refocus(Application& app)
{
    // Stays empty when the application has no window or only minimized ones, which clears the
    // focus.
    std::optional<std::uint32_t> next;
    for (const auto number : stackOf(app.running.processIdentifier)) {
        // Takes the first window in stacking order that is not minimized. Whether the application
        // is hidden does not matter, so a hidden one keeps a focused window.
        if (!windows_.at(number).minimized) {
            next = number;
            break;
        }
    }
    focusLocked(app, next);
}

SimWindowState SimDesktop::stateOf(const Window& window) const
{
    const auto& app = applications_.at(window.processIdentifier);
    // Visibility is worked out here from the window's and the application's state, not stored. The
    // focus is the one within its application, so one window of each running application can
    // report it at the same time.
    return SimWindowState{
        .number = window.number,
        .processIdentifier = window.processIdentifier,
        .title = window.title,
        .frame = window.frame,
        .minimized = window.minimized,
        .onScreen = !window.minimized && !app.running.isHidden,
        .focused = app.focused == window.number,
    };
}

} // namespace platform
