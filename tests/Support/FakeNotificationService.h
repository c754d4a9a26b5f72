// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/FakeBusService.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::testing {

// The desktop's notification service (org.freedesktop.Notifications) on a
// test's bus: it keeps the title and text of every notice it is given.
class FakeNotificationService {
public:
    struct Notice {
        std::string title;
        std::string text;

        friend bool operator==(const Notice&, const Notice&) = default;
    };

    explicit FakeNotificationService(const std::string& busAddress)
        : service_(busAddress, {"org.freedesktop.Notifications"},
                   {{"/org/freedesktop/Notifications",
                     "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
                     "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
                     "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
                     "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
                     "<arg type='u' direction='out'/></method></interface></node>"}},
                   [this](const FakeBusService::Call& call) {
                       const gchar* title = nullptr;
                       const gchar* text = nullptr;
                       g_variant_get_child(call.parameters, 3, "&s", &title);
                       g_variant_get_child(call.parameters, 4, "&s", &text);
                       {
                           std::lock_guard lock(mutex_);
                           notices_.push_back({title, text});
                       }
                       g_dbus_method_invocation_return_value(call.invocation, g_variant_new("(u)", 1U));
                   })
    {
    }

    bool started() const { return service_.started(); }

    std::vector<Notice> notices() const
    {
        std::lock_guard lock(mutex_);
        return notices_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Notice> notices_;
    // Last: its thread hands the calls to the members above.
    FakeBusService service_;
};

} // namespace platform::testing
