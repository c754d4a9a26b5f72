// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace platform::notify_socket {

// File names of the registration sockets: "<hash>.<pid>.<serial>", where
// <hash> is 16 hex digits of the FNV-1a hash of the notification name. The
// hash must be the same in every build and process (std::hash is not), and
// it keeps names short whatever the notification name's length, because a
// socket path has to fit in sockaddr_un. Receivers compare the full name
// carried by the datagram, so a hash collision costs nothing but a wake-up.
std::uint64_t nameHash(std::string_view name);

// "<hash>." — every socket registered for `name` starts with it.
std::string prefixFor(std::string_view name);

std::string fileName(std::string_view name, pid_t pid, std::uint64_t serial);

} // namespace platform::notify_socket
