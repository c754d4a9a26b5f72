// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/ScreenshotPanels.h"

#include <QPointer>

class QFileDialog;

namespace tervalin::app {

// Qt's own file dialogs (not the desktop portal's), brought forward and
// focused when they open.
class QtScreenshotPanels final : public ScreenshotPanels {
public:
    ~QtScreenshotPanels() override;

    void runSavePanel(SaveRequest request, SaveCompletion completion) override;
    std::optional<std::filesystem::path> chooseFolder(const std::optional<std::filesystem::path>& startFolder) override;

private:
    QPointer<QFileDialog> saveDialog_;
};

} // namespace tervalin::app
