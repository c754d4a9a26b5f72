// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <utility>

namespace tervalin::app {

// The life of an object as its scheduled work sees it: work wrapped by
// guard() runs only while the object that owns the Lifetime still exists,
// and does nothing afterwards. Guards nest, for work that needs two owners
// alive: `lifetime_.guard(model.lifetime().guard(work))`. The one way to
// write "run this later only if the owner still lives" in the application;
// the guarded work must run on the thread that releases the owner (the main
// queue).
class Lifetime {
public:
    Lifetime() = default;
    // Each owner has a life of its own: a copy would outlive it.
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    template <typename F>
    auto guard(F work) const
    {
        return [alive = std::weak_ptr<int>(token_), work = std::move(work)](auto&&... arguments) {
            if (alive.lock())
                work(std::forward<decltype(arguments)>(arguments)...);
        };
    }

private:
    std::shared_ptr<int> token_ = std::make_shared<int>();
};

} // namespace tervalin::app
