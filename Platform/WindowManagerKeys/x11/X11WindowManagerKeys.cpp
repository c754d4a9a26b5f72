// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/x11/X11WindowManagerKeys.h"

#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"

#include <algorithm>
#include <cctype>
#include <thread>

namespace platform {

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// openbox's own client message: 1 reads the configuration again.
constexpr std::uint32_t openboxReconfigure = 1;

} // namespace

X11WindowManagerKeys::X11WindowManagerKeys(std::shared_ptr<X11Connection> connection, Options options)
    : connection_(std::move(connection)),
      openboxReload_([this] { return askOpenboxToReconfigure(); },
                     connection_ ? std::make_shared<X11KeyChordProbe>(connection_) : nullptr,
                     [](Duration pause) { std::this_thread::sleep_for(pause); }, options.openboxReload),
      gnome_(std::move(options.gsettings)), xfce_(options.xfconf), kwin_({options.files, options.xfconf.busAddress}),
      openbox_({[this] { return openboxConfigFile(); },
                [this](const OpenboxChange& change) { return openboxReload_.reload(change); },
                std::move(options.files)})
{
}

std::optional<std::string> X11WindowManagerKeys::windowManagerName() const
{
    if (!connection_)
        return std::nullopt;
    const X11Properties properties(*connection_);
    const auto check = properties.window(connection_->root(), "_NET_SUPPORTING_WM_CHECK");
    // The check window names itself too while the window manager runs.
    if (!check || properties.window(*check, "_NET_SUPPORTING_WM_CHECK") != check)
        return std::nullopt;
    return properties.text(*check, "_NET_WM_NAME");
}

std::optional<std::filesystem::path> X11WindowManagerKeys::openboxConfigFile() const
{
    if (!connection_)
        return std::nullopt;
    const auto file = X11Properties(*connection_).text(connection_->root(), "_OB_CONFIG_FILE");
    return file ? std::optional<std::filesystem::path>(*file) : std::nullopt;
}

bool X11WindowManagerKeys::askOpenboxToReconfigure() const
{
    if (!connection_ || lowerCase(windowManagerName().value_or("")) != "openbox")
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = connection_->root();
    message.type = connection_->atoms().get("_OB_CONTROL");
    message.data.data32[0] = openboxReconfigure;
    xcb_send_event(connection_->get(), 0, connection_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    connection_->flush();
    return true;
}

SystemSettingResult<std::vector<WindowManagerKeySetting>> X11WindowManagerKeys::settingsBinding(const KeyChordSet& chords)
{
    // Without a window manager no binding stands in the way.
    const auto name = windowManagerName();
    if (!name)
        return std::vector<WindowManagerKeySetting>{};
    const std::string known = lowerCase(*name);
    if (known == "gnome shell" || known == "mutter" || known == "metacity" || known == "mutter (muffin)"
        || known == "muffin")
        return gnome_.settingsBinding(chords);
    if (known == "xfwm4")
        return xfce_.settingsBinding(chords);
    if (known == "kwin")
        return kwin_.settingsBinding(chords);
    if (known == "openbox")
        return openbox_.settingsBinding(chords);
    return SystemSettingError{SystemSettingError::Kind::notAvailable,
                              "The shortcuts of the window manager " + *name + " cannot be changed from Tervalin."};
}

WindowManagerKeys* X11WindowManagerKeys::settingsOf(const std::string& place)
{
    const auto scheme = std::string_view(place).substr(0, place.find(':'));
    if (scheme == GSettingsKeyBindings::scheme)
        return &gnome_;
    if (scheme == XfconfKeyBindings::scheme)
        return &xfce_;
    if (scheme == OpenboxKeyBindings::scheme)
        return &openbox_;
    if (scheme == KWinKeyBindings::scheme)
        return &kwin_;
    return nullptr;
}

SystemSettingResult<std::optional<std::string>> X11WindowManagerKeys::value(const std::string& place)
{
    if (WindowManagerKeys* settings = settingsOf(place))
        return settings->value(place);
    return SystemSettingError{SystemSettingError::Kind::notAvailable, "No window manager keeps the setting " + place + "."};
}

SystemSettingOutcome X11WindowManagerKeys::setValue(const std::string& place, const std::optional<std::string>& value)
{
    if (WindowManagerKeys* settings = settingsOf(place))
        return settings->setValue(place, value);
    return SystemSettingError{SystemSettingError::Kind::notAvailable, "No window manager keeps the setting " + place + "."};
}

} // namespace platform
