// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/Pointer/HIDPointerController.h"

#include "TervalinInputAgent/Pointer/PointerDeviceIdentity.h"

#include "Platform/HID/HIDPropertyKeys.h"
#include "VantrelCore/Config/NaturalOrder.h"
#include "VantrelCore/Input/ServiceOriginals.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <string>
#include <utility>

namespace tervalin::input_agent {

using platform::HIDPropertyKeys;
using platform::HIDPropertyValue;
using vantrel::core::DeviceClass;
using vantrel::core::EffectiveConfig;
using vantrel::core::PointerDeviceRecord;
using vantrel::core::PointerDeviceSignature;
using vantrel::core::VantrelLogger;

namespace {

// What the controller writes to switch acceleration off; never an original.
constexpr double flatValue = -1.0;

// A property the device does not report counts as not flat. capture() uses this to refuse the
// value as an original, restore() to recognise a device left without acceleration.
bool isFlatValue(const std::optional<HIDPropertyValue>& value)
{
    return value && value->number() == flatValue;
}

// Capturing, writing and restoring must all use the same name for a device, so applyPolicy() asks
// once and passes the result on. Whatever is not a trackpad goes by the pointer property.
std::string_view accelerationProperty(DeviceClass deviceClass)
{
    return deviceClass == DeviceClass::trackpad ? HIDPropertyKeys::trackpadAcceleration
                                                : HIDPropertyKeys::pointerAcceleration;
}

} // namespace

// One device during a single policy run; the shared pointer keeps the service alive until the run
// is over.
struct HIDPointerController::PointerService {
    std::shared_ptr<platform::HIDService> service;
    PointerDeviceSignature signature;
};

std::shared_ptr<HIDPointerController> HIDPointerController::create(EffectiveConfig config,
                                                                   const HIDPointerBackends& backends)
{
    return std::shared_ptr<HIDPointerController>(new HIDPointerController(std::move(config), backends));
}

HIDPointerController::HIDPointerController(EffectiveConfig config, const HIDPointerBackends& backends)
    : hid_(backends.hid), wakeNotices_(backends.wakeNotices), displays_(backends.displays),
      originalsFile_(backends.fileManager), queue_(backends.scheduler.makeSerialQueue(std::string(queueLabel))),
      latestConfig_(std::move(config))
{
    // Needs no lock: no block that shares the presence has been made yet.
    presence_->controller = this;
}

HIDPointerController::~HIDPointerController()
{
    // The agent takes its HID system and display connection apart right
    // after: a block under way finishes first, and no later one starts.
    std::lock_guard lock(presence_->running);
    // The subscriptions are members and end only after this body, so a notice can still arrive in
    // between; its block then finds null and does nothing. The mutex belongs to the shared
    // presence, so such a block can still lock it once the controller is gone.
    presence_->controller = nullptr;
}

// The wrapper captures the presence and never `this`, and holds the lock for as long as the work
// runs. The mutex is not recursive, so work must not call another wrapped block directly but has
// to queue it, as deviceNotice() does. It is mutable so that work can move out of its own
// captures, as the block in update() does.
template <typename Work>
auto HIDPointerController::whilePresent(Work work) const
{
    return [presence = presence_, work = std::move(work)](auto&&... arguments) mutable {
        std::lock_guard lock(presence->running);
        if (presence->controller != nullptr)
            work(*presence->controller, std::forward<decltype(arguments)>(arguments)...);
    };
}

template <typename Work>
void HIDPointerController::onQueue(Work work)
{
    queue_->async(whilePresent(std::move(work)));
}

void HIDPointerController::start()
{
    // The exchange lets one caller through even if two threads call at the same moment.
    if (started_.exchange(true))
        return;
    // Queued before the observers exist, so on the serial queue the client and the originals are
    // in place by the time a wake or display notice is handled.
    onQueue([](HIDPointerController& self) { self.startOnQueue(); });

    wakeObserver_ = wakeNotices_.observeDidWake(
        queue_, whilePresent([](HIDPointerController& self) { self.applyPolicy("wake"); }));
    displayObserver_ = displays_.observeReconfiguration(
        queue_, whilePresent([](HIDPointerController& self, const platform::DisplayReconfigurationNotice& notice) {
            // The notice before a change finds the old arrangement; only the
            // one after it is worth a run.
            if (!notice.isBeginConfiguration())
                self.applyPolicy("display-change");
        }));
}

void HIDPointerController::update(EffectiveConfig config)
{
    // latestConfig_ is replaced on the queue, so it cannot change in the middle of a policy run.
    // An update that arrives before start() is kept, but applies nothing yet, because
    // applyPolicy() returns without a client; the first run then uses it.
    onQueue([config = std::move(config)](HIDPointerController& self) mutable {
        self.latestConfig_ = std::move(config);
        self.applyPolicy("config");
    });
}

void HIDPointerController::currentPointerDevices(DevicesCompletion completion)
{
    // The block keeps the queue alive, so the completion is called even when
    // the controller, and with it the last other owner of the queue, is gone
    // before the block runs.
    queue_->async([presence = presence_, queue = queue_, completion = std::move(completion)] {
        std::vector<PointerDeviceRecord> devices;
        {
            std::lock_guard lock(presence->running);
            if (presence->controller != nullptr)
                devices = presence->controller->latestDevices_;
        }
        // Called after the lock is released, so a slow completion does not hold up the
        // controller's destructor.
        completion(std::move(devices));
    });
}

void HIDPointerController::startOnQueue()
{
    client_ = hid_.createClient();
    // Watching begins before the first listing, so a device that arrives between the two still
    // brings a run of its own.
    installHotPlugNotifications();
    // Must come before the first policy run. Otherwise capture() would find nothing kept and could
    // take scroll values set by an earlier run of the agent for the device's own.
    loadOriginals();
    applyPolicy("initial");
}

void HIDPointerController::installHotPlugNotifications()
{
    notificationPort_ = hid_.createNotificationPort(queue_);
    // Without the port only hot-plug is lost; start, configuration, wake and display changes still
    // run the policy.
    if (!notificationPort_) {
        VantrelLogger::inputAgent().error("Could not create HID notification port for pointer hot-plug");
        return;
    }
    const auto notice = whilePresent([](HIDPointerController& self) { self.deviceNotice(); });

    auto added = notificationPort_->addDeviceNotification(platform::HIDDeviceNotice::firstMatch, notice);
    if (added.succeeded())
        deviceAddedNotification_ = std::move(added.subscription);
    else
        VantrelLogger::inputAgent().error("HID device notification (first-match) failed: " +
                                          std::to_string(added.status));

    // Registered even when the first notification failed: each one is useful alone, as every run
    // lists all services again.
    auto removed = notificationPort_->addDeviceNotification(platform::HIDDeviceNotice::terminated, notice);
    if (removed.succeeded())
        deviceRemovedNotification_ = std::move(removed.subscription);
    else
        VantrelLogger::inputAgent().error("HID device notification (terminated) failed: " +
                                          std::to_string(removed.status));
}

void HIDPointerController::deviceNotice()
{
    // Every notice gets its own run; a burst of them is not merged.
    queue_->asyncAfter(hotPlugDelay,
                       whilePresent([](HIDPointerController& self) { self.applyPolicy("device-hotplug"); }));
}

void HIDPointerController::loadOriginals()
{
    // With nothing loaded the map stays empty, and originals are captured afresh as devices are
    // changed.
    auto loaded = originalsFile_.load();
    if (!loaded)
        return;
    for (auto& [serviceKey, values] : *loaded)
        originalValues_[serviceKey] = std::move(values);
}

void HIDPointerController::saveOriginals()
{
    // A failed write leaves the originals in memory; the next save writes
    // them all again.
    originalsFile_.save(originalValues_);
}

// Each run goes through all devices from the beginning, and repeating it does no harm to the
// originals, because capture() keeps the first value it took. The reason is used only for the log
// line.
void HIDPointerController::applyPolicy(std::string_view reason)
{
    if (!client_)
        return;
    const auto services = client_->services();
    // A failed listing keeps the previous device list and touches nothing, whereas an empty
    // listing goes on and clears latestDevices_.
    if (!services)
        return;

    std::vector<PointerService> pointers;
    std::vector<PointerDeviceRecord> records;
    for (const auto& service : *services) {
        if (auto signature = pointerDeviceSignature(*service)) {
            // The record has to be built first, since the next line moves the signature away.
            records.push_back(pointerDeviceRecord(*signature));
            pointers.push_back({service, std::move(*signature)});
        }
    }
    records = vantrel::core::uniquePointerDevices(records);
    std::stable_sort(records.begin(), records.end(), [](const PointerDeviceRecord& lhs, const PointerDeviceRecord& rhs) {
        return vantrel::core::naturalCompare(lhs.displayName, rhs.displayName) < 0;
    });
    latestDevices_ = std::move(records);

    // Two identical mice share one record but are two services: each gets
    // the policy under its own registry entry.
    const bool transformsAllowed = latestConfig_.allowsPointerTransforms();
    for (const auto& pointer : pointers) {
        // Originals need a key that names this very service; without one the
        // device is listed but never touched.
        const auto registryEntry = pointer.service->registryEntryID();
        if (!registryEntry)
            continue;
        const std::string serviceKey = std::to_string(*registryEntry);
        // Has to run before any capture for this service. A capture would create an entry under
        // the new key, the migration would then see the key as taken, and the older originals
        // would never move over.
        migrateOlderEntry(serviceKey, pointer.signature.stableID, pointers);

        const auto& settings = latestConfig_.settings(pointer.signature);
        const auto acceleration = accelerationProperty(pointer.signature.deviceClass);
        // The first branch needs both the global permission and this device's own flat setting.
        // Turning either off leads to restore(), which also serves devices that were never flat.
        if (transformsAllowed && settings.flatPointer) {
            capture(*pointer.service, serviceKey, acceleration);
            // Both originals are taken before either write; read afterwards, the multiplier would
            // be the configured sensitivity and be kept as the device's own.
            capture(*pointer.service, serviceKey, HIDPropertyKeys::pointerAccelerationMultiplier);
            pointer.service->setProperty(acceleration, HIDPropertyValue::floating(flatValue));
            pointer.service->setProperty(HIDPropertyKeys::pointerAccelerationMultiplier,
                                         HIDPropertyValue::floating(settings.sensitivity));
        } else {
            restore(*pointer.service, serviceKey, acceleration);
        }

        const bool natural = settings.scrollDirection == vantrel::core::ScrollDirection::mac;
        // Scrolling does not depend on flatPointer. With transforms allowed, `mac` writes 1.0 and
        // any other direction 0.0; without them, nullopt asks for the original back.
        applyScrollProperty(*pointer.service, serviceKey, HIDPropertyKeys::naturalScrolling,
                            transformsAllowed ? std::optional(HIDPropertyValue::floating(natural ? 1.0 : 0.0))
                                              : std::nullopt);
        applyScrollProperty(*pointer.service, serviceKey, HIDPropertyKeys::scrollSpeedMultiplier,
                            transformsAllowed ? std::optional(HIDPropertyValue::floating(settings.scrollSpeed))
                                              : std::nullopt);
    }

    VantrelLogger::inputAgent().info("Applied pointer acceleration policy: " + std::string(reason));
}

void HIDPointerController::migrateOlderEntry(const std::string& serviceKey, const std::string& stableID,
                                             const std::vector<PointerService>& services)
{
    // Values already kept under the registry key win, and the older entry stays unused.
    if (originalValues_.contains(serviceKey))
        return;
    const auto older = originalValues_.find(stableID);
    if (older == originalValues_.end())
        return;
    // An entry by stableID cannot tell two identical devices apart; it moves
    // only when it can belong to one service alone.
    const auto sharing = std::count_if(services.begin(), services.end(), [&](const PointerService& other) {
        return other.signature.stableID == stableID;
    });
    // The count includes the service being handled, so 1 means it is alone. With two identical
    // mice it is 2 for both, and the entry stays where it is.
    if (sharing != 1)
        return;
    // The values are moved out first because erase() invalidates the iterator.
    auto values = std::move(older->second);
    originalValues_.erase(older);
    originalValues_[serviceKey] = std::move(values);
    saveOriginals();
}

void HIDPointerController::capture(const platform::HIDService& service, const std::string& serviceKey,
                                   std::string_view property)
{
    const auto entry = originalValues_.find(serviceKey);
    // Decided per property, not per device: an entry that holds only scroll values still lets the
    // acceleration be captured later.
    if (entry != originalValues_.end() && entry->second.contains(std::string(property)))
        return;
    const auto value = service.property(property);
    // Keeping -1.0 as an original would make restore() put the flat setting back. Left out, it
    // sends restore() to the default acceleration instead.
    if (!value || isFlatValue(value))
        return;
    // The entry is created only once there is a value for it, so no empty one arises. Saving here,
    // before the caller writes to the device, lets a restarted agent find the original even if
    // this process ends right after the change.
    originalValues_[serviceKey].insert_or_assign(std::string(property), *value);
    saveOriginals();
}

void HIDPointerController::applyScrollProperty(platform::HIDService& service, const std::string& serviceKey,
                                               std::string_view property,
                                               const std::optional<HIDPropertyValue>& wanted)
{
    // A device whose driver does not offer the property is left as it is.
    if (!service.property(property))
        return;
    if (wanted) {
        capture(service, serviceKey, property);
        service.setProperty(property, *wanted);
        return;
    }
    const auto entry = originalValues_.find(serviceKey);
    // No original means there is nothing of the agent's to undo, so neither the device nor the
    // file is touched.
    if (entry == originalValues_.end() || !entry->second.contains(std::string(property)))
        return;
    // The filter limits this to the one property, so scroll direction and speed go back separately
    // and the motion values stay kept.
    vantrel::core::restoreServiceOriginals(
        serviceKey, originalValues_, [&](const std::string& name) { return name == property; },
        [&](const std::string& name, const HIDPropertyValue& value) { return service.setProperty(name, value); });
    saveOriginals();
}

void HIDPointerController::restore(platform::HIDService& service, const std::string& serviceKey,
                                   std::string_view accelerationProperty)
{
    const auto entry = originalValues_.find(serviceKey);
    if (entry != originalValues_.end()) {
        // Read before the call below, which is given the map itself and may change this entry.
        const bool heldAcceleration = entry->second.contains(std::string(accelerationProperty));
        // Only the motion values: the scroll values go back on their own rule.
        vantrel::core::restoreServiceOriginals(
            serviceKey, originalValues_,
            [](const std::string& property) {
                // Both acceleration names are accepted whatever the device's class, so a kept
                // value goes back under the name it was taken from.
                return property == HIDPropertyKeys::pointerAcceleration ||
                    property == HIDPropertyKeys::trackpadAcceleration ||
                    property == HIDPropertyKeys::pointerAccelerationMultiplier;
            },
            [&](const std::string& property, const HIDPropertyValue& value) {
                return service.setProperty(property, value);
            });
        saveOriginals();
        // Returns even if the device refused the value: the original stays kept for the next run,
        // and the default must not be written in its place.
        if (heldAcceleration)
            return;
    }
    // Left flat with nothing to put back (the originals were lost): give the
    // device the system's usual curve rather than leave it flat.
    if (isFlatValue(service.property(accelerationProperty)))
        service.setProperty(accelerationProperty, HIDPropertyValue::floating(defaultAcceleration));
}

} // namespace tervalin::input_agent
