// SPDX-License-Identifier: GPL-3.0-or-later
// A small X client for the end-to-end tests: a window with the WM_CLASS and
// title it is given that logs every key event it receives, one line each:
//   press <keycode> <keysym hex> <state hex>
//   release <keycode> <keysym hex> <state hex>
// plus "ready" once mapped, "focus-in"/"focus-out" as its focus changes and
// "mapping" whenever the server tells it to read the keymap again. With
// --own-selection it owns that selection with its window, as the input
// agent owns its own on the display while it runs.
// The keysym is the key's first level, so a line says which key it was
// whatever the modifiers. Lines are flushed one by one.
//
//   key-recorder --class Recorder --title Recorder --log /tmp/keys.log
//                [--own-selection _TERVALIN_INPUT_AGENT]

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11Reply.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <unistd.h>
#include <xcb/xcb.h>

namespace {

struct Arguments {
    std::string className = "TervalinKeyRecorder";
    std::string title = "Key recorder";
    std::string log;
    std::string selection;
};

Arguments parse(int argc, char** argv)
{
    Arguments arguments;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--class")
            arguments.className = argv[i + 1];
        else if (flag == "--title")
            arguments.title = argv[i + 1];
        else if (flag == "--log")
            arguments.log = argv[i + 1];
        else if (flag == "--own-selection")
            arguments.selection = argv[i + 1];
    }
    return arguments;
}

class Keymap {
public:
    explicit Keymap(xcb_connection_t* c) : connection_(c) { load(); }

    void load()
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        min_ = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        auto reply = platform::x11Reply(xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, min_, count), nullptr));
        if (!reply)
            return;
        per_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
        keysyms_.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    }

    std::uint32_t firstLevel(xcb_keycode_t keycode) const
    {
        const std::size_t index = static_cast<std::size_t>(keycode - min_) * static_cast<std::size_t>(per_);
        return keycode >= min_ && index < keysyms_.size() ? keysyms_[index] : 0;
    }

private:
    xcb_connection_t* connection_;
    xcb_keycode_t min_ = 0;
    int per_ = 0;
    std::vector<std::uint32_t> keysyms_;
};

} // namespace

int main(int argc, char** argv)
{
    const Arguments arguments = parse(argc, argv);
    std::FILE* out = arguments.log.empty() ? stdout : std::fopen(arguments.log.c_str(), "a");
    if (out == nullptr)
        return 2;
    try {
        auto connection = platform::X11Connection::open();
        xcb_connection_t* c = connection->get();
        const platform::X11Properties properties(*connection);
        Keymap keymap(c);

        const xcb_window_t window = xcb_generate_id(c);
        const std::uint32_t values[] = {connection->screen().white_pixel,
                                        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                                            XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection->root(), 0, 0, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, connection->screen().root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        properties.setWindowClass(window, {arguments.className, arguments.className});
        properties.setUtf8(window, "_NET_WM_NAME", arguments.title);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(arguments.title.size()), arguments.title.data());
        properties.setCardinals(window, "_NET_WM_PID", {static_cast<std::uint32_t>(::getpid())});
        const xcb_atom_t deleteWindow = connection->atoms().get("WM_DELETE_WINDOW");
        properties.setAtoms(window, "WM_PROTOCOLS", {deleteWindow});
        if (!arguments.selection.empty())
            xcb_set_selection_owner(c, window, connection->atoms().get(arguments.selection), XCB_CURRENT_TIME);
        xcb_map_window(c, window);
        xcb_flush(c);

        while (auto event = platform::x11Reply(xcb_wait_for_event(c))) {
            switch (event->response_type & 0x7F) {
            case XCB_KEY_PRESS:
            case XCB_KEY_RELEASE: {
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
                std::fprintf(out, "%s %u %x %x\n", (event->response_type & 0x7F) == XCB_KEY_PRESS ? "press" : "release",
                             key->detail, keymap.firstLevel(key->detail), key->state);
                break;
            }
            case XCB_FOCUS_IN:
                std::fputs("focus-in\n", out);
                break;
            case XCB_FOCUS_OUT:
                std::fputs("focus-out\n", out);
                break;
            case XCB_MAP_NOTIFY:
                std::fputs("ready\n", out);
                break;
            case XCB_MAPPING_NOTIFY:
                keymap.load();
                std::fputs("mapping\n", out);
                break;
            case XCB_CLIENT_MESSAGE:
                if (reinterpret_cast<const xcb_client_message_event_t*>(event.get())->data.data32[0] == deleteWindow)
                    return 0;
                break;
            default:
                break;
            }
            std::fflush(out);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "key-recorder: %s\n", error.what());
        return 1;
    }
    return 0;
}
