// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/x11/X11WindowManagerKeys.h"

#include "Platform/WindowManagerKeys/x11/X11KeyChordProbe.h"
#include "Platform/WindowManagerKeys/x11/X11OpenboxReads.h"
#include "Platform/WindowManagerKeys/x11/X11WindowManagerName.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <thread>

namespace platform {

namespace {

std::string lowerCase(std::string text)
{
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // may be, hence the unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The probe of a reload waits for the same openbox as the reload.
OpenboxReload openboxReloadOn(const std::shared_ptr<X11Connection>& connection, OpenboxReload::Timing timing)
{
    auto openbox = std::make_shared<X11OpenboxReads>(connection);
    // Without a display there is no probe, while the openbox object takes a null connection and
    // reports that no openbox runs. The probe gets only the display's name, as it opens a
    // connection of its own.
    auto probe = connection ? std::make_shared<X11KeyChordProbe>(connection->displayName(), openbox) : nullptr;
    return OpenboxReload(
        std::move(openbox), std::move(probe), [](Duration pause) { std::this_thread::sleep_for(pause); }, timing);
}

} // namespace

// The order of the members matters: openboxReload_ is built from connection_, and openbox_ moves
// options.files away after kwin_ has copied it. The two callbacks hold `this`, so the object must
// stay where it is while openbox_ may call them.
X11WindowManagerKeys::X11WindowManagerKeys(std::shared_ptr<X11Connection> connection, Options options)
    : connection_(std::move(connection)), openboxReload_(openboxReloadOn(connection_, options.openboxReload)),
      gnome_(std::move(options.gsettings)), xfce_(options.xfconf), kwin_({options.files, options.xfconf.busAddress}),
      openbox_({[this] { return openboxConfigFile(); },
                [this](const OpenboxChange& change) { return openboxReload_.reload(change); },
                std::move(options.files)})
{
}

std::optional<std::string> X11WindowManagerKeys::windowManagerName() const
{
    return connection_ ? x11WindowManagerName(*connection_) : std::nullopt;
}

// Looked up at each call and not kept here, so a configuration file named later is followed. Empty
// without a display or when the root window lacks the property.
std::optional<std::filesystem::path> X11WindowManagerKeys::openboxConfigFile() const
{
    if (!connection_)
        return std::nullopt;
    const auto file = X11Properties(*connection_).text(connection_->root(), "_OB_CONFIG_FILE");
    return file ? std::optional<std::filesystem::path>(*file) : std::nullopt;
}

SystemSettingResult<std::vector<WindowManagerKeySetting>> X11WindowManagerKeys::settingsBinding(const KeyChordSet& chords)
{
    // Without a window manager no binding stands in the way.
    const auto name = windowManagerName();
    if (!name)
        return std::vector<WindowManagerKeySetting>{};
    const std::string known = lowerCase(*name);
    // Whole names are compared, so a name with anything added, a version say, falls through to the
    // error below.
    if (known == "gnome shell" || known == "mutter" || known == "metacity" || known == "mutter (muffin)"
        || known == "muffin")
        return gnome_.settingsBinding(chords);
    if (known == "xfwm4")
        return xfce_.settingsBinding(chords);
    if (known == "kwin")
        return kwin_.settingsBinding(chords);
    if (known == "openbox")
        return openbox_.settingsBinding(chords);
    // An error and not an empty list: empty would say that nothing binds the chords, which is not
    // known here.
    return SystemSettingError{SystemSettingError::Kind::notAvailable,
                              "The shortcuts of the window manager " + *name + " cannot be changed from Tervalin."};
}

// Chosen by the place alone, whatever window manager runs now, so a setting can still be read or
// put back after another one took over.
WindowManagerKeys* X11WindowManagerKeys::settingsOf(const std::string& place)
{
    // A place without a colon is compared whole, since find() then gives npos: "abc:def" yields
    // "abc", and "abc" yields "abc" too.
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
    // setValues gives one outcome for each change, so front() exists here.
    return setValues({{place, value}}).front();
}

std::vector<SystemSettingOutcome> X11WindowManagerKeys::setValues(const std::vector<WindowManagerKeyChange>& changes)
{
    std::vector<SystemSettingOutcome> outcomes;
    // Each change starts out as refused, so outcomes has the length and order of changes, and a
    // place that no window manager claims keeps this error.
    for (const WindowManagerKeyChange& change : changes) {
        outcomes.emplace_back(SystemSettingError{SystemSettingError::Kind::notAvailable,
                                                 "No window manager keeps the setting " + change.place + "."});
    }
    const std::array<WindowManagerKeys*, 4> everyWindowManager{&gnome_, &xfce_, &kwin_, &openbox_};
    // Each window manager gets its changes in one call, in the caller's order among themselves;
    // between window managers the order of the array decides. For places of GNOME, openbox and
    // GNOME, the first pass collects indexes 0 and 2, and made[1] lands in outcomes[2].
    for (WindowManagerKeys* settings : everyWindowManager) {
        std::vector<std::size_t> indexes;
        std::vector<WindowManagerKeyChange> theirs;
        for (std::size_t index = 0; index < changes.size(); ++index) {
            // An unknown place gives null, which equals none of the four, so it is never passed
            // on.
            if (settingsOf(changes[index].place) == settings) {
                indexes.push_back(index);
                theirs.push_back(changes[index]);
            }
        }
        if (theirs.empty())
            continue;
        // Must return one outcome for each change, in the same order, as the loop below indexes it
        // without a check.
        const std::vector<SystemSettingOutcome> made = settings->setValues(theirs);
        for (std::size_t at = 0; at < indexes.size(); ++at)
            outcomes[indexes[at]] = made[at];
    }
    return outcomes;
}

} // namespace platform
