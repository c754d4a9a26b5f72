// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ScreenshotFocusController.h"

#include "Platform/UI/X11ToolkitAtoms.h"
#include "Platform/UI/X11WindowActivation.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace tervalin::app {

class ScreenshotEditorRegistry;

// Our Qt windows and the X desktop's active window for the focus
// controller. Ordinary windows are the framed top-level ones the window
// manager handles; the taskbar strip, panels, overlays, toasts and the
// editor's own windows are never touched. A window ordered out is withdrawn,
// which makes the window manager forget its virtual desktop: the desktop is
// asked for as it goes and handed back with it, so the window comes back on
// the desktop it was on. The desktop's active window is _NET_ACTIVE_WINDOW
// as the toolkit's connection last heard of it, and is activated again the
// way a pager does. The editor opens and closes under the user's key, and
// none of this waits on the X server. Main thread only.
class QtFocusWindows final : public FocusWindows {
public:
    explicit QtFocusWindows(std::shared_ptr<ScreenshotEditorRegistry> editors);
    ~QtFocusWindows() override;
    QtFocusWindows(const QtFocusWindows&) = delete;
    QtFocusWindows& operator=(const QtFocusWindows&) = delete;

    std::vector<OwnWindow> visibleOrdinaryWindows() const override;
    void orderOut(OwnWindow window) override;
    void orderBack(OwnWindow window) override;
    std::optional<DesktopWindow> activeWindow() const override;
    bool isOwn(DesktopWindow window) const override;
    void activate(DesktopWindow window) override;

private:
    struct Known {
        QPointer<QWidget> widget;
        // The question for its desktop, asked just before it was withdrawn;
        // the answer is taken when it comes back.
        std::optional<unsigned> desktopQuery;
    };
    // The desktop the withdrawn window was on, from its question's answer
    // if it is in.
    std::optional<std::uint32_t> desktopAnswer(unsigned query) const;
    xcb_atom_t desktopAtom();

    std::shared_ptr<ScreenshotEditorRegistry> editors_;
    platform::X11WindowActivation activation_;
    // None off X11.
    std::optional<platform::X11ToolkitAtoms> atoms_;
    mutable std::map<OwnWindow, Known> known_;
};

} // namespace tervalin::app
