# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages, built by CPack from the installation (scripts/package,
# in the "package" preset's build folder): tervalin itself, and the file
# managers' modules as tervalin-nautilus and tervalin-nemo. The modules are
# packages of their own because each one links its file manager's extension
# library: inside tervalin they would make every user install both file
# managers' libraries, and a user of neither gets no module at all.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tervalin")
set(CPACK_PACKAGE_VENDOR "Caldremon")
set(CPACK_PACKAGE_CONTACT "Tervalin developers <developers@tervalin.app>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_COMPONENTS_ALL tervalin nautilus nemo)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tervalin.app")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries the programs link, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Descriptions: the synopsis, then the lines of the long description, which
# CPack indents.

# tervalin: the programs, and what they load or read at run time without
# linking it.
set(CPACK_DEBIAN_TERVALIN_PACKAGE_NAME "tervalin")
set(CPACK_DEBIAN_TERVALIN_PACKAGE_SECTION "x11")
set(CPACK_DEBIAN_TERVALIN_DESCRIPTION
  "Windows-style taskbar, launcher and window switcher for X11 desktops
Tervalin gives an X11 desktop a second set of conventions on top of its
own: a taskbar strip with window buttons, groups, pins, previews and a
clock; a start launcher with application and file search; an Alt-Tab
window switcher; window snapping by keyboard, Snap Layouts and Snap Assist;
Control-key editing shortcuts with rules for each application; pointer and
scroll settings for each device; a tray flyout; a clipboard history;
screenshot, recording and annotation tools; and a task manager. One
switch, Windows mode, turns them on or off as a whole.")
# Recording (GStreamer's X11 capture, H.264, AAC, PulseAudio sources and the
# MP4 muxer), the SVG icons, and the English data of the text recognition.
set(CPACK_DEBIAN_TERVALIN_PACKAGE_DEPENDS
    "libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-pulseaudio, tesseract-ocr-eng")
# Feedback sounds, the icon theme, other programs' menus (AT-SPI), TIFF
# images on the clipboard, the editor's emoji stickers.
set(CPACK_DEBIAN_TERVALIN_PACKAGE_RECOMMENDS
    "libcanberra-pulse, sound-theme-freedesktop, adwaita-icon-theme, at-spi2-core, qt6-image-formats-plugins, fonts-noto-color-emoji")
# The Secret Service for the clipboard history's key, a phone to send
# clipboard items and screenshots to, and the file managers' menus.
set(CPACK_DEBIAN_TERVALIN_PACKAGE_SUGGESTS "gnome-keyring, kdeconnect, tervalin-nautilus, tervalin-nemo")

foreach(manager IN ITEMS nautilus nemo)
  string(TOUPPER "${manager}" component)
  string(SUBSTRING "${manager}" 0 1 first)
  string(TOUPPER "${first}" first)
  string(SUBSTRING "${manager}" 1 -1 rest)
  set(CPACK_DEBIAN_${component}_PACKAGE_NAME "tervalin-${manager}")
  set(CPACK_DEBIAN_${component}_PACKAGE_SECTION "x11")
  set(CPACK_DEBIAN_${component}_PACKAGE_DEPENDS "tervalin (= ${PROJECT_VERSION}), ${manager}")
  set(CPACK_DEBIAN_${component}_DESCRIPTION
    "Tervalin's items in the context menu of ${first}${rest}
Puts Tervalin's file actions into the context menu of the ${first}${rest}
file manager: cut items and move them into another folder, create a text
file or a folder, and open a path copied to the clipboard.")
endforeach()

include(CPack)
