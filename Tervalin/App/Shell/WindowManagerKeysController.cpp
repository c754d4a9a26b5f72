// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/WindowManagerKeysController.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>

namespace tervalin::app {

namespace {

using platform::DefaultsValue;

constexpr std::string_view placeKey = "place";
constexpr std::string_view valueKey = "value";
constexpr std::string_view asideKey = "aside";

std::optional<std::string> stringAt(const DefaultsValue::Dictionary& record, std::string_view key)
{
    const auto found = record.find(key);
    if (found == record.end() || found->second.get<std::string>() == nullptr)
        return std::nullopt;
    return *found->second.get<std::string>();
}

} // namespace

WindowManagerKeysController::WindowManagerKeysController(platform::WindowManagerKeys& keys,
                                                         platform::Defaults& defaults, platform::Scheduler& scheduler,
                                                         std::function<void(std::string)> report)
    : keys_(keys), defaults_(defaults), mainQueue_(scheduler.mainQueue()),
      queue_(scheduler.makeSerialQueue("com.caldremon.tervalin.app.window-manager-keys")), report_(std::move(report))
{
    // An earlier run that ended while it had bindings set aside left the
    // user's values behind: they come back before anything else happens.
    queue_->async([this] { restoreOriginals(); });
}

void WindowManagerKeysController::setOwnedChords(const platform::KeyChordSet& chords, std::function<void()> applied)
{
    queue_->async([this, chords, applied = std::move(applied)] {
        apply(chords);
        if (applied)
            mainQueue_->async(applied);
    });
}

void WindowManagerKeysController::restoreBindings()
{
    queue_->sync([this] {
        restoreOriginals();
        owned_ = {};
    });
}

void WindowManagerKeysController::apply(const platform::KeyChordSet& chords)
{
    if (chords == owned_)
        return;
    // Another set of chords: the window manager gets back what it had
    // before it gives up the new set, so that only the user's values are
    // ever kept.
    restoreOriginals();
    owned_ = chords;
    reported_.clear();
    if (chords.empty())
        return;

    const auto found = keys_.settingsBinding(chords);
    if (!found) {
        report(found.error().message);
        return;
    }
    // What could not be given back stays kept; a setting among it stays as
    // it is, its user's value already kept.
    std::vector<Original> originals = storedOriginals();
    std::vector<Original> added;
    for (const auto& setting : found.value()) {
        if (std::none_of(originals.begin(), originals.end(),
                         [&](const Original& kept) { return kept.place == setting.place; }))
            added.push_back({setting.place, setting.value, setting.withoutChords});
    }
    if (added.empty())
        return;
    originals.insert(originals.end(), added.begin(), added.end());
    // Without the user's values kept, nothing is changed: they could not be
    // given back.
    if (!storeOriginals(originals))
        return;
    for (const Original& original : added) {
        const auto outcome = keys_.setValue(original.place, original.aside);
        if (!outcome)
            report(outcome.error().message);
        else
            vantrel::core::VantrelLogger::app().notice("Set aside the window manager's shortcut " + original.place);
    }
    // The window manager reads its settings again after each change, and
    // may drop a key pressed meanwhile: this line says it has read the last.
    vantrel::core::VantrelLogger::app().notice("The window manager's shortcuts are set aside");
}

void WindowManagerKeysController::restoreOriginals()
{
    const std::vector<Original> originals = storedOriginals();
    if (originals.empty())
        return;
    std::vector<Original> remaining;
    for (const Original& original : originals) {
        const auto current = keys_.value(original.place);
        if (!current) {
            // Its window manager's settings cannot be reached now (not its
            // session): kept for a later run.
            vantrel::core::VantrelLogger::app().error("Could not give the window manager's shortcut back: "
                                                      + current.error().message);
            remaining.push_back(original);
            continue;
        }
        // Only what still reads as the application left it goes back; what
        // the user changed since is theirs.
        if (current.value() != original.aside)
            continue;
        const auto outcome = keys_.setValue(original.place, original.value);
        if (!outcome) {
            vantrel::core::VantrelLogger::app().error("Could not give the window manager's shortcut back: "
                                                      + outcome.error().message);
            remaining.push_back(original);
            continue;
        }
        // Given back once it reads back as the user's, not before.
        const auto after = keys_.value(original.place);
        if (!after || after.value() != original.value) {
            vantrel::core::VantrelLogger::app().error("The window manager's shortcut " + original.place
                                                      + " did not read back as given back; it is kept for a later run.");
            remaining.push_back(original);
            continue;
        }
        vantrel::core::VantrelLogger::app().notice("Gave back the window manager's shortcut " + original.place);
    }
    if (!remaining.empty()) {
        storeOriginals(remaining);
        return;
    }
    try {
        defaults_.remove(originalsKey);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not forget the window manager's shortcuts: ")
                                                  + error.what());
    }
}

std::vector<WindowManagerKeysController::Original> WindowManagerKeysController::storedOriginals() const
{
    std::vector<Original> originals;
    const auto stored = defaults_.value(originalsKey);
    const auto* records = stored ? stored->get<DefaultsValue::Array>() : nullptr;
    if (records == nullptr)
        return originals;
    for (const DefaultsValue& item : *records) {
        const auto* record = item.get<DefaultsValue::Dictionary>();
        const auto place = record != nullptr ? stringAt(*record, placeKey) : std::nullopt;
        if (place)
            originals.push_back({*place, stringAt(*record, valueKey), stringAt(*record, asideKey)});
    }
    return originals;
}

bool WindowManagerKeysController::storeOriginals(const std::vector<Original>& originals)
{
    DefaultsValue::Array records;
    for (const Original& original : originals) {
        DefaultsValue::Dictionary record{{std::string(placeKey), original.place}};
        if (original.value)
            record.emplace(std::string(valueKey), *original.value);
        if (original.aside)
            record.emplace(std::string(asideKey), *original.aside);
        records.emplace_back(std::move(record));
    }
    try {
        defaults_.set(std::string(originalsKey), std::move(records));
        return true;
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::app().error(std::string("Could not keep the window manager's shortcuts: ")
                                                  + error.what());
        return false;
    }
}

void WindowManagerKeysController::report(const std::string& text)
{
    vantrel::core::VantrelLogger::app().error("Window manager shortcuts: " + text);
    if (!report_ || !reported_.insert(text).second)
        return;
    mainQueue_->async([report = report_, text] { report(text); });
}

} // namespace tervalin::app
