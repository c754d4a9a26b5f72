// SPDX-License-Identifier: GPL-3.0-or-later
// A second process for the notification tests.
//
//   NotificationPoster post <runtime directory> <name>
//     Posts through the notification facility, as every program of the
//     system does. Exits 0 once posted, 2 when the facility cannot be opened.
//   NotificationPoster send <socket path> <name>
//     Sends the name straight to one registration's socket, past every check
//     of our own, as a hostile process would. Exits 0 when the kernel took the
//     datagram, 13 when it refused it for lack of permission, 1 otherwise.

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include "Platform/Notify/linux/LinuxNotify.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int post(const char* runtimeDirectory, const char* name)
{
    try {
        platform::LinuxNotify notify(runtimeDirectory);
        vantrel::core::VantrelDarwinNotification::post(notify, name);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "NotificationPoster: %s\n", error.what());
        return 2;
    }
}

int send(const char* socketPath, const char* name)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::strlen(socketPath) >= sizeof address.sun_path)
        return 1;
    std::strcpy(address.sun_path, socketPath);
    const int sender = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sender < 0)
        return 1;
    const ssize_t sent = ::sendto(sender, name, std::strlen(name), MSG_DONTWAIT | MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = errno;
    ::close(sender);
    if (sent >= 0)
        return 0;
    std::fprintf(stderr, "NotificationPoster: %s\n", std::strerror(error));
    return error == EACCES ? 13 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "post")
        return post(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "send")
        return send(argv[2], argv[3]);
    std::fprintf(stderr, "usage: NotificationPoster post <runtime directory> <name>\n"
                         "       NotificationPoster send <socket path> <name>\n");
    return 64;
}
