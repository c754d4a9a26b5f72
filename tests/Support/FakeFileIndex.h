// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Support/FakeBusService.h"

#include <gio/gunixfdlist.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace platform::testing {

// A row as the desktop's file index writes it: the number of columns, the
// types (1: a URI, 0: unbound), the end offset of each value, then the
// values each ended by a zero byte, all in the host's byte order.
inline std::string indexRow(const std::vector<std::optional<std::string>>& values)
{
    std::string bytes;
    auto putInt = [&](std::int32_t value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    putInt(static_cast<std::int32_t>(values.size()));
    for (const auto& value : values)
        putInt(value ? 1 : 0);
    std::string data;
    for (const auto& value : values) {
        data += value.value_or("");
        putInt(static_cast<std::int32_t>(data.size()));
        data += '\0';
    }
    return bytes + data;
}

inline std::string indexEnd() { return std::string(4, '\0'); }

// The desktop's file index on the test's bus: it answers a query with the
// rows of the table whose names contain the bound text, each a file URL, as
// the real endpoint writes them to the descriptor it is given. It can fail
// the query instead, or hang while pouring rows out without end, and it
// remembers the SPARQL it was sent.
class FakeFileIndex {
public:
    enum class Mode { answer, fail, flood };
    struct Entry {
        std::string name;
        std::string url;
    };

    FakeFileIndex(const std::string& address, std::vector<Entry> table, Mode mode = Mode::answer)
        : table_(std::move(table)), mode_(mode),
          service_(address, {"org.freedesktop.LocalSearch3"},
                   {{"/org/freedesktop/Tracker3/Endpoint",
                     "<node><interface name='org.freedesktop.Tracker3.Endpoint'>"
                     "<method name='Query'><arg type='s' direction='in'/><arg type='h' direction='in'/>"
                     "<arg type='a{sv}' direction='in'/><arg type='as' direction='out'/></method>"
                     "</interface></node>"}},
                   [this](const FakeBusService::Call& call) { query(call); })
    {
    }
    ~FakeFileIndex()
    {
        stop_ = true;
        for (auto& writer : writers_)
            writer.join();
    }

    bool started() const { return service_.started(); }
    std::vector<std::string> queries() const
    {
        std::lock_guard lock(mutex_);
        return queries_;
    }

private:
    void query(const FakeBusService::Call& call)
    {
        const gchar* sparql = nullptr;
        gint32 handle = 0;
        GVariant* arguments = nullptr;
        g_variant_get(call.parameters, "(&sh@a{sv})", &sparql, &handle, &arguments);
        const gchar* text = "";
        const gchar* home = "";
        g_variant_lookup(arguments, "text", "&s", &text);
        g_variant_lookup(arguments, "home", "&s", &home);
        {
            std::lock_guard lock(mutex_);
            queries_.push_back(sparql);
        }
        GUnixFDList* descriptors = g_dbus_message_get_unix_fd_list(g_dbus_method_invocation_get_message(call.invocation));
        const int fd = descriptors != nullptr ? g_unix_fd_list_get(descriptors, handle, nullptr) : -1;
        std::string rows;
        gchar* lowered = g_utf8_strdown(text, -1);
        const std::string wanted = lowered;
        g_free(lowered);
        for (const Entry& entry : table_) {
            gchar* name = g_utf8_strdown(entry.name.c_str(), -1);
            if (std::string(name).find(wanted) != std::string::npos)
                rows += indexRow({entry.url});
            g_free(name);
        }
        g_variant_unref(arguments);
        if (mode_ == Mode::fail) {
            ::close(fd);
            g_dbus_method_invocation_return_dbus_error(call.invocation, "org.freedesktop.Tracker.Error.Query",
                                                       "Query failed");
            return;
        }
        if (mode_ == Mode::flood) {
            // Rows without end, and no reply.
            writers_.emplace_back([this, fd, rows] {
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                while (!stop_ && ::write(fd, rows.data(), rows.size()) > 0) {
                }
                ::close(fd);
            });
            return;
        }
        rows += indexEnd();
        [[maybe_unused]] const auto written = ::write(fd, rows.data(), rows.size());
        ::close(fd);
        const gchar* names[] = {"url", nullptr};
        g_dbus_method_invocation_return_value(call.invocation, g_variant_new("(^as)", names));
    }

    std::vector<Entry> table_;
    Mode mode_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> writers_;
    mutable std::mutex mutex_;
    std::vector<std::string> queries_;
    FakeBusService service_;
};

} // namespace platform::testing
