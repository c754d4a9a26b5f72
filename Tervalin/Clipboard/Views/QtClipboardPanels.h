// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardPanels.h"
#include "Tervalin/Clipboard/Views/ClipboardHistoryView.h"

#include <QPointer>

#include <memory>

namespace platform {
class DisplayList;
class PopupActivationGuard;
} // namespace platform

namespace tervalin::app {

class ClipboardImagePickerView;

// The clipboard history's windows in Qt. The history panel is a popup: on
// X11 it grabs the keyboard and the pointer while open, so typing reaches
// its search field while the user's application keeps the focus, and a
// press outside closes it. Its close leaves the keyboard focus where the
// server has it. However it closes, the controller hears of it.
// The image picker is a small frameless window in the middle of the screen.
class QtClipboardPanels final : public ClipboardPanels {
public:
    // `displays` gives the visible frames the panel stays inside; none: the
    // screens as Qt knows them.
    QtClipboardPanels(ClipboardHistoryView::Environment environment, const platform::DisplayList* displays);
    ~QtClipboardPanels() override;

    void openHistoryPanel(HistoryCallbacks callbacks) override;
    void closeHistoryPanel() override;
    void openImagePicker(PickerCallbacks callbacks) override;
    void closeImagePicker() override;

    // The open windows, for tests; null when closed.
    QWidget* historyPanel() const { return history_; }
    ClipboardHistoryView* historyView() const { return historyView_; }
    QWidget* imagePicker() const { return picker_; }

private:
    ClipboardHistoryView::Environment env_;
    const platform::DisplayList* displays_;
    QPointer<QWidget> history_;
    QPointer<ClipboardHistoryView> historyView_;
    QPointer<QWidget> picker_;
    std::unique_ptr<platform::PopupActivationGuard> activationGuard_;
};

} // namespace tervalin::app
