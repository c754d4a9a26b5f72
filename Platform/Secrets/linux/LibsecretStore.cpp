// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Secrets/linux/LibsecretStore.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <mutex>
#include <set>
#include <vector>

#include <pthread.h>

namespace platform {

namespace {

// Items are matched by their two attributes alone, so that an item another
// program stored under the same service and account is found as well.
const SecretSchema secretSchema = {
    "com.caldremon.tervalin.Secret",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Takes over a reference the caller owns and drops it at the end of the scope. Copying is barred,
// since two copies would drop the same reference twice.
template <typename T>
struct GObjectRef {
    T* object = nullptr;
    GObjectRef() = default;
    explicit GObjectRef(T* owned) : object(owned) {}
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    ~GObjectRef()
    {
        if (object != nullptr)
            g_object_unref(object);
    }
};

// Owns the error that a GLib call fills in through its address. GLib requires that pointer to be
// null on entry, so an ErrorRef that has caught an error cannot be passed to another call.
struct ErrorRef {
    GError* error = nullptr;
    ~ErrorRef()
    {
        if (error != nullptr)
            g_error_free(error);
    }
    bool isLocked() const { return g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED); }
    // No service to talk to: no bus, nobody owning the name, or a service
    // that went away mid-call.
    bool isUnavailable() const
    {
        if (error == nullptr)
            return false;
        // Every I/O error counts, including the G_IO_ERROR_CANCELLED of a cancelled call.
        if (error->domain == G_IO_ERROR)
            return true;
        if (error->domain != G_DBUS_ERROR)
            return false;
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            return true;
        // Any other D-Bus error is taken as an answer from the keeper, which storeSecret reports
        // as refused.
        default:
            return false;
        }
    }
};

// The table has no free functions and only borrows its strings, so the name passed in must outlive
// this object.
struct Attributes {
    GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
    explicit Attributes(const SecretName& name)
    {
        g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(name.service.c_str()));
        g_hash_table_insert(table, const_cast<char*>("account"), const_cast<char*>(name.account.c_str()));
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    ~Attributes() { g_hash_table_unref(table); }
};

// Folds every failure of a lookup into two answers: locked when libsecret says so, unavailable for
// the rest, a null error included.
SecretLookup lookupFailure(const ErrorRef& error)
{
    return {error.isLocked() ? SecretLookupStatus::locked : SecretLookupStatus::unavailable, {}};
}

// The first unlocked item's secret, or what stands in its way.
SecretLookup secretOfFirst(GList* matches, GCancellable* cancellable)
{
    // Only the head of the list is read, so the caller must not pass an empty list.
    auto* item = static_cast<SecretItem*>(matches->data);
    // The search already asked for an unlock, so an item still locked here was not released.
    if (secret_item_get_locked(item))
        return {SecretLookupStatus::locked, {}};
    // An item can come back from the search without its secret. It is then loaded on its own, and
    // a secret still absent after that counts as locked.
    SecretValue* value = secret_item_get_secret(item);
    if (value == nullptr) {
        ErrorRef error;
        if (!secret_item_load_secret_sync(item, cancellable, &error.error))
            return lookupFailure(error);
        value = secret_item_get_secret(item);
        if (value == nullptr)
            return {SecretLookupStatus::locked, {}};
    }
    gsize length = 0;
    // The bytes belong to the value, so the answer has to be built before the value is released.
    // The length goes along with them because a binary secret may contain zero bytes.
    const gchar* bytes = secret_value_get(value, &length);
    SecretLookup found{SecretLookupStatus::found, SecretBytes(std::string_view(bytes, length))};
    secret_value_unref(value);
    return found;
}

// Blocks until the service has answered, including any unlock prompt. Null without an error means
// that nothing matched; otherwise the caller frees the list and its items.
GList* search(SecretService* service, const SecretName& name, GCancellable* cancellable, ErrorRef& error)
{
    const Attributes attributes(name);
    return secret_service_search_sync(
        service, &secretSchema, attributes.table,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), cancellable, &error.error);
}

