// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

// When a window of ours that we hid has left the screen. A window manager
// that reparents holds the window in a frame of its own: once the toolkit
// unmaps the window, the frame stays mapped and shows what the window last
// drew until the window manager, in its own time, takes the frame down and
// gives the window back to the root. On a busy machine that takes a good
// while after the unmap, and a still of the screen taken meanwhile holds the
// window. The release is read from the toolkit's own events, in their
// order, beside the one question the hide asks the server anyway. Does
// nothing off X11. Main thread only.
class X11FrameRelease final : public QAbstractNativeEventFilter {
public:
    // How long a window manager that does not give the window back is waited
    // for, far more than a busy machine's needs: a still after that may hold
    // the frame.
    static constexpr std::chrono::milliseconds releaseLimit{3000};

    X11FrameRelease();
    ~X11FrameRelease() override;
    X11FrameRelease(const X11FrameRelease&) = delete;
    X11FrameRelease& operator=(const X11FrameRelease&) = delete;

    // Just after the toolkit unmapped `window`: returns once the server has
    // carried out the unmap, and knows then whether a frame holds the window.
    void unmapped(std::uint32_t window);
    // Runs `done` once the window unmapped last has left the screen: at once
    // when no frame held it or the window manager has given it back already,
    // else as it does, or after the release limit.
    void whenReleased(std::function<void()> done);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void release();

    bool x11_ = false;
    std::uint32_t window_ = 0;
    std::uint32_t root_ = 0;
    // The sequence number of the question asked after the unmap, while the
    // window sits in a frame: a reparent to the root told after it is the
    // release of that frame, not of an earlier one.
    std::optional<std::uint32_t> framedSince_;
    std::vector<std::function<void()>> waiting_;
    QTimer limit_;
};

} // namespace platform
