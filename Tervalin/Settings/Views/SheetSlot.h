// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <utility>

class QWidget;

namespace tervalin::settings {

// Hides and deletes `sheet` once the event being handled is over: a window
// hidden inside its own mouse release leaves the release to whatever lies
// beneath, which would be clicked too.
void closeSheetLater(QWidget& sheet);

// A panel's one open sheet: opening while one shows does nothing, closing
// lets the click that closed it finish first, and an open sheet goes with
// the panel.
template <typename Sheet>
class SheetSlot {
public:
    SheetSlot() = default;
    SheetSlot(const SheetSlot&) = delete;
    SheetSlot& operator=(const SheetSlot&) = delete;
    ~SheetSlot() { delete sheet_; }

    Sheet* get() const { return sheet_; }

    // Makes the sheet with `make` and shows it, unless one is open.
    template <typename Make>
    void open(Make make)
    {
        if (sheet_)
            return;
        sheet_ = make();
        sheet_->show();
    }

    void close()
    {
        if (auto* sheet = std::exchange(sheet_, nullptr))
            closeSheetLater(*sheet);
    }

private:
    Sheet* sheet_ = nullptr;
};

} // namespace tervalin::settings