// Whether every collection of the service is unlocked now, asking the
// service to unlock those that are not. A secret may be kept in any of them,
// not only in the default one where a missing secret would be stored, and
// some services hide the items of a locked collection from searches: "not
// found" counts only when no collection is locked.
std::optional<SecretLookup> lockedCollectionsObstacle(SecretService* service, GCancellable* cancellable,
                                                     bool& unlockedNow)
{
    ErrorRef error;
    if (!secret_service_load_collections_sync(service, cancellable, &error.error))
        return lookupFailure(error);
    GList* collections = secret_service_get_collections(service);
    GList* locked = nullptr;
    for (GList* node = collections; node != nullptr; node = node->next)
        if (secret_collection_get_locked(SECRET_COLLECTION(node->data)))
            locked = g_list_append(locked, node->data);
    // Stays empty both when nothing was locked and when all of it was unlocked; unlockedNow tells
    // lookUp which of the two it was.
    std::optional<SecretLookup> obstacle;
    if (locked != nullptr) {
        ErrorRef unlockError;
        const gint unlocked = secret_service_unlock_sync(service, locked, cancellable, nullptr, &unlockError.error);
        // A "locked" error is left to the count below: if one of two locked collections opens, 1 <
        // 2 makes the answer locked.
        if (unlockError.error != nullptr && !unlockError.isLocked())
            obstacle = lookupFailure(unlockError);
        else if (unlocked < static_cast<gint>(g_list_length(locked)))
            obstacle = SecretLookup{SecretLookupStatus::locked, {}};
        else
            unlockedNow = true;
    }
    // This list borrows its collections from the other one, which holds the references; only that
    // one releases them.
    g_list_free(locked);
    g_list_free_full(collections, g_object_unref);
    return obstacle;
}

// Blocks, so it belongs on the service's thread. It searches at most twice, and the second time
// only if the first found nothing and collections were unlocked since.
SecretLookup lookUp(const SecretName& name, GCancellable* cancellable)
{
    ErrorRef error;
    GObjectRef<SecretService> service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error.error));
    if (service.object == nullptr)
        return {SecretLookupStatus::unavailable, {}};
    for (int attempt = 0; attempt < 2; ++attempt) {
        ErrorRef searchError;
        GList* found = search(service.object, name, cancellable, searchError);
        if (searchError.error != nullptr)
            return lookupFailure(searchError);
        if (found != nullptr) {
            SecretLookup answer = secretOfFirst(found, cancellable);
            g_list_free_full(found, g_object_unref);
            return answer;
        }
        bool unlockedNow = false;
        if (auto obstacle = lockedCollectionsObstacle(service.object, cancellable, unlockedNow))
            return std::move(*obstacle);
        // A collection that was just unlocked may show items it hid before.
        if (!unlockedNow)
            break;
    }
    // Reached when no collection was locked, or when the second search found nothing either.
    return {SecretLookupStatus::notFound, {}};
}

SecretStoreStatus storeSecret(const SecretName& name, const SecretBytes& secret, const std::string& label,
                              GCancellable* cancellable)
{
    ErrorRef error;
    GObjectRef<SecretService> service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error.error));
    if (service.object == nullptr)
        return SecretStoreStatus::unavailable;
    const Attributes attributes(name);
    // libsecret keeps its own copy of the bytes and wipes it when done.
    SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                                          static_cast<gssize>(secret.size()), "application/octet-stream");
    const gboolean stored = secret_service_store_sync(service.object, &secretSchema, attributes.table,
                                                      SECRET_COLLECTION_DEFAULT, label.c_str(), value, cancellable,
                                                      &error.error);
    secret_value_unref(value);
    if (stored)
        return SecretStoreStatus::stored;
    // Unlike a lookup, a store tells a keeper that declined from one that could not be reached. A
    // failure that left no error comes out as refused, because isUnavailable is false for null.
    if (error.isLocked())
        return SecretStoreStatus::locked;
    return error.isUnavailable() ? SecretStoreStatus::unavailable : SecretStoreStatus::refused;
}

} // namespace

// Shared by the store, its thread and the tasks queued between them. Blocking calls and the bus
// watch run on the thread that drives this context, and observers are touched on the main queue.
// Queued tasks hold weak pointers, so they do not keep the state alive.
struct LibsecretStore::State {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    std::shared_ptr<Queue> mainQueue;
    std::atomic<bool> stopping{false};

    // Calls under way, so that going away cancels them.
    std::mutex mutex;
    // Borrowed pointers: the Call that owns a cancellable lives at least until its work has
    // removed the entry.
    std::set<GCancellable*> running;

