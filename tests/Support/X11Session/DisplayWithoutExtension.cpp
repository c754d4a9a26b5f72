// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayWithoutExtension.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <stdexcept>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tervalin::testing {

namespace {

// Listens on an X display number of its own and joins the clients it accepts to the real X server
// through a Relay, which has one thread for each direction. The requests' thread counts requests
// as the server does and notes the sequence numbers of the QueryExtension requests that name the
// chosen extension; the replies' thread zeroes the answer in the replies with those numbers. A
// number is noted before its request is sent on, so the reply cannot overtake it. An eventfd wakes
// the accepting thread when the display goes, and that thread is joined before the relays are
// cleared.
constexpr std::uint8_t queryExtensionOpcode = 98;
constexpr std::uint8_t replyType = 1;
constexpr std::uint8_t genericEventType = 35;
// The most file descriptors xcb passes with one message.
constexpr std::size_t maxPassedDescriptors = 16;

// Rounds up to the next multiple of 4, as X pads strings: 18 becomes 20 and 16 stays 16.
std::size_t padded(std::size_t length) { return (length + 3) & ~std::size_t{3}; }

// The address of a display's socket: in the abstract namespace, which
// clients try first and servers bind as they pick their number, or the file
// of the same name.
socklen_t socketAddress(const std::string& name, bool abstract, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, name.data(), std::min(name.size(), sizeof(address.sun_path) - 2));
    // The length decides where an abstract name ends, so an ending zero must not be counted there,
    // or it would be part of the name. For the 19 characters of /tmp/.X11-unix/X500 both forms
    // count 20 bytes of sun_path: an abstract name has a zero in front, a path one behind.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
}

std::string socketName(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

int connectTo(const std::string& name)
{
    for (const bool abstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        sockaddr_un address;
        const socklen_t length = socketAddress(name, abstract, address);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0)
            return fd;
        ::close(fd);
    }
    return -1;
}

