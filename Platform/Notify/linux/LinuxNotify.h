// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Notify/Notify.h"

#include <filesystem>
#include <memory>

namespace platform {

// Notifications between the processes of one user without a daemon. Each
// registration binds a Unix datagram socket of its own in
// "<runtime directory>/notify/", named after a hash of the notification name
// (see NotifySocketName.h). A post lists that directory and sends the full
// name to every socket whose hash matches; a receiving thread per instance
// wakes on its sockets and hands matching names to the registrations'
// queues.
//
// Who may post: the directory is private to the user (0700, checked like the
// runtime directory), so only the user's own processes (and root) can reach
// the sockets; the kernel checks that on every send.
class LinuxNotify final : public Notify {
public:
    // `runtimeDirectory` is userRuntimeDirectory() in the programs. Throws
    // RuntimeDirectoryError when the notify directory is not safe to use and
    // NotifyError when the receiving thread cannot be set up.
    explicit LinuxNotify(const std::filesystem::path& runtimeDirectory);
    // Ends every registration of this instance, as the process's exit would.
    ~LinuxNotify() override;
    LinuxNotify(const LinuxNotify&) = delete;
    LinuxNotify& operator=(const LinuxNotify&) = delete;

    // Best effort, never blocks: a socket whose queue is full already holds a
    // wake-up for its registration, so a post that cannot be queued there is
    // coalesced with it. A socket whose process died refuses the datagram and
    // is removed.
    void post(std::string_view name) override;
    // Throws NotifyError when the socket cannot be made, for instance when its
    // path would not fit in a Unix socket address.
    [[nodiscard]] Subscription registerHandler(
        std::string name, std::shared_ptr<Queue> queue, std::function<void()> handler) override;

    const std::filesystem::path& directory() const;

private:
    class Receiver;
    std::shared_ptr<Receiver> receiver_;
};

} // namespace platform