    // Main queue only.
    std::uint64_t nextObserver = 0;
    // Ids count up from 1, so the end of a subscription removes its own entry and no other.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> observers;

    // The service's thread only.
    GDBusConnection* bus = nullptr;
    guint signalSubscription = 0;

    ~State()
    {
        g_main_loop_unref(loop);
        g_main_context_unref(context);
    }

    // Runs `work` on the service's thread.
    void post(std::function<void()> work)
    {
        // The source may be attached before the loop runs; it then waits in the context. It runs
        // once, and its destroy function deletes the heap copy of the work whether or not it ever
        // ran.
        GSource* source = g_idle_source_new();
        g_source_set_callback(
            source,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(work)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
        g_source_attach(source, context);
        // The attached source is kept by the context, so the reference from its creation can go.
        g_source_unref(source);
    }

    // Must run on the service's thread while the context is its thread default, because GDBus
    // delivers a signal to the context that was the default when it was subscribed. Without a
    // session bus no watch is set up, and unlocks go unreported.
    void watchUnlocks(const std::weak_ptr<State>& self)
    {
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (bus == nullptr)
            return;
        // The process's shared connection, which libsecret uses too: a
        // session bus that goes away must not end the application.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        // The null object path matches collections at any path, and the interface name after it is
        // compared with the signal's first argument. The subscription owns a heap copy of the weak
        // pointer, so a late signal finds the state gone instead of a dangling pointer.
        signalSubscription = g_dbus_connection_signal_subscribe(
            bus, "org.freedesktop.secrets", "org.freedesktop.DBus.Properties", "PropertiesChanged", nullptr,
            "org.freedesktop.Secret.Collection", G_DBUS_SIGNAL_FLAGS_NONE, &State::onPropertiesChanged,
            new std::weak_ptr<State>(self), [](gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); });
    }

    // Belongs on the same thread as watchUnlocks, after the loop has ended. Clearing the pointer
    // makes a second call do nothing.
    void stopWatching()
    {
        if (bus == nullptr)
            return;
        g_dbus_connection_signal_unsubscribe(bus, signalSubscription);
        g_object_unref(bus);
        bus = nullptr;
    }

    static void onPropertiesChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                    GVariant* parameters, gpointer data)
    {
        // The reads below rely on this shape: interface name, changed properties with their
        // values, and names of invalidated properties.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
            return;
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        gboolean locked = TRUE;
        const bool saysLocked = g_variant_lookup(changed, "Locked", "b", &locked) != 0;
        g_variant_unref(changed);
        // Only a change that names the property and sets it to false goes on; a collection being
        // locked, or a new label, is passed over.
        if (!saysLocked || locked)
            return;
        // The state is looked up twice, here and again on the main queue, because it may go away
        // between the two.
        const std::weak_ptr<State> weak = *static_cast<std::weak_ptr<State>*>(data);
        if (const auto state = weak.lock())
            state->mainQueue->async([weak] {
                if (const auto alive = weak.lock())
                    alive->notifyUnlocked();
            });
    }

    void notifyUnlocked()
    {
        // An observer may subscribe or end a subscription while it is called, so the loop walks a
        // copy and checks each id against the live list. If the first of three ends the second's
        // subscription, the first and third are called; one added meanwhile waits for the next
        // unlock.
        const auto current = observers;
        for (const auto& [id, observer] : current) {
            const bool stillThere = std::any_of(observers.begin(), observers.end(),
                                                [id = id](const auto& entry) { return entry.first == id; });
            if (stillThere)
                observer();
        }
    }
};

LibsecretStore::LibsecretStore(Scheduler& scheduler, Options options)
    : mainQueue_(scheduler.mainQueue()), options_(options), state_(std::make_shared<State>())
{
    state_->mainQueue = mainQueue_;
    // Queued before the thread exists: the loop picks it up once it runs, when the context is
    // already the thread's default.
    state_->post([weak = std::weak_ptr<State>(state_)] {
        if (const auto state = weak.lock())
            state->watchUnlocks(weak);
    });
    // The thread holds the state itself, so the context and loop last until it has finished with
    // them.
    thread_ = std::thread([state = state_] {
        pthread_setname_np(pthread_self(), "secret-service");
        g_main_context_push_thread_default(state->context);
        g_main_loop_run(state->loop);
        state->stopWatching();
        // GDBus frees the watch's data from an idle of this context after
        // the unsubscription; what is still due runs now (the calls among
        // it see `stopping` and do nothing).
        while (g_main_context_iteration(state->context, FALSE) != 0) {
        }
        g_main_context_pop_thread_default(state->context);
    });
}