// Writes all of `data`, the descriptors with its first part.
bool sendAll(int to, const std::uint8_t* data, std::size_t size, std::vector<int>& descriptors)
{
    while (size > 0) {
        iovec io{const_cast<std::uint8_t*>(data), size};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        std::vector<cmsghdr> control;
        if (!descriptors.empty()) {
            const std::size_t bytes = descriptors.size() * sizeof(int);
            // Made of cmsghdr elements so that the buffer has the alignment the header needs; the
            // added one makes up for the division rounding down.
            control.resize(CMSG_SPACE(bytes) / sizeof(cmsghdr) + 1);
            message.msg_control = control.data();
            message.msg_controllen = CMSG_SPACE(bytes);
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(bytes);
            std::memcpy(CMSG_DATA(header), descriptors.data(), bytes);
        }
        // MSG_NOSIGNAL makes a closed peer an error here rather than a SIGPIPE that ends the test
        // process.
        const ssize_t sent = ::sendmsg(to, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        // The receiver gets copies of its own from the kernel. Clearing the list keeps a second
        // turn of the loop from passing them again; after a failed send they stay in it for the
        // caller to close.
        for (const int fd : descriptors)
            ::close(fd);
        descriptors.clear();
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

// One client's connection and the server's for it: the requests one way,
// the replies, events and errors the other, each read whole before it is
// passed on.
class DisplayWithoutExtension::Relay {
public:
    Relay(int client, int server, const std::string& extension, std::atomic<int>& refusals)
        : client_(client), server_(server), extension_(extension), refusals_(refusals),
          requests_([this] { relay(client_, server_, Direction::requests); }),
          replies_([this] { relay(server_, client_, Direction::replies); })
    {
    }

    // The shutdowns wake threads blocked in recvmsg or sendmsg. The sockets are closed only after
    // both joins, as a thread still running could otherwise use a descriptor number that had been
    // given to something else.
    ~Relay()
    {
        ::shutdown(client_, SHUT_RDWR);
        ::shutdown(server_, SHUT_RDWR);
        requests_.join();
        replies_.join();
        ::close(client_);
        ::close(server_);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

private:
    enum class Direction { requests, replies };

    // Runs until `from` ends or fails or `to` takes no more. Bytes of a message still incomplete
    // wait in `pending`, and received descriptors wait with them until something whole is sent.
    void relay(int from, int to, Direction direction)
    {
        std::vector<std::uint8_t> pending;
        std::vector<int> descriptors;
        std::vector<std::uint8_t> chunk(1 << 16);
        for (;;) {
            iovec io{chunk.data(), chunk.size()};
            std::vector<cmsghdr> control(CMSG_SPACE(maxPassedDescriptors * sizeof(int)) / sizeof(cmsghdr) + 1);
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control.data();
            message.msg_controllen = control.size() * sizeof(cmsghdr);
            const ssize_t got = ::recvmsg(from, &message, MSG_CMSG_CLOEXEC);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
                 header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
                    continue;
                const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                const auto* first = reinterpret_cast<const int*>(CMSG_DATA(header));
                descriptors.insert(descriptors.end(), first, first + count);
            }
            pending.insert(pending.end(), chunk.begin(), chunk.begin() + got);
            const std::size_t whole = direction == Direction::requests ? readRequests(pending) : readReplies(pending);
            if (whole > 0 && !sendAll(to, pending.data(), whole, descriptors))
                break;
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole));
        }
        // Descriptors not passed on are still owned here. Shutting down only the writing side then
        // tells the receiver that this direction has ended, while the other thread can go on.
        for (const int fd : descriptors)
            ::close(fd);
        ::shutdown(to, SHUT_WR);
    }

    std::uint16_t card16(const std::vector<std::uint8_t>& bytes, std::size_t at) const
    {
        return little_ ? static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8)
                       : static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
    }

    std::uint32_t card32(const std::vector<std::uint8_t>& bytes, std::size_t at) const
    {
        const std::uint32_t high = card16(bytes, at + (little_ ? 2 : 0));
        const std::uint32_t low = card16(bytes, at + (little_ ? 0 : 2));
        return high << 16 | low;
    }

    // The length of the requests `bytes` begins with that are whole, each
    // question for the extension noted by its sequence number.
    std::size_t readRequests(const std::vector<std::uint8_t>& bytes)
    {
        std::size_t at = 0;
        for (;;) {
            const std::size_t left = bytes.size() - at;
            if (!setupSent_) {
                if (left < 12)
                    return at;
                // The first byte of the client's setup names its byte order, 'l' for
                // little-endian, and must be read before the lengths are.
                little_ = bytes[at] == 'l';
                const std::size_t length = 12 + padded(card16(bytes, at + 6)) + padded(card16(bytes, at + 8));
                if (left < length)
                    return at;
                setupSent_ = true;
                at += length;
                continue;
            }
            if (left < 4)
                return at;
            std::size_t length = std::size_t{card16(bytes, at + 2)} * 4;
            if (length == 0) { // a long request (BIG-REQUESTS)
                if (left < 8)
                    return at;
                length = std::size_t{card32(bytes, at + 4)} * 4;
            }
            if (length < 4 || left < length)
                return at;
            // X numbers requests from 1 after the setup, and replies carry the low 16 bits, so
            // this counter wraps from 65535 to 0 as they do. Every whole request must be counted,
            // or later replies would be matched to the wrong question.
            ++sequence_;
            if (bytes[at] == queryExtensionOpcode && length >= 8) {
                const std::size_t nameLength = card16(bytes, at + 4);
                const auto* name = reinterpret_cast<const char*>(bytes.data() + at + 8);
                // For XInputExtension, 15 characters long, the request is 8 + 16 = 24 bytes, and 8
                // + 15 fits in it; a name length reaching past the request is not read.
                if (8 + nameLength <= length && std::string(name, nameLength) == extension_) {
                    const std::lock_guard lock(mutex_);
                    hidden_.insert(sequence_);
                }
            }
            at += length;
        }
    }

    // The length of the messages `bytes` begins with that are whole, the
    // answers to the questions for the extension made to say "not present".
    std::size_t readReplies(std::vector<std::uint8_t>& bytes)
    {
        std::size_t at = 0;
        for (;;) {
            const std::size_t left = bytes.size() - at;
            if (!setupAnswered_) {
                if (left < 8)
                    return at;
                const std::size_t length = 8 + std::size_t{card16(bytes, at + 6)} * 4;
                if (left < length)
                    return at;
                setupAnswered_ = true;
                at += length;
                continue;
            }
            if (left < 32)
                return at;
            const std::uint8_t type = bytes[at];
            std::size_t length = 32;
            // Events and errors are 32 bytes, and only replies and generic events may be longer.
            // The top bit, set on events sent by a client, is masked out for the comparison.
            if (type == replyType || (type & 0x7f) == genericEventType)
                length += std::size_t{card32(bytes, at + 4)} * 4;
            if (left < length)
                return at;
            if (type == replyType) {
                const std::lock_guard lock(mutex_);
                // Erasing makes each note good for one reply, so that the number can come round
                // again for another request. Errors carry a sequence number at the same place, but
                // only a reply has an answer to change.
                if (hidden_.erase(card16(bytes, at + 2)) > 0) {
                    // present, major opcode, first event, first error
                    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8), 4, std::uint8_t{0});
                    ++refusals_;
                }
            }
            at += length;
        }
    }

    int client_;
    int server_;
    const std::string& extension_;
    std::atomic<int>& refusals_;
    // Set by the requests' thread before the server can answer anything.
    std::atomic<bool> little_{true};
    // `setupSent_` and `sequence_` belong to the requests' thread and `setupAnswered_` to the
    // replies' thread, so they need no lock; `hidden_` is used by both, under `mutex_`.
    bool setupSent_ = false;
    bool setupAnswered_ = false;
    std::uint16_t sequence_ = 0;
    std::mutex mutex_;
    std::set<std::uint16_t> hidden_;
    // Declared last, since members are initialised in this order and the threads use the others as
    // soon as they start.
    std::thread requests_;
    std::thread replies_;
};

