// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>

namespace platform {

class Logger;
class MainThreadWatch;

// The QApplication of our Qt programs, with the main-thread watch (see
// MainThreadWatch) installed on the thread that makes it: every event
// delivered there runs in a frame of the watch, and each time an event loop
// is about to wait for events the watch hears of it, so that work inside a
// modal dialog's loop is measured on its own and the waiting not at all.
// Stalls are logged through `logger`, which lives as long as the process.
class WatchedApplication final : public QApplication {
public:
    WatchedApplication(int& argc, char** argv, const Logger& logger);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
