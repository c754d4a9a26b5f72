// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinInputAgent/Pointer/HIDPointerBackends.h"
#include "TervalinInputAgent/Pointer/PointerOriginals.h"
#include "TervalinInputAgent/Pointer/PointerOriginalsFile.h"

#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/PointerDevices.h"
#include "VantrelCore/Input/EffectiveConfig.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::input_agent {

// The agent's owner of the connected pointer devices. It lists every mouse
// and trackpad of the HID event system for the application, and sets each
// device's acceleration: where the configuration asks for a flat pointer,
// the acceleration curve is switched off and the speed multiplier set to the
// configured sensitivity; elsewhere the device's own values are put back.
// While the pointer settings apply (Windows mode on, the kill switch
// released, the pointer settings on) it also sets each device's scrolling
// where the device offers it: natural scrolling on for the `mac` direction
// and off for `windows`, and the scroll speed multiplier; otherwise the
// device's own scrolling is put back. A device without a scroll property is
// left as it is in that.
//
// The values it replaced (the originals) are taken once per device, before
// the first change, and kept in memory and in pointer-originals.json, so
// they can be put back after a restart of the agent too. A value that cannot
// be put back stays kept and is tried again at the next run.
//
// The policy runs again at start, on every new configuration, half a second
// after any HID device comes or goes, after a display reconfiguration and
// after the machine wakes. All its work runs on one serial queue; a queued
// block does nothing once the controller is gone, and never keeps it alive:
// releasing the controller waits for a block under way, so that the HID
// system, the notices and the displays it was given may go right after
// (work on the queue must therefore never release the controller itself).
// Releasing the controller leaves the devices as they are: the originals stay
// in the file for the next start.
class HIDPointerController : public std::enable_shared_from_this<HIDPointerController> {
public:
    using DevicesCompletion = std::function<void(std::vector<vantrel::core::PointerDeviceRecord>)>;

    static constexpr std::string_view queueLabel = "com.caldremon.tervalin.input-agent.hid-pointer";
    // Devices settle for a moment after they arrive before their properties
    // can be set.
    static constexpr platform::Duration hotPlugDelay = platform::seconds(0.5);
    // Put back on a device found flat with no original to restore: the
    // system's usual acceleration.
    static constexpr double defaultAcceleration = 0.6875;

    // Keeps the configuration and makes the queue; starts nothing.
    static std::shared_ptr<HIDPointerController> create(vantrel::core::EffectiveConfig config,
                                                        const HIDPointerBackends& backends);
    ~HIDPointerController();
    HIDPointerController(const HIDPointerController&) = delete;
    HIDPointerController& operator=(const HIDPointerController&) = delete;

    // Once, on the start-up thread: connects to the HID event system, watches
    // devices, wake and displays, loads the originals and applies the policy
    // (on the queue). Later calls do nothing.
    void start();
    // From any thread: the configuration to apply from now on.
    void update(vantrel::core::EffectiveConfig config);
    // From any thread: calls `completion` on the queue with the devices found
    // by the last policy run (none before start), in display-name order; with
    // an empty list when the controller is gone by then.
    void currentPointerDevices(DevicesCompletion completion);

private:
    struct PointerService;

    HIDPointerController(vantrel::core::EffectiveConfig config, const HIDPointerBackends& backends);

    // On the queue.
    void startOnQueue();
    void installHotPlugNotifications();
    void deviceNotice();
    void loadOriginals();
    void saveOriginals();
    void applyPolicy(std::string_view reason);
    void migrateOlderEntry(const std::string& serviceKey, const std::string& stableID,
                           const std::vector<PointerService>& services);
    void capture(const platform::HIDService& service, const std::string& serviceKey, std::string_view property);
    void restore(platform::HIDService& service, const std::string& serviceKey, std::string_view accelerationProperty);
    // Sets a scroll property to `wanted`, its original kept first, or puts
    // its original back when nothing is wanted.
    void applyScrollProperty(platform::HIDService& service, const std::string& serviceKey, std::string_view property,
                             const std::optional<platform::HIDPropertyValue>& wanted);

    // What queued blocks share with the controller: the controller while it
    // lives, and the lock a block holds while it runs.
    struct Presence {
        std::mutex running;
        HIDPointerController* controller = nullptr;
    };

    // Schedules `work` on the queue for as long as the controller lives.
    template <typename Work>
    void onQueue(Work work);
    // `work` for the queue, given the controller while it lives.
    template <typename Work>
    auto whilePresent(Work work) const;

    const std::shared_ptr<Presence> presence_ = std::make_shared<Presence>();
    platform::HIDEventSystem& hid_;
    platform::WakeNotices& wakeNotices_;
    platform::DisplayReconfiguration& displays_;
    const PointerOriginalsFile originalsFile_;
    const std::shared_ptr<platform::Queue> queue_;
    std::atomic<bool> started_{false};

    // On the queue only.
    std::shared_ptr<platform::HIDEventSystemClient> client_;
    vantrel::core::EffectiveConfig latestConfig_;
    std::vector<vantrel::core::PointerDeviceRecord> latestDevices_;
    PointerOriginals originalValues_;

    // Released in reverse order on destruction: the notices end before the
    // port that delivers them.
    std::unique_ptr<platform::HIDNotificationPort> notificationPort_;
    platform::Subscription deviceAddedNotification_;
    platform::Subscription deviceRemovedNotification_;
    platform::Subscription wakeObserver_;
    platform::Subscription displayObserver_;
};

} // namespace tervalin::input_agent
