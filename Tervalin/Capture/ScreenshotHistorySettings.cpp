// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ScreenshotHistorySettings.h"

#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include <memory>

namespace tervalin::app {

// Passes the settings straight through to the history store and keeps no copy, so reads give the
// store's present values. observe() joins the store's two separate subscriptions into one.
bool StoreHistorySettings::isEnabled() const { return store_.isEnabled.get(); }

void StoreHistorySettings::setEnabled(bool enabled) { store_.setEnabled(enabled); }

std::int64_t StoreHistorySettings::limit() const { return store_.limit.get(); }

void StoreHistorySettings::setLimit(std::int64_t limit) { store_.setLimit(limit); }

platform::Subscription StoreHistorySettings::observe(Observer changed)
{
    auto shared = std::make_shared<Observer>(std::move(changed));
    // Each callback gets its own new value and reads the other from the store through `this`,
    // which must therefore outlive the subscription.
    auto enabled = std::make_shared<platform::Subscription>(
        store_.isEnabled.subscribe([this, shared](bool on) { (*shared)(on, store_.limit.get()); }));
    auto limit = std::make_shared<platform::Subscription>(
        store_.limit.subscribe([this, shared](std::int64_t kept) { (*shared)(store_.isEnabled.get(), kept); }));
    return platform::Subscription([enabled, limit] {
        enabled->cancel();
        limit->cancel();
    });
}

} // namespace tervalin::app
