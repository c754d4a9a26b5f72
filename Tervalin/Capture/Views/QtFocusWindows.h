// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ScreenshotFocusController.h"

#include "Platform/UI/X11WindowActivation.h"
#include "Platform/X11/X11Connection.h"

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
// the desktop it was on. The desktop's active window comes from
// _NET_ACTIVE_WINDOW and is activated again the way a pager does.
class QtFocusWindows final : public FocusWindows {
public:
    QtFocusWindows(std::shared_ptr<ScreenshotEditorRegistry> editors,
                   std::shared_ptr<platform::X11Connection> connection);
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
        // the answer is read when it comes back, long after it arrived.
        std::optional<unsigned> desktopQuery;
    };
    // The desktop the withdrawn window was on, from its question.
    std::optional<std::uint32_t> desktopAnswer(unsigned query) const;

    std::shared_ptr<ScreenshotEditorRegistry> editors_;
    std::shared_ptr<platform::X11Connection> connection_;
    platform::X11WindowActivation activation_;
    xcb_atom_t desktopAtom_ = XCB_ATOM_NONE;
    mutable std::map<OwnWindow, Known> known_;
};

} // namespace tervalin::app
