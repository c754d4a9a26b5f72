// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/KillSwitchPersistence.h"

#include "VantrelCore/Notifications/VantrelDarwinNotification.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"

#include <exception>
#include <string>

namespace tervalin::input_agent {

// Carries a kill-switch change out of the process: announce() puts it on the runtime's queue, and
// setRuntimePaused() saves it, posts the notification and calls the window agent, in that order.
// The blocks it queues hold only weak references, so the object must be owned by a shared_ptr,
// which the private constructor and this factory ensure. A block that runs after the last owner
// has gone does nothing, and a retry still waiting then is dropped.
std::shared_ptr<KillSwitchPersistence> KillSwitchPersistence::create(std::shared_ptr<InputConfigRuntime> runtime,
                                                                     std::shared_ptr<platform::FileManager> fileManager,
                                                                     platform::Notify& notify,
                                                                     WindowAgentMessage tellWindowAgent)
{
    return std::shared_ptr<KillSwitchPersistence>(
        new KillSwitchPersistence(std::move(runtime), std::move(fileManager), notify, std::move(tellWindowAgent)));
}

KillSwitchPersistence::KillSwitchPersistence(std::shared_ptr<InputConfigRuntime> runtime,
                                             std::shared_ptr<platform::FileManager> fileManager,
                                             platform::Notify& notify, WindowAgentMessage tellWindowAgent)
    : runtime_(std::move(runtime)), fileManager_(std::move(fileManager)), notify_(notify),
      tellWindowAgent_(std::move(tellWindowAgent))
{
}

void KillSwitchPersistence::announce(bool engaged)
{
    runtime_->pausePersistenceQueue()->async([weak = weak_from_this(), engaged] {
        if (auto self = weak.lock())
            self->setRuntimePaused(engaged);
    });
}

void KillSwitchPersistence::setRuntimePaused(bool engaged)
{
    // Engaging and releasing in quick succession queues true, then false. If the first block runs
    // after the release, it finds false in the snapshot and returns, and only the second one
    // writes. The same test ends a retry whose state has changed during the wait.
    if (runtime_->snapshot().read()->killSwitchEngaged != engaged)
        return;
    try {
        vantrel::core::AppGroupConfig::makeRuntimePauseStore(fileManager_).save(engaged);
    } catch (const std::exception& error) {
        vantrel::core::VantrelLogger::inputAgent().error(std::string("Pause persistence failed: ") + error.what());
        // Scheduling the retry instead of sleeping leaves the queue free, so a newer change can be
        // written during the delay.
        runtime_->pausePersistenceQueue()->asyncAfter(retryDelay, [weak = weak_from_this(), engaged] {
            if (auto self = weak.lock())
                self->setRuntimePaused(engaged);
        });
    }
    // Posted after the save, so that a reader woken by it finds the new state in the file when the
    // write succeeded.
    vantrel::core::VantrelDarwinNotification::post(notify_, vantrel::core::RuntimePauseStore::notificationName);
    // Calling an empty std::function would throw, hence the test.
    if (tellWindowAgent_)
        tellWindowAgent_(engaged);
}

} // namespace tervalin::input_agent
