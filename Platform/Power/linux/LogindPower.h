// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Power/Power.h"

#include <optional>
#include <string>

namespace platform {

// The power actions of a Linux session through systemd-logind
// (org.freedesktop.login1 on the system bus) and the desktop's session
// manager (on the session bus):
// - sleep, restart and shut down are logind's Suspend, Reboot and PowerOff,
//   with interactive authorisation, so the desktop may ask the user;
// - lock is logind's LockSession of this session, done only once the
//   session's LockedHint says so: the screen locker sets it when the screen
//   is locked, so a lock that no locker carries out is a failure;
// - sign out asks the session manager to log out without its confirmation
//   dialog, the way that lets applications save their work or object
//   (GNOME's and MATE's Logout(1), Xfce, KDE, LXQt). The session is never
//   terminated or killed from here.
class LogindPower final : public Power {
public:
    struct Options {
        // D-Bus addresses; empty: the machine's system bus and the user's
        // session bus.
        std::string systemBusAddress{};
        std::string sessionBusAddress{};
        // logind's id of this session; none: $XDG_SESSION_ID, else the
        // session logind picks for this process ("auto").
        std::optional<std::string> sessionID{};
        // How long a lock may take to be confirmed.
        Duration lockConfirmation = seconds(3);
        // How long the user may take to authorise an action.
        Duration authorisationLimit = seconds(120);
    };

    explicit LogindPower(Options options);

    PowerResult perform(PowerAction action) override;

private:
    PowerResult callManager(const char* method);
    PowerResult lock();

    const Options options_;
};

} // namespace platform
