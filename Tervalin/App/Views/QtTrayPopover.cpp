// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/QtTrayPopover.h"

#include "Tervalin/Taskbar/Tray/Views/TrayMenuView.h"

#include "Platform/UI/Popover.h"

#include <QCursor>

#include <cmath>

namespace tervalin::app {

// Puts the tray's flyout in a popover that lives as long as this object, while the flyout itself
// is made afresh by each show(). Showing sets the content, then the size, then the place. The size
// can be changed afterwards without building the flyout again, and closing only hides the window.
QtTrayPopover::QtTrayPopover(std::function<TrayEnvironment()> environment)
    : environment_(std::move(environment)), popover_(std::make_unique<platform::Popover>())
{
    popover_->setWindowTitle(QStringLiteral("Tervalin Tray"));
}

QtTrayPopover::~QtTrayPopover() = default;

bool QtTrayPopover::isShown() const { return popover_->isShown(); }

bool QtTrayPopover::wasDismissedWithin(std::chrono::milliseconds interval) const
{
    return popover_->wasDismissedWithin(interval);
}

void QtTrayPopover::show(std::optional<platform::ScreenRect> anchor, double width, double height,
                         TrayFlyoutActions actions)
{
    popover_->setContentWidget(new TrayMenuView(environment_(), std::move(actions), width));
    // Sized before it is placed, so that the position is worked out for the size it will have.
    setContentSize(width, height);
    const QRect at = anchor ? QRect(static_cast<int>(anchor->x), static_cast<int>(anchor->y),
                                    static_cast<int>(anchor->width), static_cast<int>(anchor->height))
                            : QRect(QCursor::pos(), QSize(1, 1));
    popover_->showRelativeTo(at);
}

double QtTrayPopover::contentHeight() const { return popover_->height(); }

void QtTrayPopover::setContentSize(double width, double height)
{
    // Rounded to the nearest whole number, not cut off: a height of 320.6 gives 321, where a plain
    // cast would give 320.
    popover_->resize(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

void QtTrayPopover::close() { popover_->hide(); }

} // namespace tervalin::app
