// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// One shared memory segment attached on both sides of an X connection, for
// reading pictures through MIT-SHM without copying them through the
// socket. Grows on demand and is kept between reads. A server that does not
// offer MIT-SHM, or one on another machine whose attach fails, leaves it
// unavailable for good: the caller then reads through the replies. One
// thread at a time.
class X11ShmSegment {
public:
    explicit X11ShmSegment(std::shared_ptr<X11Connection> connection);
    ~X11ShmSegment();
    X11ShmSegment(const X11ShmSegment&) = delete;
    X11ShmSegment& operator=(const X11ShmSegment&) = delete;

    bool available() const { return available_; }
    void disable();
    // A segment of at least `size` bytes; false when there can be none.
    bool ensure(std::size_t size);
    std::uint32_t id() const { return id_; }
    const std::uint8_t* data() const { return static_cast<const std::uint8_t*>(address_); }

private:
    void release();

    const std::shared_ptr<X11Connection> connection_;
    bool available_;
    std::uint32_t id_ = 0;
    void* address_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace platform
