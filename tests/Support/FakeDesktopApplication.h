// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/FakeBusService.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace platform::testing {

// An application that the session bus activates (DBusActivatable=true in
// its desktop entry): it owns its id on the test's bus and serves
// org.freedesktop.Application at the path the id names, recording each
// Activate and Open with the URIs it was given.
class FakeDesktopApplication {
public:
    struct Call {
        std::string method;
        std::vector<std::string> uris;
        friend bool operator==(const Call&, const Call&) = default;
    };

    FakeDesktopApplication(const std::string& address, const std::string& id)
        : service_(address, {id},
                   {{objectPath(id),
                     "<node><interface name='org.freedesktop.Application'>"
                     "<method name='Activate'><arg type='a{sv}' direction='in'/></method>"
                     "<method name='Open'><arg type='as' direction='in'/><arg type='a{sv}' direction='in'/></method>"
                     "<method name='ActivateAction'><arg type='s' direction='in'/><arg type='av' direction='in'/>"
                     "<arg type='a{sv}' direction='in'/></method>"
                     "</interface></node>"}},
                   [this](const FakeBusService::Call& call) { record(call); })
    {
    }

    bool started() const { return service_.started(); }
    std::vector<Call> calls() const
    {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // "/org/example/App" for "org.example.App", as freedesktop.org's
    // desktop entry standard derives it.
    static std::string objectPath(std::string id)
    {
        std::replace(id.begin(), id.end(), '.', '/');
        std::replace(id.begin(), id.end(), '-', '_');
        return "/" + id;
    }

private:
    void record(const FakeBusService::Call& busCall)
    {
        Call call{busCall.method, {}};
        if (busCall.method == "Open") {
            GVariant* uris = g_variant_get_child_value(busCall.parameters, 0);
            gsize count = 0;
            const gchar** strings = g_variant_get_strv(uris, &count);
            for (gsize index = 0; index < count; ++index)
                call.uris.emplace_back(strings[index]);
            g_free(strings);
            g_variant_unref(uris);
        }
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        g_dbus_method_invocation_return_value(busCall.invocation, nullptr);
    }

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    FakeBusService service_;
};

} // namespace platform::testing
