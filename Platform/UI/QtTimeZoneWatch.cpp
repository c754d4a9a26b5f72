// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtTimeZoneWatch.h"

#include <QSocketNotifier>

#include <cstddef>
#include <cstdint>

#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

QtTimeZoneWatch::QtTimeZoneWatch(const std::filesystem::path& zoneFile, std::function<void()> changed,
                                 QObject* parent)
    : QObject(parent), name_(zoneFile.filename().string()), changed_(std::move(changed))
{
    // takeEvents reads until read fails, so the descriptor must not block: on a blocking one the
    // last read would hold up the main thread.
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0)
        return;
    const auto folder = zoneFile.parent_path();
    // A rename over the zone file arrives as IN_MOVED_TO; a rewrite in place is heard at its
    // close, not at each write. IN_ONLYDIR makes the add fail when the path is no directory.
    constexpr std::uint32_t mask =
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR;
    // A bare file name has an empty parent path, so the current directory is watched instead. For
    // /etc/localtime the folder is /etc and name_ is "localtime".
    if (::inotify_add_watch(watch_, folder.empty() ? "." : folder.c_str(), mask) < 0) {
        ::close(watch_);
        // Tells the destructor that there is nothing left to close; notifier_ stays null.
        watch_ = -1;
        return;
    }
    notifier_ = new QSocketNotifier(watch_, QSocketNotifier::Read, this);
    // The queue is emptied before the callback runs, so several events waiting together, such as a
    // delete and a create, give one call.
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (takeEvents())
            changed_();
    });
}

QtTimeZoneWatch::~QtTimeZoneWatch()
{
    // The notifier goes first, never after its descriptor.
    delete notifier_;
    if (watch_ >= 0)
        ::close(watch_);
}

bool QtTimeZoneWatch::takeEvents()
{
    bool zone = false;
    // Aligned because the bytes are read in place as inotify_event, and large enough for an event
    // with the longest file name.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const auto length = ::read(watch_, buffer, sizeof buffer);
        // The usual way out: with the queue empty the read fails with EAGAIN.
        if (length <= 0)
            return zone;
        for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events the kernel had to drop may have held the zone's.
            if ((event->mask & IN_Q_OVERFLOW) != 0 || (event->len > 0 && name_ == event->name))
                zone = true;
            // Events vary in length: `len` counts the name with its padding. "localtime" takes 16
            // bytes after the 16 of the header, so the next event starts 32 bytes on.
            at += sizeof(inotify_event) + event->len;
        }
    }
}

} // namespace platform
