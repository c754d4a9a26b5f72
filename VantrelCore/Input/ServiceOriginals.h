// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <utility>

namespace vantrel::core {

// Puts back the saved original properties of one service that `which`
// picks by name (the others stay saved as they are). `apply` is called once
// per such property with its name and value and says whether the value was
// put back; what could not be put back stays saved for a later attempt, and
// a service whose values were all put back leaves no entry. A service
// without an entry is left alone and `apply` is not called.
template <typename V, typename Which, typename Apply>
void restoreServiceOriginals(const std::string& serviceID, std::map<std::string, std::map<std::string, V>>& originals,
                             Which&& which, Apply&& apply)
{
    const auto entry = originals.find(serviceID);
    if (entry == originals.end())
        return;

    // Work on copies and store by key afterwards, so that `apply` may touch
    // the table without pulling it from under the loop.
    const std::map<std::string, V> saved = entry->second;
    std::map<std::string, V> remaining = saved;
    for (const auto& [property, value] : saved) {
        if (which(property) && apply(property, value))
            remaining.erase(property);
    }

    if (remaining.empty())
        originals.erase(serviceID);
    else
        originals[serviceID] = std::move(remaining);
}

// Every saved original property of the service, as above.
template <typename V, typename Apply>
void restoreServiceOriginals(const std::string& serviceID, std::map<std::string, std::map<std::string, V>>& originals,
                             Apply&& apply)
{
    restoreServiceOriginals(serviceID, originals, [](const std::string&) { return true; }, std::forward<Apply>(apply));
}

} // namespace vantrel::core
