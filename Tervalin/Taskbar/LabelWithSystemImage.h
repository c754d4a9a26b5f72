// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/UI/Menu.h"

#include <functional>
#include <string>

namespace tervalin::app {

// An entry labelled with a title and a system symbol, as the taskbar's
// menus show their entries; the toolkit's menus draw the symbol beside the
// title.
inline platform::MenuItem labelWithSystemImage(std::string title, std::string symbolName,
                                               std::function<void()> action)
{
    platform::MenuItem item;
    item.title = std::move(title);
    item.symbolName = std::move(symbolName);
    item.action = std::move(action);
    return item;
}

} // namespace tervalin::app
