// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/SystemSettings/linux/GSettingsBindings.h"

#include <array>

namespace platform {

namespace {

constexpr std::array darkAppearance{
    GSettingsBinding{"org.gnome.desktop.interface", "color-scheme", GSettingsMapping::darkColorScheme},
};

// The file managers' own keys come before the toolkit's file chooser key,
// which Nautilus 43 and later follow and which is installed with GTK 4
// whatever file manager runs.
constexpr std::array hiddenFiles{
    GSettingsBinding{"org.nemo.preferences", "show-hidden-files", GSettingsMapping::boolean},
    GSettingsBinding{"org.mate.caja.preferences", "show-hidden-files", GSettingsMapping::boolean},
    GSettingsBinding{"org.gnome.nautilus.preferences", "show-hidden-files", GSettingsMapping::boolean},
    GSettingsBinding{"org.gtk.gtk4.Settings.FileChooser", "show-hidden", GSettingsMapping::boolean},
};

// GNOME's dock (Dash to Dock, also as Ubuntu's dock). A fixed dock never
// hides; "show-delay" is how long the pointer rests at the edge before a
// hidden dock slides in.
constexpr std::array dockAutohides{
    GSettingsBinding{"org.gnome.shell.extensions.dash-to-dock", "dock-fixed", GSettingsMapping::invertedBoolean},
};
constexpr std::array dockRevealDelay{
    GSettingsBinding{"org.gnome.shell.extensions.dash-to-dock", "show-delay", GSettingsMapping::seconds},
};

constexpr std::array desktopIconsHidden{
    GSettingsBinding{"org.gnome.desktop.background", "show-desktop-icons", GSettingsMapping::invertedBoolean},
    GSettingsBinding{"org.mate.background", "show-desktop-icons", GSettingsMapping::invertedBoolean},
    GSettingsBinding{"org.nemo.desktop", "show-desktop-icons", GSettingsMapping::invertedBoolean},
};

} // namespace

std::span<const GSettingsBinding> gsettingsBindingsFor(SystemSetting setting)
{
    switch (setting) {
    case SystemSetting::darkAppearance:
        return darkAppearance;
    case SystemSetting::fileManagerShowsHiddenFiles:
        return hiddenFiles;
    case SystemSetting::dockAutohides:
        return dockAutohides;
    case SystemSetting::dockRevealDelay:
        return dockRevealDelay;
    case SystemSetting::desktopIconsHidden:
        return desktopIconsHidden;
    // Linux file managers show every extension and have no switch for it;
    // the desktop is drawn by whatever draws it, with no setting to ask.
    case SystemSetting::fileManagerShowsAllExtensions:
    case SystemSetting::desktopDrawn:
        return {};
    }
    return {};
}

} // namespace platform
