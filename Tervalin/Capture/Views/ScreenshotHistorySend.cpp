#include "Tervalin/Capture/Views/ScreenshotHistorySend.h"

#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include "Platform/PhoneShare/PhoneShare.h"
#include "VantrelDesign/PhoneChoice.h"

#include <QCursor>

#include <algorithm>

namespace tervalin::app {

ScreenshotHistoryWindow::EntryAction sendHistoryEntryToPhone(ScreenshotHistoryStore& store, platform::PhoneShare& share,
                                                            std::function<void(const std::string&)> tell)
{
    return [&store, &share, tell = std::move(tell)](const ScreenshotHistoryEntry& entry) {
        const auto& listed = store.entries.get();
        const auto own =
            std::find_if(listed.begin(), listed.end(), [&](const ScreenshotHistoryEntry& e) { return e.id == entry.id; });
        if (own == listed.end())
            return;
        vantrel::design::choosePhone(
            share.reachablePhones(),
            {[&share, file = store.fileOf(*own)](const std::string& id) { share.shareFile(id, file); },
             [&tell] {
                 if (tell)
                     tell(std::string(noPhoneConnectedText));
             },
             QCursor::pos(), nullptr, QStringLiteral("phones")});
    };
}

} // namespace tervalin::app