DisplayWithoutExtension::DisplayWithoutExtension(const std::string& serverDisplay, std::string extension)
    : extension_(std::move(extension))
{
    const std::size_t dot = serverDisplay.find('.');
    // For ":99.0" the dot is at 3, so two characters from 1 on give 99; with no dot, npos takes
    // the rest.
    serverSocket_ = "/tmp/.X11-unix/X" + serverDisplay.substr(1, dot == std::string::npos ? dot : dot - 1);
    // Far above the numbers the sessions' servers take, lowest first.
    for (int number = 500; number < 5000 && listener_ < 0; ++number) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            break;
        sockaddr_un address;
        const socklen_t length = socketAddress(socketName(number), true, address);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 16) == 0) {
            listener_ = fd;
            display_ = ":" + std::to_string(number);
        } else {
            ::close(fd);
        }
    }
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    if (listener_ < 0 || wake_ < 0)
        throw std::runtime_error("no display to listen on in front of " + serverDisplay + ": " + std::strerror(errno));
    acceptor_ = std::thread([this] { acceptClients(); });
}

DisplayWithoutExtension::~DisplayWithoutExtension()
{
    const std::uint64_t one = 1;
    static_cast<void>(::write(wake_, &one, sizeof one));
    acceptor_.join();
    ::close(listener_);
    {
        const std::lock_guard lock(mutex_);
        // With the acceptor joined no relay can be added; each destructor here ends its connection
        // and waits for its two threads.
        relays_.clear();
    }
    ::close(wake_);
}

void DisplayWithoutExtension::acceptClients()
{
    for (;;) {
        pollfd watched[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the listener, so that stopping wins over a client waiting to connect.
        if (watched[1].revents != 0)
            return;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int server = connectTo(serverSocket_);
        if (server < 0) {
            ::close(client);
            continue;
        }
        const std::lock_guard lock(mutex_);
        relays_.push_back(std::make_unique<Relay>(client, server, extension_, refusals_));
    }
}

} // namespace tervalin::testing
