// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tervalin::testing {

// A display of its own in front of a session's X server, whose clients are
// told that the server lacks one extension: the server's answer to their
// question for it says "not present", and everything else passes unchanged
// both ways (file descriptors too). Xvfb cannot be started without some
// extensions (XInputExtension among them); a client that uses one without
// asking first is caught here as it would be on a server without it.
//
//     DisplayWithoutExtension bare(session.display(), "XInputExtension");
//     session.startClient(argv, {{"DISPLAY", bare.display()}});
class DisplayWithoutExtension {
public:
    // Takes a free display number (its abstract socket, which servers of
    // other tests then pass by) and relays until it goes. Throws
    // std::runtime_error when it cannot listen.
    DisplayWithoutExtension(const std::string& serverDisplay, std::string extension);
    ~DisplayWithoutExtension();
    DisplayWithoutExtension(const DisplayWithoutExtension&) = delete;
    DisplayWithoutExtension& operator=(const DisplayWithoutExtension&) = delete;

    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }
    // How many times a client asked for the extension and was told it is
    // not there: that the clients come through here and ask.
    int refusals() const { return refusals_.load(); }

private:
    class Relay;

    void acceptClients();

    std::string serverSocket_;
    std::string extension_;
    std::string display_;
    int listener_ = -1;
    int wake_ = -1;
    std::atomic<int> refusals_{0};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Relay>> relays_;
    std::thread acceptor_;
};

} // namespace tervalin::testing