LibsecretStore::~LibsecretStore()
{
    // The order matters. With the flag set first, calls still queued return without starting. The
    // quit is queued like any other work, so it gets its turn only after the call under way has
    // returned, which the cancelling brings on. The join comes last.
    state_->stopping = true;
    {
        // A call waiting on a prompt returns once cancelled.
        std::lock_guard lock(state_->mutex);
        // Work has to take the same lock to remove its entry, so each pointer stays valid while
        // this loop uses it.
        for (GCancellable* cancellable : state_->running)
            g_cancellable_cancel(cancellable);
    }
    state_->post([state = state_.get()] { g_main_loop_quit(state->loop); });
    thread_.join();
}

// Hands blocking work to the service's thread and replies on the main queue with its answer or
// with onTimeout, whichever comes first. The thread does one call at a time while the time limit
// runs from here, so waiting behind an earlier call uses up part of the limit.
template <typename Answer>
void LibsecretStore::run(std::function<Answer(GCancellable*)> work, std::function<void(Answer)> reply,
                         Answer onTimeout)
{
    // Held by both the timer and the posted work, so the cancellable exists for whichever of them
    // finishes last.
    struct Call {
        GCancellable* cancellable = g_cancellable_new();
        std::function<void(Answer)> reply;
        // Main queue only: the first of the answer and the time limit wins.
        bool answered = false;
        WorkItem timeout;
        ~Call() { g_object_unref(cancellable); }
    };
    auto call = std::make_shared<Call>();
    call->reply = std::move(reply);
    call->timeout = mainQueue_->asyncAfter(options_.timeout, [call, onTimeout] {
        if (std::exchange(call->answered, true))
            return;
        // The work may still be blocking the thread, for instance on a prompt; cancelling lets the
        // next call have its turn. Its late answer is then dropped, because the call is marked as
        // answered.
        g_cancellable_cancel(call->cancellable);
        call->reply(onTimeout);
    });
    state_->post([weak = std::weak_ptr<State>(state_), call, work = std::move(work)] {
        const auto state = weak.lock();
        if (!state || state->stopping)
            return;
        {
            std::lock_guard lock(state->mutex);
            // Listed only while the work runs, so the destructor cancels just what occupies the
            // thread.
            state->running.insert(call->cancellable);
        }
        Answer answer = work(call->cancellable);
        {
            std::lock_guard lock(state->mutex);
            state->running.erase(call->cancellable);
        }
        state->mainQueue->async([call, answer = std::move(answer)] {
            if (std::exchange(call->answered, true))
                return;
            call->timeout.cancel();
            call->reply(answer);
        });
    });
}

void LibsecretStore::find(const SecretName& name, std::function<void(SecretLookup)> reply)
{
    // The name is captured by value, because the work runs after this call has returned. Running
    // out of time answers locked, as nothing is known about the secret then.
    run<SecretLookup>([name](GCancellable* cancellable) { return lookUp(name, cancellable); }, std::move(reply),
                      SecretLookup{SecretLookupStatus::locked, {}});
}

void LibsecretStore::store(const SecretName& name, const SecretBytes& secret, const std::string& label,
                           std::function<void(SecretStoreStatus)> reply)
{
    // The name, the secret and the label are copied for the same reason: the caller's references
    // may be gone when the work runs.
    run<SecretStoreStatus>(
        [name, secret, label](GCancellable* cancellable) { return storeSecret(name, secret, label, cancellable); },
        std::move(reply), SecretStoreStatus::locked);
}

Subscription LibsecretStore::observeUnlocked(std::function<void()> unlocked)
{
    const std::uint64_t id = ++state_->nextObserver;
    state_->observers.emplace_back(id, std::move(unlocked));
    // With a weak pointer the subscription may outlive the store; ending it then does nothing.
    return Subscription([weak = std::weak_ptr<State>(state_), id] {
        if (const auto state = weak.lock())
            std::erase_if(state->observers, [id](const auto& entry) { return entry.first == id; });
    });
}

} // namespace platform
