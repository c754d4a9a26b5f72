#pragma once

#include "Tervalin/Capture/ScreenshotFocusController.h"

#include "Platform/UI/X11WindowActivation.h"
#include "Platform/X11/X11Connection.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

namespace tervalin::app {

class ScreenshotEditorRegistry;

// Our Qt windows and the X desktop's active window for the focus
// controller. Ordinary windows are the framed top-level ones the window
// manager handles; the taskbar strip, panels, overlays, toasts and the
// editor's own windows are never touched. The desktop's active window comes
// from _NET_ACTIVE_WINDOW and is activated again the way a pager does.
class QtFocusWindows final : public FocusWindows {
public:
    QtFocusWindows(std::shared_ptr<ScreenshotEditorRegistry> editors,
                   std::shared_ptr<platform::X11Connection> connection);

    std::vector<OwnWindow> visibleOrdinaryWindows() const override;
    void orderOut(OwnWindow window) override;
    void orderBack(OwnWindow window) override;
    std::optional<DesktopWindow> activeWindow() const override;
    bool isOwn(DesktopWindow window) const override;
    void activate(DesktopWindow window) override;

private:
    std::shared_ptr<ScreenshotEditorRegistry> editors_;
    std::shared_ptr<platform::X11Connection> connection_;
    platform::X11WindowActivation activation_;
    mutable std::map<OwnWindow, QPointer<QWidget>> known_;
};

} // namespace tervalin::app
