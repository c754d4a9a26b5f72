// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/FileSearch/linux/FileIndexQuery.h"

#include "Platform/DBus/linux/GioBus.h"
#include "Platform/FileSearch/linux/IndexRows.h"

#include <gio/gunixfdlist.h>

#include <algorithm>
#include <array>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* endpointPath = "/org/freedesktop/Tracker3/Endpoint";
constexpr const char* endpointInterface = "org.freedesktop.Tracker3.Endpoint";
constexpr Duration ownerQueryLimit = seconds(0.25);
constexpr int pollMilliseconds = 10;

struct Descriptor {
    int fd = -1;
    ~Descriptor() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

// The reply of the call, once it came.
struct PendingReply {
    bool arrived = false;
    bool failed = false;
};

void replied(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* pending = static_cast<PendingReply*>(data);
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), nullptr, result,
                                                                        &error);
    pending->arrived = true;
    pending->failed = reply == nullptr;
    if (reply != nullptr)
        g_variant_unref(reply);
    if (error != nullptr)
        g_error_free(error);
}

std::string sparql(std::size_t rowLimit)
{
    return "SELECT ?url WHERE { ?file a nfo:FileDataObject ; nfo:fileName ?name ; nie:url ?url . "
           "FILTER (STRSTARTS(?url, ~home) && CONTAINS(LCASE(?name), LCASE(~text))) } LIMIT "
           + std::to_string(rowLimit);
}

std::optional<std::string> homeURI(const fs::path& home)
{
    gchar* uri = g_filename_to_uri(home.c_str(), nullptr, nullptr);
    if (uri == nullptr)
        return std::nullopt;
    std::string text(uri);
    g_free(uri);
    if (!text.ends_with('/'))
        text += '/';
    return text;
}

// The path a file URL names; nothing for another kind of URL.
std::optional<fs::path> pathOfURL(const std::string& url)
{
    if (!url.starts_with("file://"))
        return std::nullopt;
    gchar* path = g_filename_from_uri(url.c_str(), nullptr, nullptr);
    if (path == nullptr)
        return std::nullopt;
    fs::path result(path);
    g_free(path);
    return result;
}

} // namespace

const std::vector<std::string>& FileIndexQuery::standardNames()
{
    static const std::vector<std::string> names{"org.freedesktop.LocalSearch3",
                                                "org.freedesktop.Tracker3.Miner.Files"};
    return names;
}

std::optional<std::vector<fs::path>> FileIndexQuery::run() const
{
    const auto name = std::find_if(names.begin(), names.end(), [this](const std::string& candidate) {
        return busNameHasOwner(bus, candidate.c_str(), ownerQueryLimit);
    });
    const auto homeLocation = homeURI(home);
    if (name == names.end() || !homeLocation)
        return std::nullopt;

    std::array<int, 2> pipe{-1, -1};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0)
        return std::nullopt;
    Descriptor readEnd{pipe[0]};
    Descriptor writeEnd{pipe[1]};
    GUnixFDList* descriptors = g_unix_fd_list_new();
    const int index = g_unix_fd_list_append(descriptors, writeEnd.fd, nullptr);
    // Only the index holds the writing end from now on: the answer ends
    // when it closes it.
    writeEnd.reset();
    if (index < 0) {
        g_object_unref(descriptors);
        return std::nullopt;
    }

    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&arguments, "{sv}", "home", g_variant_new_string(homeLocation->c_str()));
    g_variant_builder_add(&arguments, "{sv}", "text", g_variant_new_string(query.c_str()));

    // The reply comes to a context of this call's own, so nothing depends
    // on any other loop of the program.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* stop = g_cancellable_new();
    PendingReply pending;
    // The bus's own timeout comes after the deadline, which is what ends
    // the wait: an answer still coming then counts with its rows so far.
    const Duration remaining = std::max(Duration(deadline - Clock::now()), Duration::zero()) + seconds(1);
    g_dbus_connection_call_with_unix_fd_list(
        bus, name->c_str(), endpointPath, endpointInterface, "Query",
        g_variant_new("(sha{sv})", sparql(rowLimit).c_str(), index, &arguments), G_VARIANT_TYPE("(as)"),
        G_DBUS_CALL_FLAGS_NONE, busTimeoutMilliseconds(remaining), descriptors, stop, replied, &pending);
    g_object_unref(descriptors);

    std::string answer;
    bool ended = false;
    std::array<char, 16384> chunk{};
    while (Clock::now() < deadline && !(cancelled != nullptr && cancelled->load())) {
        while (g_main_context_iteration(context, FALSE)) {
        }
        if (ended && pending.arrived)
            break;
        // Once the answer ended, only the reply is waited for.
        pollfd waiting{ended ? -1 : readEnd.fd, POLLIN, 0};
        if (::poll(&waiting, 1, pollMilliseconds) <= 0)
            continue;
        const ssize_t count = ::read(readEnd.fd, chunk.data(), chunk.size());
        if (count <= 0) {
            ended = true;
            continue;
        }
        answer.append(chunk.data(), static_cast<std::size_t>(count));
        if (answer.size() >= answerCap) {
            answer.resize(answerCap);
            ended = true;
        }
    }
    // Closing the reading end tells an index still writing to stop.
    readEnd.reset();
    while (!pending.arrived && g_main_context_iteration(context, FALSE)) {
    }
    const bool arrived = pending.arrived;
    const bool failed = pending.failed;
    if (!arrived) {
        // The call's callback still refers to `pending`: it runs, cancelled,
        // before both go.
        g_cancellable_cancel(stop);
        while (!pending.arrived)
            g_main_context_iteration(context, TRUE);
    }
    g_main_context_pop_thread_default(context);
    g_object_unref(stop);
    g_main_context_unref(context);
    if (failed)
        return std::nullopt;

    // No more rows than asked for count: an index that sends more is not
    // one to spend the rest of the search on.
    const IndexRows rows = IndexRows::read(answer, rowLimit);
    if (!arrived && rows.rows.empty())
        return std::nullopt;
    std::vector<fs::path> paths;
    for (const auto& row : rows.rows) {
        if (row.empty() || !row.front())
            continue;
        if (auto path = pathOfURL(*row.front()))
            paths.push_back(std::move(*path));
    }
    return paths;
}

} // namespace platform
