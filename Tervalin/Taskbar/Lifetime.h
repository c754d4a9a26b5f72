#pragma once

#include <memory>
#include <utility>

namespace tervalin::app {

// The life of an object as its scheduled work sees it: work wrapped by
// guard() runs only while the object that owns the Lifetime still exists,
// and does nothing afterwards. Main queue only.
class Lifetime {
public:
    template <typename F>
    auto guard(F work) const
    {
        return [alive = std::weak_ptr<int>(token_), work = std::move(work)](auto&&... arguments) mutable {
            if (alive.lock())
                work(std::forward<decltype(arguments)>(arguments)...);
        };
    }

private:
    std::shared_ptr<int> token_ = std::make_shared<int>();
};

} // namespace tervalin::app
