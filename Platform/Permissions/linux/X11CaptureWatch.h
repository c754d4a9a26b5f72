// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Whether an X display hands out the pixels of its root window, asked on a
// thread of its own over one long-lived connection, so that no caller ever
// waits on the X server: a stopped or stalled server cannot freeze the
// thread that asks. The thread asks at once and then only when asked to
// (checkNow): what a connection may read does not change while it lasts,
// and the thread sleeps on it until the server closes it. Each question
// waits for its answer at most `deadline`. A server that does not answer in
// time keeps the last answer (a busy server takes nothing away) and is
// asked again once it answers (looked for every `interval`, or every
// `deadline` without one, while owed); a connection that breaks (the server
// went away) answers no, and the thread connects afresh every `interval`
// until a server answers (without an interval, at the next request).
class X11CaptureWatch {
public:
    struct Timing {
        std::optional<std::chrono::milliseconds> interval{std::chrono::milliseconds(1000)};
        std::chrono::milliseconds deadline{1000};
    };

    // `displayName` as DISPLAY gives it; empty: the one DISPLAY names.
    // Connects again every second while it has no connection; waits a
    // second at most for each answer.
    explicit X11CaptureWatch(std::string displayName);
    X11CaptureWatch(std::string displayName, Timing timing);
    // Never waits on the X server: a thread stuck in a connection to a
    // stopped server is left to end by itself.
    ~X11CaptureWatch();
    X11CaptureWatch(const X11CaptureWatch&) = delete;
    X11CaptureWatch& operator=(const X11CaptureWatch&) = delete;

    // The last answer. Only before the first answer does a caller wait, and
    // at most the deadline (no until then).
    bool allowsCapture() const;
    // Asks again now, without waiting for the answer.
    void checkNow();

    // What the watcher's thread shares with this object (the
    // implementation's own).
    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace platform
