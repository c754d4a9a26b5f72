// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/IPC/Connection.h"
#include "Platform/IPC/PeerRequirement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace platform::ipc::testing {

inline constexpr auto eventDeadline = std::chrono::seconds(30);

// A private temporary directory, removed with everything in it; in the
// system's temporary folder unless the test names another parent.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::filesystem::path& parent = std::filesystem::temp_directory_path())
    {
        std::string pattern = (parent / "tervalin-ipc-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::filesystem::path testExecutable() { return std::filesystem::read_symlink("/proc/self/exe"); }

// Admits this very test program: peers in these tests are the test process
// itself, or children forked from it, running the same executable.
inline PeerRequirement thisProgram()
{
    const auto executable = testExecutable();
    return PeerRequirement(executable.parent_path(), {executable.filename()});
}

inline PeerRequirement anotherProgram()
{
    return PeerRequirement(testExecutable().parent_path(), {"not-this-program"});
}

// Makes a call and waits (bounded) for its one answer on the reply queue.
class Caller {
public:
    Caller() : queue_(std::make_shared<SerialQueueThread>("ipc-test-reply")) {}

    const std::shared_ptr<Queue>& queue() const { return queue_; }

    // Empty optional: the call was answered with no value (transport failure).
    std::optional<WireValue> call(Connection& connection, std::string selector, std::vector<WireValue> arguments = {})
    {
        auto promise = std::make_shared<std::promise<std::optional<WireValue>>>();
        auto future = promise->get_future();
        connection.call(std::move(selector), std::move(arguments), [promise, queue = queue_](std::optional<WireValue> value) {
            EXPECT_TRUE(queue->isCurrent()) << "reply delivered off the reply queue";
            promise->set_value(std::move(value));
        });
        if (future.wait_for(eventDeadline) != std::future_status::ready) {
            ADD_FAILURE() << "no reply within the deadline";
            return std::nullopt;
        }
        return future.get();
    }

private:
    std::shared_ptr<Queue> queue_;
};

} // namespace platform::ipc::testing
