// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <filesystem>
#include <functional>
#include <string>

class QSocketNotifier;

namespace platform {

// Calls back when the local time zone may have changed: when the file that
// holds it (/etc/localtime) is replaced, removed, made or rewritten, as
// systemd's timedated, the package manager's tzdata, ln -sf or an
// administrator's copy do. The kernel watches the file's folder (inotify),
// since a link renamed over the old one is a new file, which a watch on the
// old one never hears of; changes of other files there are read and let go.
// Between changes nothing wakes. Where no watch can be made it never calls
// back. Main thread only; it ends with the object.
class QtTimeZoneWatch : public QObject {
public:
    QtTimeZoneWatch(const std::filesystem::path& zoneFile, std::function<void()> changed, QObject* parent = nullptr);
    ~QtTimeZoneWatch() override;
    QtTimeZoneWatch(const QtTimeZoneWatch&) = delete;
    QtTimeZoneWatch& operator=(const QtTimeZoneWatch&) = delete;

private:
    // Takes every event waiting; whether one was about the zone file.
    bool takeEvents();

    std::string name_;
    std::function<void()> changed_;
    int watch_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
