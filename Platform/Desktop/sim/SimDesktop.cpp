#include "Platform/Desktop/sim/SimDesktop.h"

#include "Platform/Accessibility/AccessibilityNames.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

namespace {

using Attribute = AccessibilityAttribute;

std::string text(std::string_view value) { return std::string(value); }

} // namespace

SimDesktop::SimDesktop(std::shared_ptr<const ProcessTrust> trust) : accessibility_(std::move(trust), workspace_)
{
    accessibility_.setWriteHandler(
        [this](const AccessibilityElement& element, std::string_view attribute, const AccessibilityValue& value) {
            return attributeWritten(element, attribute, value);
        });
    accessibility_.setActionHandler([this](const AccessibilityElement& element, std::string_view action) {
        return actionPerformed(element, action);
    });
}

SimDesktop::~SimDesktop()
{
    accessibility_.setWriteHandler(nullptr);
    accessibility_.setActionHandler(nullptr);
}

pid_t SimDesktop::launch(SimApplicationSpec spec)
{
    std::lock_guard lock(mutex_);
    pid_t pid = spec.processIdentifier;
    if (pid == 0) {
        while (applications_.count(nextProcessIdentifier_) != 0)
            ++nextProcessIdentifier_;
        pid = nextProcessIdentifier_++;
    } else if (applications_.count(pid) != 0) {
        throw std::invalid_argument("process " + std::to_string(pid) + " already runs");
    }
    RunningApplication running{spec.bundleIdentifier, spec.localizedName, pid};
    auto element = accessibility_.addApplication(pid, spec.localizedName.value_or(""));
    applications_.emplace(pid, Application{running, element, std::nullopt});
    workspace_.launch(running);
    refreshApplication(pid);
    return pid;
}

void SimDesktop::quit(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    applicationEntry(processIdentifier);
    for (const auto number : stackOf(processIdentifier)) {
        windowServer_.close(number);
        windows_.erase(number);
    }
    accessibility_.terminateApplication(processIdentifier);
    workspace_.terminate(processIdentifier);
    applications_.erase(processIdentifier);
}

void SimDesktop::activate(pid_t processIdentifier)
{
    std::lock_guard lock(mutex_);
    auto& app = applicationEntry(processIdentifier);
    workspace_.activate(app.running);
    if (app.focused)
        raiseLocked(windowEntry(*app.focused));
}

SimDesktopWindow SimDesktop::openWindow(pid_t processIdentifier, SimWindowSpec spec)
{
    std::lock_guard lock(mutex_);
    auto& app = applicationEntry(processIdentifier);
    const auto number = static_cast<std::uint32_t>(windowServer_.open(SimWindow{
        .ownerPID = processIdentifier,
        .ownerName = app.running.localizedName,
        .name = spec.title,
        .layer = spec.layer,
        .x = spec.frame.origin.x,
        .y = spec.frame.origin.y,
        .width = spec.frame.size.width,
        .height = spec.frame.size.height,
        .onScreen = !spec.minimized,
        .alpha = spec.alpha,
    }));
    SimAccessibilityAttributes attributes{
        {text(Attribute::role), text(AccessibilityRole::window)},
        {text(Attribute::title), spec.title},
        {text(Attribute::position), spec.frame.origin},
        {text(Attribute::size), spec.frame.size},
        {text(Attribute::minimized), spec.minimized},
    };
    if (spec.numbered)
        attributes.emplace(text(Attribute::windowNumber), static_cast<double>(number));
    auto element = accessibility_.addElement(app.element, std::move(attributes));
    if (spec.numbered)
        accessibility_.setWindowNumber(element, number);
    windows_.emplace(number, Window{number, processIdentifier, element, spec.title, spec.frame, spec.minimized,
                                    SimFrameWrites::accepted});
    if (!spec.minimized)
        app.focused = number;
    refreshApplication(processIdentifier);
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

void SimDesktop::setResponseDelay(pid_t processIdentifier, Duration delay)
{
    std::lock_guard lock(mutex_);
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

std::vector<SimWindowState> SimDesktop::windows() const
{
    std::lock_guard lock(mutex_);
    std::vector<SimWindowState> states;
    const auto list = windowServer_.copyWindowInfo(0);
    for (const auto& entry : list->asArray()) {
        const auto number = static_cast<std::uint32_t>(entry.find(WindowListKey::number)->asInteger());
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

SimDesktop::Application& SimDesktop::applicationEntry(pid_t processIdentifier)
{
    const auto found = applications_.find(processIdentifier);
    if (found == applications_.end())
        throw std::invalid_argument("no application with process " + std::to_string(processIdentifier));
    return found->second;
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
    for (auto& [number, candidate] : windows_) {
        if (candidate.element == element)
            return &candidate;
    }
    return nullptr;
}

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
    window.minimized = minimized;
    windowServer_.setOnScreen(window.number, !minimized);
    accessibility_.setAttribute(window.element, text(Attribute::minimized), minimized);
    auto& app = applicationEntry(window.processIdentifier);
    if (minimized) {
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
    windowServer_.raise(window.number);
    accessibility_.raise(window.element);
    if (!window.minimized)
        applicationEntry(window.processIdentifier).focused = window.number;
    refreshApplication(window.processIdentifier);
}

void SimDesktop::moveLocked(Window& window, const AccessibilityFrame& frame)
{
    window.frame = frame;
    windowServer_.setBounds(window.number, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    accessibility_.setAttribute(window.element, text(Attribute::position), frame.origin);
    accessibility_.setAttribute(window.element, text(Attribute::size), frame.size);
}

void SimDesktop::closeLocked(std::uint32_t number)
{
    const Window closed = windowEntry(number);
    windowServer_.close(number);
    accessibility_.removeElement(closed.element);
    windows_.erase(number);
    auto& app = applicationEntry(closed.processIdentifier);
    if (app.focused == number)
        refocus(app);
    refreshApplication(closed.processIdentifier);
}

void SimDesktop::refreshApplication(pid_t processIdentifier)
{
    const auto& app = applicationEntry(processIdentifier);
    std::vector<AccessibilityElement> elements;
    for (const auto number : stackOf(processIdentifier))
        elements.push_back(windows_.at(number).element);
    accessibility_.setAttribute(app.element, text(Attribute::windows), std::move(elements));
    if (app.focused)
        accessibility_.setAttribute(app.element, text(Attribute::focusedWindow), windows_.at(*app.focused).element);
    else
        accessibility_.setAttributeWithoutValue(app.element, text(Attribute::focusedWindow));
}

void SimDesktop::refocus(Application& app)
{
    app.focused.reset();
    for (const auto number : stackOf(app.running.processIdentifier)) {
        if (!windows_.at(number).minimized) {
            app.focused = number;
            return;
        }
    }
}

SimWindowState SimDesktop::stateOf(const Window& window) const
{
    const auto& app = applications_.at(window.processIdentifier);
    return SimWindowState{
        .number = window.number,
        .processIdentifier = window.processIdentifier,
        .title = window.title,
        .frame = window.frame,
        .minimized = window.minimized,
        .onScreen = !window.minimized,
        .focused = app.focused == window.number,
    };
}

} // namespace platform
