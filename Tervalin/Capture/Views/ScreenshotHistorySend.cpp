#include "Tervalin/Capture/Views/ScreenshotHistorySend.h"

#include "Tervalin/Capture/ScreenshotHistoryStore.h"

#include "Platform/PhoneShare/PhoneShare.h"

#include <QCursor>
#include <QMenu>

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
        const std::vector<platform::PhoneDevice> phones = share.reachablePhones();
        if (phones.empty()) {
            if (tell)
                tell(std::string(noPhoneConnectedText));
            return;
        }
        const std::filesystem::path file = store.fileOf(*own);
        if (phones.size() == 1) {
            share.shareFile(phones.front().id, file);
            return;
        }
        auto* menu = new QMenu;
        menu->setObjectName(QStringLiteral("phones"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const platform::PhoneDevice& phone : phones) {
            menu->addAction(QString::fromStdString(phone.name),
                            [&share, id = phone.id, file] { share.shareFile(id, file); });
        }
        menu->popup(QCursor::pos());
    };
}

} // namespace tervalin::app
