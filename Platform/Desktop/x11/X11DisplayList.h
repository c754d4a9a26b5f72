#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// One monitor as RandR describes it, in root coordinates.
struct X11Monitor {
    std::string name;
    X11WindowRect bounds;
    bool primary = false;

    bool operator==(const X11Monitor&) const = default;
};

// The displays of an X session: its RandR monitors (the whole screen as one
// display where RandR has none), the one at the root's origin first since
// global coordinates start there, else RandR's primary one. A display's
// visible frame is its monitor less the struts that docks and panels
// reserve (_NET_WM_STRUT_PARTIAL, _NET_WM_STRUT), or, where none reserves
// any, less what the work area of the current desktop leaves out. X
// clients draw in device pixels, so points are pixels and every scale is 1.
// A display's id is a hash of its monitor's name, so it stays the same from
// one session to the next. Every member may be called from any thread.
class X11DisplayList final : public DisplayList {
public:
    explicit X11DisplayList(std::shared_ptr<X11ClientList> clients);

    std::vector<DisplayScreen> screens() const override;
    // The display holding the centre of the active window, else the first.
    std::optional<DisplayScreen> mainScreen() const override;

    // The monitors in the order of screens().
    std::vector<X11Monitor> monitors() const;
    static DisplayID displayID(std::string_view monitorName);

private:
    std::vector<DisplayScreen> screensOf(const std::vector<X11Monitor>& monitors) const;

    const std::shared_ptr<X11ClientList> clients_;
    const X11ClientReader reader_;
};

} // namespace platform
