// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/QtCaptureConfigWindows.h"

#include "Tervalin/Capture/Views/CaptureConfigView.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Opens the capture settings in a top-level panel and ties the panel's life to the object handed
// to the caller. That object builds the panel, puts the settings view inside it and gives the view
// a folder chooser, which runs a modal dialog and returns nothing when it is dismissed. Closing
// the panel reports a cancel, while destroying the owning object silences the panel first and
// deletes it later.
std::optional<std::filesystem::path> chooseFolder(QWidget* parent, const std::filesystem::path& start)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setDirectory(QString::fromStdString(start.string()));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdString());
}

// The top-level window; closing it by its title bar is Cancel.
class ConfigPanel final : public QWidget {
public:
    explicit ConfigPanel(std::function<void()> closed) : closed_(std::move(closed))
    {
        setWindowTitle(QString::fromUtf8(QtCaptureConfigWindows::windowTitle));
        // Closing only hides the panel; its owner still holds the pointer and deletes it.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    // The controller releases the window: no Cancel then.
    void forget() { forgotten_ = true; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->accept();
        if (forgotten_ || !closed_)
            return;
        // Set before the call, so a further close during or after the callback does not report a
        // second cancel.
        forgotten_ = true;
        closed_();
    }

private:
    std::function<void()> closed_;
    bool forgotten_ = false;
};

class QtCaptureConfigWindow final : public CaptureConfigWindow {
public:
    QtCaptureConfigWindow(CaptureConfig config, CaptureConfigCallbacks callbacks)
    {
        // The cancel callback is copied here, before the whole set is moved into the view below.
        panel_ = new ConfigPanel(callbacks.cancel);
        auto* layout = new QVBoxLayout(panel_);
        layout->setContentsMargins(0, 0, 0, 0);
        // The window follows the layout's size hint and cannot be resized by the user.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        view_ = new CaptureConfigView(std::move(config), std::move(callbacks),
                                      [panel = panel_](const std::filesystem::path& start) {
                                          return chooseFolder(panel, start);
                                      },
                                      panel_);
        layout->addWidget(view_);
        panel_->adjustSize();
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        // No screen may contain the pointer's position; the primary one then stands in.
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            panel_->move(screen->availableGeometry().center() - panel_->rect().center());
        show();
    }
    // The release may come from inside one of the window's own buttons:
    // the window goes once that click is over.
    ~QtCaptureConfigWindow() override
    {
        // Silenced first, so a close that reaches the panel before its deletion does not call
        // back. The view goes with the panel, as its child.
        panel_->forget();
        panel_->hide();
        panel_->deleteLater();
    }

    void bringToFront(CaptureMode mode) override
    {
        // The mode is set before the window is raised, so it comes up already switched.
        view_->setMode(mode);
        show();
    }
    void hide() override { panel_->hide(); }
    void show() override
    {
        panel_->show();
        panel_->raise();
        panel_->activateWindow();
    }

private:
    // Ours alone: only this object deletes it.
    ConfigPanel* panel_ = nullptr;
    CaptureConfigView* view_ = nullptr;
};

} // namespace

// The constructor shows the window, so it is already on screen when this returns; releasing the
// result takes it down.
std::unique_ptr<CaptureConfigWindow> QtCaptureConfigWindows::open(CaptureConfig config, CaptureConfigCallbacks callbacks)
{
    return std::make_unique<QtCaptureConfigWindow>(std::move(config), std::move(callbacks));
}

} // namespace tervalin::app
