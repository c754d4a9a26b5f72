// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/InputSettings/PointerDeviceChips.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QGridLayout;

namespace tervalin::input_settings {

// One chip of the device grid: the icon on its tinted square, the title
// over the subtitle, and a check mark while selected.
class PointerDeviceChipButton : public QAbstractButton {
    Q_OBJECT

public:
    PointerDeviceChipButton(PointerDeviceChip chip, bool selected, QWidget* parent = nullptr);

    const PointerDeviceChip& chip() const { return chip_; }
    bool isSelectedChip() const { return selected_; }
    QSize sizeHint() const override { return {180, 42}; }
    QSize minimumSizeHint() const override { return {10, 42}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PointerDeviceChip chip_;
    bool selected_;
};

// The "Device" section's body: the chips two to a row and the "Refresh
// devices" button under them.
class PointerDeviceChooserView : public QWidget {
    Q_OBJECT

public:
    PointerDeviceChooserView(std::function<void(const PointerSelection&)> choose, std::function<void()> refresh,
                             QWidget* parent = nullptr);

    // Rebuilds the grid only when the chips or the selection changed.
    void show(const std::vector<PointerDeviceChip>& chips, const PointerSelection& selection);
    std::vector<PointerDeviceChipButton*> chipButtons() const;

private:
    std::function<void(const PointerSelection&)> choose_;
    QGridLayout* grid_;
    std::vector<PointerDeviceChip> shownChips_;
    std::optional<PointerSelection> shownSelection_;
};

} // namespace tervalin::input_settings
