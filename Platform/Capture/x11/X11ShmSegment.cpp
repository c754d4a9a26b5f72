// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/x11/X11ShmSegment.h"

#include "Platform/X11/X11Reply.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

namespace platform {

namespace {

// Keeps one System V segment mapped here and attached to the X server, so that the server can
// write pictures straight into it. ensure() must have returned true before id() and data() are
// used, and a call that grows the segment replaces it, making earlier ids and pointers stale and
// losing the contents.
bool serverSharesMemory(xcb_connection_t* c)
{
    return x11Reply(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr)) != nullptr;
}

} // namespace

X11ShmSegment::X11ShmSegment(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), available_(serverSharesMemory(connection_->get()))
{
}

X11ShmSegment::~X11ShmSegment() { release(); }

void X11ShmSegment::disable()
{
    release();
    available_ = false;
}

bool X11ShmSegment::ensure(std::size_t size)
{
    if (!available_)
        return false;
    if (address_ != nullptr && size_ >= size)
        return true;
    release();
    const int shmid = ::shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    // available_ stays true here, so a later, perhaps smaller, request is tried again.
    if (shmid < 0)
        return false;
    void* address = ::shmat(shmid, nullptr, 0);
    xcb_connection_t* c = connection_->get();
    const std::uint32_t id = xcb_generate_id(c);
    // The checked attach waits for the server's answer, so the removal below comes after both
    // sides have attached or failed to.
    const bool attached = address != reinterpret_cast<void*>(-1)
                          && x11Check(c, xcb_shm_attach_checked(c, id, static_cast<std::uint32_t>(shmid), 0)) == nullptr;
    // Gone once both sides let go: nothing is left behind if this process
    // or the server ends first.
    ::shmctl(shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (address != reinterpret_cast<void*>(-1))
            ::shmdt(address);
        // A server on another machine, say: the replies carry the pixels.
        available_ = false;
        return false;
    }
    id_ = id;
    address_ = address;
    size_ = size;
    return true;
}

void X11ShmSegment::release()
{
    if (address_ == nullptr)
        return;
    xcb_shm_detach(connection_->get(), id_);
    connection_->flush();
    ::shmdt(address_);
    address_ = nullptr;
    size_ = 0;
}

} // namespace platform
