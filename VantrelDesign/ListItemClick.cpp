// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/ListItemClick.h"

#include <QMouseEvent>

namespace vantrel::design {

// Pairs a left press with the release that follows it. The item is held as a persistent index, so
// it stays the same item when rows are inserted or moved in between.
void ListItemClick::press(const QMouseEvent& event, const QModelIndex& at)
{
    if (event.button() == Qt::LeftButton)
        pressed_ = at;
}

std::optional<int> ListItemClick::release(const QMouseEvent& event, const QModelIndex& at)
{
    // Two invalid indexes compare equal, so without isValid() a press and release on empty space
    // would count as a click on row -1.
    const bool clicked = event.button() == Qt::LeftButton && pressed_.isValid() && at == pressed_;
    forget();
    return clicked ? std::optional(at.row()) : std::nullopt;
}

} // namespace vantrel::design
