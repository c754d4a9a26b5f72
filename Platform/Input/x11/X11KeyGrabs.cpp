#include "Platform/Input/x11/X11KeyGrabs.h"

#include "Platform/Input/x11/X11ModifierFlags.h"
#include "Platform/X11/X11Reply.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr std::uint32_t keyMask = XCB_INPUT_XI_EVENT_MASK_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_KEY_RELEASE;
constexpr std::uint32_t chordBits =
    X11ModifierMask::shift | X11ModifierMask::control | X11ModifierMask::mod1 | X11ModifierMask::mod4;

} // namespace

X11KeyGrabs::X11KeyGrabs(xcb_connection_t* connection, xcb_window_t root, Log log)
    : connection_(connection), root_(root), log_(std::move(log))
{
}

std::uint32_t X11KeyGrabs::x11Modifiers(unsigned combination)
{
    return x11ModifiersForFlags(KeyChordSet::combinationFlags(combination));
}

void X11KeyGrabs::apply(const KeyChordSet& keys, const X11Keymap& keymap, xcb_input_device_id_t device, bool reassert)
{
    std::lock_guard applying(applyLock_);
    Combinations wanted{};
    for (std::uint16_t virtualKey = 0; virtualKey < KeyChordSet::keyCount; ++virtualKey) {
        if (const auto combinations = keys.combinations(virtualKey)) {
            if (auto keycode = keymap.keycode(virtualKey))
                wanted[*keycode] = static_cast<std::uint16_t>(wanted[*keycode] | combinations);
        }
    }
    Combinations previous;
    {
        std::lock_guard lock(stateLock_);
        previous = grabbed_;
        // From here on a press is expected to be grabbed as soon as its grab
        // may stand; one that is not grabbed after all is only watched.
        for (std::size_t keycode = 0; keycode < wanted.size(); ++keycode)
            grabbed_[keycode] = static_cast<std::uint16_t>(previous[keycode] | wanted[keycode]);
        numLockMask_ = keymap.numLockMask();
    }
    const std::uint32_t numLock = keymap.numLockMask();
    const std::array<std::uint32_t, 4> locks{0, X11ModifierMask::lock, numLock, X11ModifierMask::lock | numLock};

    auto variants = [&](std::uint16_t combinations) {
        std::vector<std::uint32_t> modifiers;
        for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination) {
            if ((combinations & (1u << combination)) == 0)
                continue;
            for (auto lock : locks)
                modifiers.push_back(x11Modifiers(combination) | lock);
        }
        return modifiers;
    };

    struct Pending {
        xcb_keycode_t keycode;
        xcb_input_xi_passive_grab_device_cookie_t cookie;
    };
    std::vector<Pending> pending;
    for (std::size_t index = 0; index < wanted.size(); ++index) {
        const auto keycode = static_cast<xcb_keycode_t>(index);
        const std::uint16_t gone = previous[index] & static_cast<std::uint16_t>(~wanted[index]);
        const std::uint16_t added = reassert ? wanted[index] : (wanted[index] & static_cast<std::uint16_t>(~previous[index]));
        if (gone != 0) {
            const auto modifiers = variants(gone);
            xcb_input_xi_passive_ungrab_device(connection_, root_, keycode, device,
                                               static_cast<std::uint16_t>(modifiers.size()),
                                               XCB_INPUT_GRAB_TYPE_KEYCODE, modifiers.data());
        }
        if (added != 0) {
            const auto modifiers = variants(added);
            pending.push_back({keycode, xcb_input_xi_passive_grab_device(
                                            connection_, XCB_CURRENT_TIME, root_, XCB_CURSOR_NONE, keycode, device,
                                            static_cast<std::uint16_t>(modifiers.size()), 1,
                                            XCB_INPUT_GRAB_TYPE_KEYCODE, XCB_INPUT_GRAB_MODE_22_SYNC,
                                            XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_OWNER_NO_OWNER, &keyMask,
                                            modifiers.data())});
        }
    }
    // A round trip, so that the grabs stand (or are gone) before this
    // returns, even for requests without a reply.
    const auto barrier = xcb_get_input_focus(connection_);
    xcb_flush(connection_);
    for (const auto& request : pending) {
        auto reply = x11Reply(xcb_input_xi_passive_grab_device_reply(connection_, request.cookie, nullptr));
        if (reply && reply->num_modifiers > 0) {
            log_("Another client holds " + std::to_string(reply->num_modifiers) + " chord(s) of keycode " +
                 std::to_string(request.keycode) + "; they reach it instead");
        }
    }
    std::free(xcb_get_input_focus_reply(connection_, barrier, nullptr));
    std::lock_guard lock(stateLock_);
    grabbed_ = wanted;
}

void X11KeyGrabs::clear(const X11Keymap& keymap, xcb_input_device_id_t device)
{
    apply(KeyChordSet(), keymap, device);
}

bool X11KeyGrabs::holds(xcb_keycode_t keycode, std::uint32_t modifiers) const
{
    std::lock_guard lock(stateLock_);
    const std::uint32_t ignored = X11ModifierMask::lock | numLockMask_;
    const std::uint32_t chord = modifiers & ~ignored;
    // Any other modifier held (AltGr, say) matches none of the grabs.
    if ((chord & ~chordBits) != 0)
        return false;
    for (unsigned combination = 0; combination < KeyChordSet::combinationCount; ++combination) {
        if (x11Modifiers(combination) == chord)
            return (grabbed_[keycode] & (1u << combination)) != 0;
    }
    return false;
}

} // namespace platform
