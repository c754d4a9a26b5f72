// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/DeferredWindowServerList.h"

#include <utility>

namespace platform {

DeferredWindowServerList::DeferredWindowServerList(std::function<std::unique_ptr<WindowServerList>()> make)
    : make_(std::move(make))
{
}

DeferredWindowServerList::~DeferredWindowServerList() = default;

std::optional<json::Value> DeferredWindowServerList::copyWindowInfo(std::uint32_t options) const
{
    // A making that throws is tried again at the next reading.
    std::call_once(made_, [this] {
        list_ = make_();
        make_ = nullptr;
    });
    if (!list_)
        return std::nullopt;
    return list_->copyWindowInfo(options);
}

} // namespace platform
