// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11WindowActivation.h"

#include "Platform/UI/X11ToolkitAtoms.h"
#include "Platform/UI/X11ToolkitObject.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace platform {

namespace {

// The screen DISPLAY names, which the toolkit connected to.
int displayScreen()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        return 0;
    std::free(host);
    return screen;
}

xcb_window_t rootOfScreen(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    const xcb_window_t first = screens.data->root;
    for (int index = 0; index < number && screens.rem > 0; ++index)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : first;
}

// The process's activations and its following of the active window and of
// the compositing manager, on the toolkit's connection. Whatever needs the
// server's answer is asked for together with a change of nothing on a
// window of its own, whose notice comes after every answer to what was
// asked before; the toolkit's thread reads it off the connection, and the
// main thread takes it up as the toolkit hands on its events. A child of
// the application object, so it goes with the connection it asked on.
class ToolkitActivation final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit ToolkitActivation(xcb_connection_t* connection)
        : QObject(qGuiApp),
          connection_(connection),
          root_(rootOfScreen(connection, displayScreen())),
          atoms_(connection, {"_NET_ACTIVE_WINDOW", "_NET_WM_CM_S" + std::to_string(displayScreen())})
    {
        xcb_prefetch_extension_data(connection_, &xcb_xfixes_id);
        // Never mapped, and out of the window manager's way.
        clock_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, clock_, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        QCoreApplication::instance()->installNativeEventFilter(this);
        onceAnswered([this](xcb_timestamp_t) { atomsKnown(); });
    }

    void activate(xcb_window_t window)
    {
        onceAnswered([this, window](xcb_timestamp_t now) {
            if (activeWindow_ == XCB_ATOM_NONE)
                return;
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = activeWindow_;
            message.data.data32[0] = 2; // from a pager: honoured whatever the focus-stealing rules say
            message.data.data32[1] = now;
            xcb_send_event(connection_, 0, root_,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
            xcb_flush(connection_);
        });
    }

    bool compositorRunning() const { return compositorRunning_; }
    std::optional<xcb_window_t> activeWindow() const { return activeWindowNow_; }

    // The toolkit hears of the root's property changes on this connection
    // (its work area): from here on each change of the active window is
    // asked for again.
    void followActiveWindow()
    {
        if (std::exchange(following_, true))
            return;
        if (activeWindow_ != XCB_ATOM_NONE)
            askActiveWindow();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || message == nullptr)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notice = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (notice->window == clock_ && !waiting_.empty()) {
                const Answered then = std::move(waiting_.front());
                waiting_.pop_front();
                then(notice->time);
            } else if (following_ && notice->window == root_ && notice->atom == activeWindow_
                       && activeWindow_ != XCB_ATOM_NONE) {
                askActiveWindow();
            }
        } else if (selectionNotify_ != 0 && type == selectionNotify_) {
            ownerChanged(*reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event), event->full_sequence);
        }
        return false;
    }

private:
    using Answered = std::function<void(xcb_timestamp_t)>;

    // `then` runs, with the server's time, once the server has answered
    // everything asked for before this on the toolkit's connection.
    void onceAnswered(Answered then)
    {
        waiting_.push_back(std::move(then));
        xcb_change_property(connection_, XCB_PROP_MODE_APPEND, clock_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(connection_);
    }

    void atomsKnown()
    {
        const auto atoms = atoms_.known();
        if (!atoms)
            return;
        activeWindow_ = (*atoms)[0];
        compositorSelection_ = (*atoms)[1];
        if (following_)
            askActiveWindow();
        // Asked for before the atoms, so known by now.
        const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
        if (fixes != nullptr && fixes->present != 0) {
            // The toolkit has told XFixes which version it speaks on this
            // connection.
            selectionNotify_ = static_cast<std::uint8_t>(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
            xcb_xfixes_select_selection_input(connection_, root_, compositorSelection_,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
        // After the selection of its changes: none falls between the two.
        ownerQuestion_ = xcb_get_selection_owner(connection_, compositorSelection_).sequence;
        onceAnswered([this](xcb_timestamp_t) { ownerKnown(); });
    }

    // Answered in the order asked: the last answer taken is the newest.
    void askActiveWindow()
    {
        const unsigned int question =
            xcb_get_property(connection_, 0, root_, activeWindow_, XCB_ATOM_WINDOW, 0, 1).sequence;
        onceAnswered([this, question](xcb_timestamp_t) {
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(connection_, question, &reply, &error) == 0)
                return;
            const auto* property = static_cast<const xcb_get_property_reply_t*>(reply);
            if (property != nullptr && property->format == 32
                && xcb_get_property_value_length(property) >= static_cast<int>(sizeof(xcb_window_t))) {
                const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(property));
                activeWindowNow_ = window != XCB_WINDOW_NONE ? std::optional<xcb_window_t>(window) : std::nullopt;
            } else if (error == nullptr) {
                activeWindowNow_.reset();
            }
            std::free(reply);
            std::free(error);
        });
    }

    void ownerKnown()
    {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (!ownerQuestion_ || xcb_poll_for_reply(connection_, *ownerQuestion_, &reply, &error) == 0)
            return;
        ownerQuestion_.reset();
        if (reply != nullptr && !ownerAnswerStale_)
            compositorRunning_ = static_cast<xcb_get_selection_owner_reply_t*>(reply)->owner != XCB_WINDOW_NONE;
        std::free(reply);
        std::free(error);
    }

    // `sequence`: the last of our requests the server had carried out when
    // the change came.
    void ownerChanged(const xcb_xfixes_selection_notify_event_t& notify, std::uint32_t sequence)
    {
        if (notify.window != root_ || notify.selection != compositorSelection_)
            return;
        if (ownerQuestion_) {
            // The answer to the question for the owner, not read yet, says
            // more than a change that came before the question, and less
            // than one that came after.
            if (static_cast<std::int32_t>(sequence - *ownerQuestion_) < 0)
                return;
            ownerAnswerStale_ = true;
        }
        compositorRunning_ =
            notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify.owner != XCB_WINDOW_NONE;
    }

    xcb_connection_t* const connection_;
    const xcb_window_t root_;
    X11ToolkitAtoms atoms_;
    xcb_window_t clock_ = XCB_WINDOW_NONE;
    std::deque<Answered> waiting_;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
    // 0 without XFixes: the owner is then asked once.
    std::uint8_t selectionNotify_ = 0;
    std::optional<unsigned int> ownerQuestion_;
    bool ownerAnswerStale_ = false;
    bool compositorRunning_ = false;
    // Only where someone asks which window is active: each change costs a
    // question.
    bool following_ = false;
    std::optional<xcb_window_t> activeWindowNow_;
};

ToolkitActivation* toolkitActivation()
{
    return x11ToolkitObject<ToolkitActivation>();
}

} // namespace

X11WindowActivation::X11WindowActivation() { toolkitActivation(); }

void X11WindowActivation::activate(std::uint32_t window)
{
    if (window == 0)
        return;
    if (ToolkitActivation* activation = toolkitActivation())
        activation->activate(window);
}

void X11WindowActivation::followActiveWindow()
{
    if (ToolkitActivation* activation = toolkitActivation())
        activation->followActiveWindow();
}

std::optional<std::uint32_t> X11WindowActivation::activeWindow() const
{
    const ToolkitActivation* activation = toolkitActivation();
    return activation != nullptr ? activation->activeWindow() : std::nullopt;
}

bool X11WindowActivation::compositorRunning() const
{
    const ToolkitActivation* activation = toolkitActivation();
    return activation != nullptr && activation->compositorRunning();
}

} // namespace platform
