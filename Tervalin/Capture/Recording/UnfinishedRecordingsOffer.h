// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class FileManager;
class FileReveal;
} // namespace platform

namespace tervalin::app {

class ToastController;

// What the toast says of recordings an earlier run left unfinished (it was
// killed, or a save failed), given newest first: it names the newest.
std::string unfinishedRecordingsNotice(const std::vector<std::filesystem::path>& kept);

// At start: the unfinished recordings are looked after on `work`
// (sweepUnfinishedRecordings), and those the user was not yet told of are
// offered on the main queue, once: a toast names the newest and the file
// manager shows it in its folder. `toasts` and `reveal` outlive the main
// queue's work.
void offerUnfinishedRecordings(std::shared_ptr<platform::FileManager> files, platform::Scheduler& scheduler,
                               platform::Queue& work, ToastController& toasts, platform::FileReveal& reveal);

} // namespace tervalin::app
