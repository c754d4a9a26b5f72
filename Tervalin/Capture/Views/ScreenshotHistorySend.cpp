// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/ScreenshotHistorySend.h"

#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include "Platform/PhoneShare/PhoneShare.h"
#include "VantrelDesign/PhoneChoice.h"

#include <QCursor>

#include <algorithm>
#include <optional>

namespace tervalin::app {

namespace {

// The listed entry of this id, if it is still listed.
std::optional<ScreenshotHistoryEntry> listedEntry(const ScreenshotHistoryStore& store, const std::string& id)
{
    // Compares ids and returns a copy, so the result stays valid when the store's list changes
    // afterwards.
    const auto& listed = store.entries.get();
    const auto own = std::find_if(listed.begin(), listed.end(), [&](const ScreenshotHistoryEntry& e) { return e.id == id; });
    return own != listed.end() ? std::optional(*own) : std::nullopt;
}

} // namespace

// The returned action may run many times, so `tell` is copied into each request rather than moved.
// `store` and `share` are held by reference and must outlive both the action and any answer still
// pending.
ScreenshotHistoryWindow::EntryAction sendHistoryEntryToPhone(ScreenshotHistoryStore& store, platform::PhoneShare& share,
                                                            std::function<void(const std::string&)> tell)
{
    return [&store, &share, tell = std::move(tell)](const ScreenshotHistoryEntry& entry) {
        // An entry that has already left the list ends here, before the phones are even asked for.
        if (!listedEntry(store, entry.id))
            return;
        // The phone service answers later; the entry may be gone by then.
        share.reachablePhones([&store, &share, tell, id = entry.id](std::vector<platform::PhoneDevice> phones) {
            // Only the id crosses the wait; the entry is looked up anew, and the file path comes
            // from that fresh copy.
            const auto own = listedEntry(store, id);
            if (!own)
                return;
            vantrel::design::choosePhone(
                phones,
                {[&share, file = store.fileOf(*own)](const std::string& deviceId) { share.shareFile(deviceId, file, {}); },
                 [tell] {
                     if (tell)
                         tell(std::string(noPhoneConnectedText));
                 },
                 QCursor::pos(), nullptr, QStringLiteral("phones")});
        });
    };
}

} // namespace tervalin::app
