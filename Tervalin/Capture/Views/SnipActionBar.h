// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipServices.h"

#include <QWidget>

namespace tervalin::app {

// The small bar beside a finished capture: Edit, Copy, Save, Pin, then
// Cancel in red, each a symbol over its title, on a capsule with a soft
// shadow. Each button carries out its action once.
class SnipActionBar final : public QWidget {
public:
    // Room around the capsule for its shadow, inside the widget.
    static constexpr int shadowMargin = 12;

    explicit SnipActionBar(SnipActions actions, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tervalin::app
