// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/KeyboardExceptionList.h"

#include "Platform/Foundation/Text/LocaleCollator.h"

#include <algorithm>

namespace tervalin::input_settings {

using platform::ApplicationLookupStatus;
using vantrel::core::AppKeyboardPolicy;
using vantrel::core::KeyboardConfig;

namespace {

// Turns the keyboard configuration and a snapshot of the installed applications into the sorted
// rows of the exception list. Ids are gathered from the default exclusions and the profiles,
// reduced to one each, looked up and described, and then ordered for display. Nothing is kept
// between calls, so a change in the configuration shows at the next call.
bool contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

KeyboardExceptionRowData describe(const std::string& id, bool recommended,
                                  const platform::ApplicationLookupResult& lookup)
{
    // The suggested text wins over the desktop's name, but its flag is overwritten: whether a row
    // is recommended depends on the configuration alone.
    if (const KeyboardExceptionRowData* suggested = suggestedKeyboardException(id)) {
        KeyboardExceptionRowData row = *suggested;
        row.recommended = recommended;
        return row;
    }
    // Without a usable name from the desktop the id itself serves as the title.
    const bool named = lookup.status == ApplicationLookupStatus::installed && !lookup.displayName.empty();
    return {id,
            named ? lookup.displayName : id,
            recommended ? "Keeps Ctrl native for this app." : "Custom app exception.",
            recommended,
            "app.badge",
            vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::systemSecondary)};
}

} // namespace

std::vector<KeyboardExceptionRowData> keyboardExceptionRows(const KeyboardConfig& keyboard,
                                                            const platform::DesktopEntrySnapshot& applications)
{
    std::vector<std::string> candidates = keyboard.defaultExclusions;
    for (const auto& [id, profile] : keyboard.appProfiles)
        candidates.push_back(id);
    // unique() drops only neighbouring repeats, so the sort must come first. It also sets the id
    // order that the stable sort below keeps for equal titles.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    std::vector<KeyboardExceptionRowData> rows;
    for (const std::string& id : candidates) {
        const bool profiled = keyboard.appProfiles.contains(id);
        const platform::ApplicationLookupResult lookup = applications.lookUp(id);
        // An application with a profile stays listed even when it is not installed, so its setting
        // remains within reach.
        if (!profiled && lookup.status == ApplicationLookupStatus::notInstalled)
            continue;
        rows.push_back(describe(id, contains(keyboard.defaultExclusions, id), lookup));
    }

    const platform::LocaleCollator collator;
    // Must stay a stable sort, or rows with equal titles could change places.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const auto& lhs, const auto& rhs) {
        if (lhs.recommended != rhs.recommended)
            return lhs.recommended;
        return collator.compare(lhs.title, rhs.title) < 0;
    });
    return rows;
}

AppKeyboardPolicy shownKeyboardPolicy(const KeyboardConfig& keyboard, const std::string& bundleID)
{
    const auto profile = keyboard.appProfiles.find(bundleID);
    return profile == keyboard.appProfiles.end() ? AppKeyboardPolicy::native : profile->second.policy;
}

} // namespace tervalin::input_settings
