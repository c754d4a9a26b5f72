// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Record/TimedCaptureController.h"
#include "Tervalin/Capture/Timed/TimedCapture.h"

namespace tervalin::app {

class TimedCaptureHost;

// Timed captures as the window's controller starts them, on the
// application's one TimedCapture, with the folders and stills of the host
// that opened the window.
class TimedCaptureShooting final : public TimedShooting {
public:
    explicit TimedCaptureShooting(std::shared_ptr<TimedCapture> capture) : capture_(std::move(capture)) {}

    void setHost(std::shared_ptr<TimedCaptureHost> host) { host_ = std::move(host); }

    void start(const CaptureRequest& request) override { capture_->start(request, host_); }
    bool isRunning() const override { return capture_->isRunning(); }
    void finish() override { capture_->finishTimedCapture(); }
    void setOnFinished(std::function<void()> finished) override { capture_->onFinished = std::move(finished); }
    platform::Published<std::int64_t>& captured() override { return capture_->captured; }
    std::int64_t plannedTotal(const CaptureRequest& request) const override
    {
        return TimedCapture::plannedTotal(request.duration, request.interval);
    }

private:
    std::shared_ptr<TimedCapture> capture_;
    std::shared_ptr<TimedCaptureHost> host_;
};

} // namespace tervalin::app
