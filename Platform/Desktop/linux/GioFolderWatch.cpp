// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/GioFolderWatch.h"

#include <gio/gio.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

#include <pthread.h>

namespace platform {

// Watches folders with GIO monitors that live on one thread with its own main context, where the
// handler is also called. watch stores the wanted folders under the mutex, posts apply to that
// context and sleeps until its request number has been applied. The destructor sets stopped, posts
// a quit and joins the thread. The handler must therefore not call watch or destroy the watch,
// since it would be waiting for its own thread.
struct GioFolderWatch::State {
    explicit State(std::function<void(const std::filesystem::path&)> handler) : changed(std::move(handler)) {}

    std::function<void(const std::filesystem::path&)> changed;
    std::atomic<bool> stopped{false};
    // Must stay declared before loop, whose initialiser uses it.
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    // Only the watch's thread touches the monitors.
    std::map<std::filesystem::path, GFileMonitor*> monitors;
    // Guards wanted, requested and applied, which callers and the watch's thread share.
    std::mutex mutex;
    std::vector<std::filesystem::path> wanted;
    std::condition_variable appliedChanged;
    std::uint64_t requested = 0;
    std::uint64_t applied = 0;

    ~State()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    static void onChanged(GFileMonitor*, GFile* file, GFile*, GFileMonitorEvent, gpointer data)
    {
        auto* state = static_cast<State*>(data);
        // Events still delivered while the thread winds down must not reach the handler once
        // destruction has begun.
        if (state->stopped)
            return;
        std::filesystem::path item;
        if (char* path = g_file_get_path(file)) {
            item = path;
            g_free(path);
        }
        // The path is empty when the changed file has no local path.
        state->changed(item);
    }

    // Runs `work` on the watch's thread, also when that thread has not
    // started its loop yet.
    void post(GSourceFunc work)
    {
        GSource* source = g_idle_source_new();
        g_source_set_callback(source, work, this, nullptr);
        g_source_attach(source, context);
        // The context holds its own reference once the source is attached.
        g_source_unref(source);
    }

    // On the watch's thread: monitors for the folders wanted now.
    void apply()
    {
        std::vector<std::filesystem::path> folders;
        std::uint64_t request = 0;
        {
            std::lock_guard lock(mutex);
            folders = wanted;
            // Read together with the folders, so the number matches the list. If requests 1 and 2
            // are both stored before the first apply, that run covers 2 and wakes both callers.
            request = requested;
        }
        std::map<std::filesystem::path, GFileMonitor*> next;
        for (const auto& folder : folders) {
            // A second monitor for a repeated folder would not fit in the map, and nothing would
            // release it.
            if (next.contains(folder))
                continue;
            if (const auto kept = monitors.find(folder); kept != monitors.end()) {
                next.emplace(folder, kept->second);
                // Moving kept monitors out leaves only the unwanted ones behind. Going from {a, b}
                // to {b, c}, b keeps its monitor without a gap, c gets a new one and a is dropped
                // below.
                monitors.erase(kept);
                continue;
            }
            GFile* file = g_file_new_for_path(folder.c_str());
            GFileMonitor* monitor = g_file_monitor_directory(file, G_FILE_MONITOR_WATCH_MOVES, nullptr, nullptr);
            g_object_unref(file);
            // A folder that can't be monitored is skipped, yet the request still counts as
            // applied, so watch does not hang on it.
            if (monitor == nullptr)
                continue;
            g_signal_connect(monitor, "changed", G_CALLBACK(onChanged), this);
            next.emplace(folder, monitor);
        }
        dropMonitors();
        monitors = std::move(next);
        {
            std::lock_guard lock(mutex);
            applied = std::max(applied, request);
        }
        appliedChanged.notify_all();
    }

    void dropMonitors()
    {
        for (auto& [folder, monitor] : monitors) {
            g_file_monitor_cancel(monitor);
            g_object_unref(monitor);
        }
        monitors.clear();
    }
};

GioFolderWatch::GioFolderWatch(std::function<void(const std::filesystem::path&)> changed)
    : state_(std::make_shared<State>(std::move(changed)))
{
    thread_ = std::thread([state = state_] {
        pthread_setname_np(pthread_self(), "folder-watch");
        // A monitor reports to the context that is the thread's default when it is created, so
        // this must precede any apply.
        g_main_context_push_thread_default(state->context);
        g_main_loop_run(state->loop);
        state->dropMonitors();
        // Signals already queued on the context go with it.
        while (g_main_context_iteration(state->context, FALSE)) {
        }
        g_main_context_pop_thread_default(state->context);
    });
}

GioFolderWatch::~GioFolderWatch()
{
    state_->stopped = true;
    // Quitting from inside the context is needed because g_main_loop_run marks the loop as running
    // when it starts. A direct quit before that would be lost, and the join would never return.
    state_->post([](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<State*>(data)->loop);
        return G_SOURCE_REMOVE;
    });
    thread_.join();
}

void GioFolderWatch::watch(std::vector<std::filesystem::path> folders)
{
    std::uint64_t request = 0;
    {
        std::lock_guard lock(state_->mutex);
        state_->wanted = std::move(folders);
        request = ++state_->requested;
    }
    state_->post([](gpointer data) -> gboolean {
        static_cast<State*>(data)->apply();
        return G_SOURCE_REMOVE;
    });
    // A change made right after this returns must be seen.
    std::unique_lock lock(state_->mutex);
    // The condition is tested under the mutex before sleeping, so an apply that has already
    // finished is not missed.
    state_->appliedChanged.wait(lock, [&] { return state_->applied >= request; });
}

} // namespace platform
