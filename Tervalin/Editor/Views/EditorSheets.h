// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/ResizeSheetModel.h"
#include "Tervalin/Editor/Views/EditorViewCommands.h"

#include "Platform/Foundation/Subscription.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace tervalin::app {

class ScreenshotEditor;

// "Resize Image": the Width and Height fields with the aspect lock, the
// percentage buttons, Cancel and Apply. Apply is refused, with a note, for
// sizes past the output limits.
class ResizeSheet : public QFrame {
    Q_OBJECT
public:
    ResizeSheet(vantrel::core::Size currentSize, std::function<void(vantrel::core::Size)> onApply,
                std::function<void()> onCancel, QWidget* parent = nullptr);

    const ResizeSheetModel& model() const { return model_; }
    QLineEdit* widthField() const { return width_; }
    QLineEdit* heightField() const { return height_; }
    QCheckBox* keepAspectSwitch() const { return keepAspect_; }
    QPushButton* scaleButton(int percent) const;
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* problemLabel() const { return problem_; }

    void apply();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showModel(const ResizeSheetModel& model);

    ResizeSheetModel model_;
    std::function<void(vantrel::core::Size)> onApply_;
    std::function<void()> onCancel_;
    QLineEdit* width_;
    QLineEdit* height_;
    QCheckBox* keepAspect_;
    std::vector<QPushButton*> scales_;
    QLabel* problem_;
    QPushButton* cancel_;
    QPushButton* apply_;
};

// "Recognized text": the text, read only and selectable as plain text, with
// Copy All, Done and Copy Selection. A copy hands its confirmation to
// `onFinish`. At most 540 × 440; in a smaller window the text area shrinks
// and the buttons stay in view.
class RecognizedTextSheet : public QFrame {
    Q_OBJECT
public:
    RecognizedTextSheet(const QString& text, std::function<void(std::string)> onFinish, std::function<void()> onClose,
                        QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return text_; }
    QPushButton* copyAllButton() const { return copyAll_; }
    QPushButton* copySelectionButton() const { return copySelection_; }
    QPushButton* doneButton() const { return done_; }
    // Puts the whole text, or the highlighted part when there is one and
    // `selectionOnly`, on the clipboard; the UTF-16 units copied.
    std::size_t copy(bool selectionOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* text_;
    QPushButton* copyAll_;
    QPushButton* copySelection_;
    QPushButton* done_;
    std::function<void()> onClose_;
};

// The backdrop's panel in the editor's bottom-trailing corner while there
// is a backdrop: the styles, Padding, Corners and Shadow; collapsed, a
// "Backdrop" chip.
class BackdropPanel : public QFrame {
    Q_OBJECT
public:
    explicit BackdropPanel(ScreenshotEditor& editor, QWidget* parent = nullptr);

    QPushButton* swatch(int index) const { return swatches_.at(static_cast<std::size_t>(index)); }
    int swatchCount() const { return static_cast<int>(swatches_.size()); }
    QSlider* paddingSlider() const { return padding_; }
    QSlider* cornerSlider() const { return corner_; }
    QCheckBox* shadowSwitch() const { return shadow_; }
    QPushButton* collapseButton() const { return collapse_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* chip() const { return chip_; }
    QWidget* expanded() const { return expanded_; }

    void refresh();

private:
    ScreenshotEditor& editor_;
    QWidget* expanded_;
    QPushButton* chip_;
    QPushButton* collapse_;
    QPushButton* remove_;
    std::vector<QPushButton*> swatches_;
    QSlider* padding_;
    QSlider* corner_;
    QCheckBox* shadow_;
};

// Presents the resize sheet, the recognised-text sheet and the backdrop
// panel over the editor's view while its document asks for them; while a
// sheet is shown a shade over the rest of the editor takes the pointer.
class EditorSheets : public QObject {
    Q_OBJECT
public:
    // Keeps its own copy of the operations, so a sheet never outlives them.
    EditorSheets(ScreenshotEditor& editor, EditorImageOperations operations, QWidget* view, QWidget* topBar);
    ~EditorSheets() override;

    ResizeSheet* resizeSheet() const { return resize_; }
    RecognizedTextSheet* textSheet() const { return text_; }
    BackdropPanel* backdropPanel() const { return backdrop_; }

    // Places the sheets after the view changed its size: under the top bar,
    // centred, clear of the window's sides and bottom edge.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    ScreenshotEditor& editor_;
    EditorImageOperations operations_;
    QWidget* view_;
    QPointer<QWidget> topBar_;
    QPointer<ResizeSheet> resize_;
    QPointer<RecognizedTextSheet> text_;
    QPointer<BackdropPanel> backdrop_;
    QPointer<QWidget> scrim_;
    platform::Subscription observation_;
};

} // namespace tervalin::app
