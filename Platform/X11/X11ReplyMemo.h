// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11ReplyCache.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace platform {

// What a reader makes of the server's answers (a window list, the running
// applications), kept by key under the number of the connection's reply
// cache it was made at, and made again only once the server has said that
// something changed. Without a reply cache every call makes it afresh.
// Every member may be called from any thread.
template <class Key, class Value>
class X11ReplyMemo {
public:
    // The value made under the number that stands, or `make`'s now.
    Value get(X11Connection& connection, const Key& key, const std::function<Value()>& make)
    {
        auto* cache = connection.replyCache();
        const auto generation = cache ? cache->generationFor(connection.root()) : std::nullopt;
        if (generation) {
            std::lock_guard lock(mutex_);
            if (generation_ == *generation) {
                if (const auto found = values_.find(key); found != values_.end())
                    return found->second;
            }
        }
        Value made = make();
        if (generation) {
            std::lock_guard lock(mutex_);
            if (*generation > generation_) {
                values_.clear();
                generation_ = *generation;
            }
            if (*generation == generation_)
                values_.insert_or_assign(key, made);
        }
        return made;
    }

private:
    std::mutex mutex_;
    std::uint64_t generation_ = 0;
    std::map<Key, Value> values_;
};

} // namespace platform
