// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/UnfinishedRecordingsOffer.h"

#include "Platform/Desktop/FileReveal.h"
#include "Tervalin/Capture/Recording/RecordingFiles.h"
#include "Tervalin/Capture/Recording/RecordingSaver.h"
#include "Tervalin/Capture/ToastController.h"

namespace tervalin::app {

// Tells the user at start of recordings that were left unfinished. The sweep runs on the work
// queue, and only when it answers something does a task on the main queue show the toast and
// reveal a file. Both rely on the list being newest first, so that the file named is also the one
// revealed.
std::string unfinishedRecordingsNotice(const std::vector<std::filesystem::path>& kept)
{
    // Guards front() below, which an empty list does not allow.
    if (kept.empty())
        return {};
    const std::string newest = kept.front().filename().string();
    if (kept.size() == 1)
        return "An unfinished recording was kept: " + newest;
    return std::to_string(kept.size()) + " unfinished recordings were kept, the newest " + newest;
}

void offerUnfinishedRecordings(std::shared_ptr<platform::FileManager> files, platform::Scheduler& scheduler,
                               platform::Queue& work, ToastController& toasts, platform::FileReveal& reveal)
{
    // The time is read before queueing, so a wait does not shift the sweep's age limit. `files` is
    // kept alive by the capture, but `toasts` and `reveal` are references and must outlive both
    // tasks.
    work.async([files = std::move(files), now = scheduler.now(), mainQueue = scheduler.mainQueue(), &toasts,
                &reveal] {
        auto kept = sweepUnfinishedRecordings(*files, now);
        if (kept.empty())
            return;
        mainQueue->async([kept = std::move(kept), mainQueue, &toasts, &reveal] {
            toasts.present(unfinishedRecordingsNotice(kept), "exclamationmark.triangle.fill",
                           platform::seconds(RecordingSaver::toastSeconds));
            reveal.revealFile(kept.front(), mainQueue, {});
        });
    });
}

} // namespace tervalin::app
