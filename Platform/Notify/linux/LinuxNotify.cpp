// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Notify/linux/LinuxNotify.h"

#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Notify/NotifyDelivery.h"
#include "Platform/Notify/NotifyError.h"
#include "Platform/Notify/linux/NotifySocketName.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <dirent.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::uint64_t wakeKey = 0;
// A process that died with our pid may have left sockets with our serials
// behind; each retry takes the next serial.
constexpr int bindAttempts = 8;

std::string systemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// False when the path does not fit, terminating NUL included.
bool makeAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path)
        return false;
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

socklen_t addressLength(const sockaddr_un& address)
{
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + std::strlen(address.sun_path) + 1);
}

// Serials are per process, not per instance: two instances in one process
// share the pid part of the socket names.
std::atomic<std::uint64_t> lastSocketSerial{0};

struct Registration {
    std::uint64_t key = 0;
    std::string name;
    std::filesystem::path path;
    UniqueFd socket;
    std::shared_ptr<NotifyDelivery> delivery;
};

// A socket that refuses datagrams has nobody bound to it any more: its
// process died without unlinking it. The inode check keeps us from removing
// a fresh socket that took the same name since we listed the directory.
void removeStaleSocket(const std::filesystem::path& path, ino_t listedInode)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_ino == listedInode)
        ::unlink(path.c_str());
}

} // namespace

class LinuxNotify::Receiver : public std::enable_shared_from_this<Receiver> {
public:
    explicit Receiver(std::filesystem::path directory) : directory_(std::move(directory))
    {
        if (epoll_.get() < 0)
            throw NotifyError(systemError("notify: cannot create the epoll instance", errno));
        if (wake_.get() < 0)
            throw NotifyError(systemError("notify: cannot create the wake-up eventfd", errno));
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = wakeKey;
        if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, wake_.get(), &event) != 0)
            throw NotifyError(systemError("notify: cannot watch the wake-up eventfd", errno));
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error& error) {
            throw NotifyError(std::string("notify: cannot start the receiving thread: ") + error.what());
        }
    }

    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    // stop() has joined the thread by now; what is left are the descriptors.
    ~Receiver() = default;

    const std::filesystem::path& directory() const { return directory_; }

    void stop()
    {
        const std::uint64_t one = 1;
        if (::write(wake_.get(), &one, sizeof one) != sizeof one)
            std::terminate(); // an eventfd write only fails on overflow, which one write cannot reach
        thread_.join();

        std::unordered_map<std::uint64_t, std::shared_ptr<Registration>> remaining;
        {
            std::lock_guard lock(mutex_);
            remaining.swap(registrations_);
        }
        for (const auto& [key, registration] : remaining) {
            ::unlink(registration->path.c_str());
            registration->delivery->close();
        }
    }

    Subscription add(std::string name, std::shared_ptr<Queue> queue, std::function<void()> handler);
    void remove(std::uint64_t key);
    void post(std::string_view name) const;

private:
    void run();
    void drain(const Registration& registration, std::vector<char>& buffer);
    UniqueFd bindSocket(const std::string& name, std::filesystem::path& path) const;

    const std::filesystem::path directory_;
    UniqueFd epoll_{::epoll_create1(EPOLL_CLOEXEC)};
    UniqueFd wake_{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    std::mutex mutex_;
    std::unordered_map<std::uint64_t, std::shared_ptr<Registration>> registrations_;
    std::uint64_t nextKey_ = wakeKey + 1;
    std::thread thread_;
};

UniqueFd LinuxNotify::Receiver::bindSocket(
    const std::string& name, std::filesystem::path& path) const
{
    UniqueFd socket(::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        throw NotifyError(systemError("notify: cannot create a socket for \"" + name + "\"", errno));
    for (int attempt = 1;; ++attempt) {
        const std::uint64_t serial = lastSocketSerial.fetch_add(1, std::memory_order_relaxed) + 1;
        path = directory_ / notify_socket::fileName(name, ::getpid(), serial);
        sockaddr_un address{};
        if (!makeAddress(path, address))
            throw NotifyError("notify: cannot register for \"" + name + "\": the socket path " + path.string() + " is "
                + std::to_string(path.native().size()) + " bytes long, a Unix socket path holds at most "
                + std::to_string(sizeof address.sun_path - 1) + "; use a shorter runtime directory");
        if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), addressLength(address)) == 0)
            return socket;
        if (errno != EADDRINUSE || attempt == bindAttempts)
            throw NotifyError(systemError("notify: cannot bind " + path.string() + " for \"" + name + "\"", errno));
    }
}

