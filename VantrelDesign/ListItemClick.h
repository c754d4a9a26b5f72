// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPersistentModelIndex>

#include <optional>

class QMouseEvent;

namespace vantrel::design {

// A left click on one item of a list: pressed and released on the same
// item. Moving off it before the release clicks nothing.
class ListItemClick {
public:
    // Remembers the item under a left press.
    void press(const QMouseEvent& event, const QModelIndex& at);
    // The row the release completes a click on, if any; the press is
    // forgotten either way.
    std::optional<int> release(const QMouseEvent& event, const QModelIndex& at);

    const QPersistentModelIndex& pressed() const { return pressed_; }
    void forget() { pressed_ = QPersistentModelIndex(); }

private:
    QPersistentModelIndex pressed_;
};

} // namespace vantrel::design
