// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

namespace platform {

// One object on the accessibility bus: the application's connection there
// and the object's path.
struct AtspiObject {
    std::string busName;
    std::string path;

    bool operator==(const AtspiObject&) const = default;
};

// The desktop's accessibility bus (AT-SPI): where applications that expose
// their user interface answer questions about it. Its address comes from
// AT_SPI_BUS_ADDRESS, else from the session bus's org.a11y.Bus, which starts
// the bus when it is not running yet. Without a session bus (none named in
// the environment, none in the user's runtime directory) there is none. Every call waits at most the timeout
// it is given. Every member may be called from any thread.
class AtspiBus {
public:
    // On the session bus at `sessionBusAddress`; nothing: this session's.
    explicit AtspiBus(std::optional<std::string> sessionBusAddress = std::nullopt);
    ~AtspiBus();
    AtspiBus(const AtspiBus&) = delete;
    AtspiBus& operator=(const AtspiBus&) = delete;

    // The root objects of the applications of this process on the bus;
    // empty when there is no bus or the process is not on it.
    std::vector<AtspiObject> applicationsOf(pid_t processIdentifier, Duration timeout);

    // Calls a method and returns its reply (a tuple, owned by the caller,
    // freed with g_variant_unref); nothing on any error or when the timeout
    // passes first.
    GVariant* call(const AtspiObject& object, const char* interface, const char* method, GVariant* parameters,
                   const char* replyType, Duration timeout);

private:
    // The connection, made on first use and again after it closed.
    GDBusConnection* connection(Duration timeout);

    const std::optional<std::string> sessionBusAddress_;
    std::mutex mutex_;
    GDBusConnection* connection_ = nullptr;
    // Bus names never come back once gone, so what a name's process is
    // stays true.
    std::map<std::string, pid_t> processes_;
};

} // namespace platform
