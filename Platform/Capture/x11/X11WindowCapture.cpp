// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/x11/X11WindowCapture.h"

#include "Platform/Capture/ImageScaling.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/Permissions/linux/X11CaptureProbe.h"

#include <string>

namespace platform {

// One capture thread with its own way to the pixels (its own shared memory).
struct X11WindowCapture::Worker {
    Worker(const std::shared_ptr<X11Connection>& connection, std::string label)
        : queue(std::make_shared<SerialQueueThread>(std::move(label))), pixels(connection)
    {
    }
    std::shared_ptr<SerialQueueThread> queue;
    X11WindowPixels pixels;

    // Its thread ends before the pixels go.
    ~Worker() { queue->stop(); }
};

X11WindowCapture::X11WindowCapture(std::shared_ptr<X11RunningApplications> applications)
    : applications_(std::move(applications)), reader_(applications_->clients()->connection()),
      listQueue_(std::make_shared<SerialQueueThread>("com.caldremon.tervalin.platform.x11-capture-list"))
{
    const auto& connection = applications_->clients()->connection();
    for (std::size_t index = 0; index < workers_.size(); ++index)
        workers_[index] = std::make_shared<Worker>(
            connection, "com.caldremon.tervalin.platform.x11-capture-" + std::to_string(index + 1));
}

X11WindowCapture::~X11WindowCapture()
{
    // Queued jobs use this object and raw worker pointers, so the threads end here, before members
    // such as redirected_ are destroyed.
    listQueue_->stop();
    for (auto& worker : workers_)
        worker->queue->stop();
}

void X11WindowCapture::shareableContent(ContentCompletion completion)
{
    // The completion runs on the list thread, so a slow one holds up later content requests.
    listQueue_->async([this, completion = std::move(completion)] { completion(content()); });
}

std::optional<ShareableContent> X11WindowCapture::content() const
{
    const auto& clients = *applications_->clients();
    const auto& connection = *clients.connection();
    if (!x11RootAllowsCapture(connection.get(), connection.root()))
        return std::nullopt;
    const auto windows = clients.frontToBack();
    // found and owners are read by the same index as windows, so the front-to-back order carries
    // over to the result.
    const auto found = reader_.read(windows, X11ClientFields::title | X11ClientFields::kind | X11ClientFields::state |
                                                 X11ClientFields::desktop | X11ClientFields::frame);
    const auto owners = applications_->directory()->owners(windows);
    const auto desktop = clients.currentDesktop();
    ShareableContent content;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const auto& window = found[index];
        if (!window || window->kind == X11WindowKind::desktop)
            continue;
        const auto frame = window->frame();
        ShareableWindow shareable;
        shareable.windowID = window->id;
        if (owners[index] && owners[index]->processIdentifier > 0)
            shareable.processID = owners[index]->processIdentifier;
        shareable.title = window->title;
        shareable.x = frame.x;
        shareable.y = frame.y;
        shareable.width = frame.width;
        shareable.height = frame.height;
        // A window that is hidden or on another desktop stays in the list, only marked as off
        // screen.
        shareable.isOnScreen = window->viewable && !window->hidden && window->isOnDesktop(desktop);
        content.windows.push_back(std::move(shareable));
    }
    return content;
}

void X11WindowCapture::captureImage(const ShareableWindow& window, int width, int height, ImageCompletion completion)
{
    // Workers take turns whether busy or not: calls 0, 1 and 2 go to workers 0, 1 and 0. Two
    // captures may therefore complete in another order than they were asked for.
    auto worker = workers_[nextWorker_.fetch_add(1) % workers_.size()];
    // The job holds its worker by raw pointer. A shared one would make the worker's queue an owner
    // of the worker itself, and the last release could then run ~Worker on the very thread that it
    // stops.
    worker->queue->async([this, raw = worker.get(), id = window.windowID, width, height,
                          completion = std::move(completion)] { completion(capture(*raw, id, width, height)); });
}

CaptureResult X11WindowCapture::capture(Worker& worker, std::uint32_t windowID, int width, int height)
{
    // Both workers can arrive here at once; the second waits until redirectable_ is set, which is
    // why it can be read below without a lock. A failure is kept too: redirection is not tried
    // again.
    std::call_once(redirected_, [this] {
        redirectable_ = X11WindowPixels::redirectTopLevelWindows(*applications_->clients()->connection());
    });
    if (!redirectable_)
        return {nullptr, "the X server has no Composite extension"};
    if (width < 1 || height < 1)
        return {nullptr, "a capture needs a size of at least 1 by 1"};
    auto grabbed = worker.pixels.grab(windowID);
    if (auto* error = std::get_if<std::string>(&grabbed))
        return {nullptr, std::move(*error)};
    return {std::make_shared<const CapturedImage>(scaledToFit(std::get<CapturedImage>(grabbed), width, height)), {}};
}

} // namespace platform