Subscription LinuxNotify::Receiver::add(std::string name, std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    auto registration = std::make_shared<Registration>();
    registration->socket = bindSocket(name, registration->path);
    registration->name = std::move(name);
    registration->delivery = std::make_shared<NotifyDelivery>(std::move(queue), std::move(handler));
    {
        std::lock_guard lock(mutex_);
        registration->key = nextKey_++;
        registrations_.emplace(registration->key, registration);
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = registration->key;
    if (::epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, registration->socket.get(), &event) != 0) {
        const int error = errno;
        remove(registration->key);
        throw NotifyError(systemError("notify: cannot watch the socket of \"" + registration->name + "\"", error));
    }
    return Subscription([weakReceiver = weak_from_this(), key = registration->key, delivery = registration->delivery] {
        if (auto receiver = weakReceiver.lock())
            receiver->remove(key);
        delivery->close();
    });
}

void LinuxNotify::Receiver::remove(std::uint64_t key)
{
    std::shared_ptr<Registration> removed;
    {
        std::lock_guard lock(mutex_);
        if (auto found = registrations_.find(key); found != registrations_.end()) {
            removed = std::move(found->second);
            registrations_.erase(found);
        }
    }
    if (!removed)
        return;
    // Unlinked first so that no post finds it any more; the descriptor closes
    // when the receiving thread, which may be reading it right now, lets go.
    ::unlink(removed->path.c_str());
    ::epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, removed->socket.get(), nullptr);
    removed->delivery->close();
}

void LinuxNotify::Receiver::post(std::string_view name) const
{
    const std::string prefix = notify_socket::prefixFor(name);
    // A sending socket of its own for every post: the kernel charges queued
    // datagrams to the sender until they are read, so one long-lived sender
    // would run dry after a few receivers that stopped reading.
    const UniqueFd sender(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (sender.get() < 0)
        return;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory_.c_str()), &::closedir);
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing.get())) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const std::filesystem::path path = directory_ / entry->d_name;
        sockaddr_un address{};
        if (!makeAddress(path, address))
            continue;
        const ssize_t sent = ::sendto(sender.get(), name.data(), name.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
            reinterpret_cast<const sockaddr*>(&address), addressLength(address));
        // EAGAIN: the receiver has not read its earlier datagrams, so a
        // wake-up is pending there anyway. ENOENT: unregistered meanwhile.
        if (sent < 0 && errno == ECONNREFUSED)
            removeStaleSocket(path, entry->d_ino);
    }
}

void LinuxNotify::Receiver::run()
{
    pthread_setname_np(pthread_self(), "tervalin-notify");
    std::vector<char> buffer;
    epoll_event events[32];
    for (;;) {
        const int count = ::epoll_wait(epoll_.get(), events, 32, -1);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int index = 0; index < count; ++index) {
            // A copy: the kernel's epoll_event is packed, and its key lies
            // where no reference to a 64-bit number may point.
            const std::uint64_t key = events[index].data.u64;
            if (key == wakeKey)
                return;
            std::shared_ptr<Registration> registration;
            {
                std::lock_guard lock(mutex_);
                if (auto found = registrations_.find(key); found != registrations_.end())
                    registration = found->second;
            }
            if (registration)
                drain(*registration, buffer);
        }
    }
}

// Reads everything waiting and delivers once: posts that piled up while the
// handler was busy fold into one call.
void LinuxNotify::Receiver::drain(const Registration& registration, std::vector<char>& buffer)
{
    buffer.resize(registration.name.size() + 1);
    bool matched = false;
    for (;;) {
        // MSG_TRUNC makes recv report the datagram's real length, so a longer
        // name that merely starts with ours does not match.
        const ssize_t length = ::recv(registration.socket.get(), buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (static_cast<std::size_t>(length) == registration.name.size()
            && std::memcmp(buffer.data(), registration.name.data(), registration.name.size()) == 0)
            matched = true;
    }
    if (matched)
        registration.delivery->deliver();
}

LinuxNotify::LinuxNotify(const std::filesystem::path& runtimeDirectory)
    : receiver_(std::make_shared<Receiver>(ensurePrivateDirectory(runtimeDirectory / "notify")))
{
}

LinuxNotify::~LinuxNotify() { receiver_->stop(); }

void LinuxNotify::post(std::string_view name)
{
    try {
        receiver_->post(name);
    } catch (...) {
        // Posting never fails for the caller; a post that could not be made
        // is indistinguishable from one nobody was listening to.
    }
}

Subscription LinuxNotify::registerHandler(
    std::string name, std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return receiver_->add(std::move(name), std::move(queue), std::move(handler));
}

const std::filesystem::path& LinuxNotify::directory() const { return receiver_->directory(); }

} // namespace platform
