// SPDX-License-Identifier: GPL-3.0-or-later
// The applications that keep their Control key by default: terminal
// emulators, code editors, virtual-machine consoles and remote desktops,
// each named as the frontmost application is known on every desktop we run
// on. On Linux that is the desktop-entry id when an entry matches the
// window, else its WM_CLASS class, so both are listed where they differ.
#include "VantrelCore/Config/KeyboardConfig.h"

#include <initializer_list>

namespace vantrel::core {

namespace {

// The other desktop's bundle identifiers, first and in their own order.
constexpr std::initializer_list<const char*> bundleIdentifiers{
    "com.apple.Terminal",     "com.googlecode.iterm2",         "dev.warp.Warp-Stable", "com.microsoft.VSCode",
    "com.apple.dt.Xcode",     "com.jetbrains.intellij",        "com.jetbrains.AppCode", "com.jetbrains.CLion",
    "com.jetbrains.PyCharm",  "com.jetbrains.WebStorm",        "com.parallels.desktop.console",
    "com.vmware.fusion",      "org.virtualbox.app.VirtualBox",
};

constexpr std::initializer_list<const char*> terminalEmulators{
    "xterm", "debian-xterm", "XTerm",                          // xterm
    "uxterm", "debian-uxterm", "UXTerm",                       // UXTerm
    "org.gnome.Terminal", "gnome-terminal", "Gnome-terminal",  // GNOME Terminal
    "org.gnome.Console", "kgx", "Kgx",                         // Console
    "org.kde.konsole", "konsole",                              // Konsole
    "xfce4-terminal", "org.xfce.terminal", "Xfce4-terminal",   // Xfce Terminal
    "lxterminal", "Lxterminal",                                // LXTerminal
    "mate-terminal", "Mate-terminal",                          // MATE Terminal
    "com.gexperts.Tilix", "Tilix",                             // Tilix
    "terminator", "Terminator",                                // Terminator
    "kitty",                                                   // kitty
    "Alacritty", "alacritty",                                  // Alacritty
    "org.wezfurlong.wezterm",                                  // WezTerm
    "foot", "footclient",                                      // foot
    "rxvt-unicode", "urxvt", "URxvt",                          // urxvt
    "st", "st-256color",                                       // st
    "guake", "Guake",                                          // Guake
    "tilda", "Tilda",                                          // Tilda
    "org.kde.yakuake", "yakuake",                              // Yakuake
};

constexpr std::initializer_list<const char*> codeEditors{
    "code", "Code", "com.visualstudio.code",                                       // Visual Studio Code
    "codium", "VSCodium",                                                          // VSCodium
    "jetbrains-idea", "jetbrains-idea-ce", "com.jetbrains.IntelliJ-IDEA-Community", // IntelliJ IDEA
    "jetbrains-clion",                                                              // CLion
    "jetbrains-pycharm", "jetbrains-pycharm-ce", "com.jetbrains.PyCharm-Community", // PyCharm
    "jetbrains-webstorm",                                                           // WebStorm
};

constexpr std::initializer_list<const char*> virtualMachines{
    "virtualbox", "VirtualBox", "VirtualBox Machine", "VirtualBox Manager", // VirtualBox
    "vmware-workstation", "vmware-player", "Vmware", "Vmplayer",            // VMware
    "virt-manager", "org.virt-manager.virt-manager", "Virt-manager",        // Virtual Machine Manager
    "remote-viewer", "org.virt-manager.virt-viewer", "Remote-viewer", "Virt-viewer", // virt-viewer
    "org.gnome.Boxes", "gnome-boxes",                                       // GNOME Boxes
};

constexpr std::initializer_list<const char*> remoteDesktops{
    "org.remmina.Remmina", "remmina", "Remmina",   // Remmina
    "org.gnome.Connections",                       // GNOME Connections
    "org.kde.krdc", "krdc",                        // KRDC
    "org.gnome.Vinagre", "vinagre", "Vinagre",     // Vinagre
    "xfreerdp", "rdesktop",                        // FreeRDP, rdesktop
    "vncviewer", "Vncviewer",                      // TigerVNC
    "x2goclient",                                  // X2Go
};

} // namespace

std::vector<std::string> KeyboardConfig::builtInDefaultExclusions()
{
    std::vector<std::string> ids;
    for (const auto& group : {bundleIdentifiers, terminalEmulators, codeEditors, virtualMachines, remoteDesktops})
        ids.insert(ids.end(), group.begin(), group.end());
    return ids;
}

} // namespace vantrel::core
