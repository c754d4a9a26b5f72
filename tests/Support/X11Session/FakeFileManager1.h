// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GVariant GVariant;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;

namespace tervalin::testing {

// A file manager on a test's session bus: owns org.freedesktop.FileManager1,
// answers ShowFolders, ShowItems and ShowItemProperties at once, and records
// each call. Serves on a thread of its own until it goes.
class FakeFileManager1 {
public:
    struct Call {
        std::string method;
        std::vector<std::string> uris;

        bool operator==(const Call&) const = default;
    };

    // Throws std::runtime_error when the bus cannot be reached or the name
    // cannot be had.
    explicit FakeFileManager1(const std::string& sessionBusAddress);
    ~FakeFileManager1();
    FakeFileManager1(const FakeFileManager1&) = delete;
    FakeFileManager1& operator=(const FakeFileManager1&) = delete;

    std::vector<Call> calls() const;

private:
    // Ends the serving thread and lets go of the bus.
    void stop();
    static void onMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, void* self);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    unsigned registration_ = 0;
    std::thread thread_;
};

} // namespace tervalin::testing
