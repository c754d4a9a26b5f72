// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace tervalin::app {

class TaskbarWindowList;

// Rearranging the strip by dragging an item along it: which item is
// dragged, how far it follows the pointer, where it would land, how far
// the items between stand aside, and the order handed to the model on the
// drop. One per strip view; the strips of other displays are not affected
// until the drop reorders the model they all read. Main queue only.
class TaskbarItemDrag {
public:
    // The distance between neighbouring item places: the 46 x 42 pt tile
    // plus the row's 6 pt spacing, along a bottom strip or down a side one.
    static constexpr double bottomPitch = 52;
    static constexpr double sidePitch = 48;
    static constexpr double pitch(bool vertical) { return vertical ? sidePitch : bottomPitch; }

    // One change of an item's drag gesture: its order key, the pointer's
    // travel since the press (dx, dy) and the item's index in the list of
    // `itemCount` items. The first change begins the drag unless it goes
    // more across the strip than along it; a change of another item than
    // the dragged one is ignored. True when the insertion index changed, so
    // that the items between move aside.
    bool update(const std::string& key, double dx, double dy, int index, bool vertical, int itemCount);

    // How far the item at `index` (not the dragged one) stands aside, along
    // the strip.
    double offset(int index, bool vertical) const;
    // How far the dragged item follows the pointer, along the strip.
    double translation() const { return translation_; }
    bool isDragged(const std::string& key) const { return draggingKey_ && *draggingKey_ == key; }
    bool isDragging() const { return draggingKey_.has_value(); }
    const std::optional<std::string>& draggingKey() const { return draggingKey_; }
    std::optional<int> originIndex() const { return originIndex_; }
    std::optional<int> insertionIndex() const { return insertionIndex_; }

    // The end of an item's drag gesture: when it is the dragged item and it
    // landed on another place of the items `list` has now, the model takes
    // the new order and saves it; in every case the drag ends.
    void finish(const std::string& key, TaskbarWindowList& list);
    // Ends any drag without saving (the strip changed its edge).
    void reset();

private:
    std::optional<std::string> draggingKey_;
    double translation_ = 0;
    std::optional<int> originIndex_;
    std::optional<int> insertionIndex_;
};

} // namespace tervalin::app
