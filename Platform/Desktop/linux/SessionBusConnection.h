// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

struct _GDBusConnection;
struct _GError;

namespace platform {

// A connection to the session bus (or to the bus at an address), made on
// first use and made again after it closed; the program goes on when the
// bus goes away. Not thread-safe: its owner serialises the calls.
class SessionBusConnection {
public:
    // An empty address: the session bus.
    explicit SessionBusConnection(std::string address) : address_(std::move(address)) {}
    ~SessionBusConnection();
    SessionBusConnection(const SessionBusConnection&) = delete;
    SessionBusConnection& operator=(const SessionBusConnection&) = delete;

    // Connects when not connected. Nothing once connected; else why not.
    std::optional<std::string> connect();
    // The connection connect() made; null before.
    _GDBusConnection* get() const { return connection_; }

private:
    const std::string address_;
    _GDBusConnection* connection_ = nullptr;
};

// The message of a GLib error, which it frees; "unknown error" for none.
std::string takeErrorMessage(_GError* error);

} // namespace platform
