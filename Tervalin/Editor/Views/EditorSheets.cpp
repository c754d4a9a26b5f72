// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorSheets.h"

#include "Platform/UI/QtText.h"
#include "Tervalin/Editor/BackdropStyles.h"
#include "Tervalin/Editor/EditorImageInsertion.h"
#include "Tervalin/Editor/EditorTextRecognition.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/BackdropPainter.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/EditorViewCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace tervalin::app {

namespace {

// Shows the resize sheet, the recognized text and the backdrop panel over a view, as the
// document's state asks. EditorSheets observes the document: a change runs sync(), which makes or
// drops these widgets, and then place(), which sets their geometry and stacking. A sheet does not
// close itself; its callbacks clear a flag in the document, and the sync() that follows removes
// it. The panel's sliders and box write to the document, and refresh() sets them back from it with
// their signals blocked, so the two never chase each other. Slider positions are whole steps from
// 0 to 1000, scaled to each setting's maximum.
constexpr int sliderSteps = 1000;
constexpr int panelMargin = 16;
// A sheet keeps this far from the window's sides and bottom edge.
constexpr int sheetMargin = 10;

QLabel* secondary(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // palette() gives the label's palette to read, so the changed copy has to be set again. The
    // colour is taken once, when the label is made.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

// A swatch: the style painted in a rounded face, outlined white when it is
// the current style.
class BackdropSwatch : public QPushButton {
public:
    BackdropSwatch(BackdropStyle style, QWidget* parent) : QPushButton(parent), style_(style)
    {
        setToolTip(platform::toQString(displayName(style)));
        setFixedHeight(24);
        // An explicit minimum replaces the button's own size hint in the grid, so that five
        // swatches can share a row of the narrow panel.
        setMinimumWidth(10);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }

    void setCurrent(bool current)
    {
        // refresh() calls this on every swatch after each document change, so only a swatch whose
        // mark really changes is repainted.
        if (current_ != current) {
            current_ = current;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath face;
        // One pixel in from the edge, because half of the 2 wide outline falls outside the path
        // and would otherwise be cut off.
        face.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
        painter.save();
        painter.setClipPath(face);
        paintBackdrop(painter, style_, QRectF(rect()));
        // Drops the clip before the outline is drawn, or its outer half would be clipped away.
        painter.restore();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(current_ ? QPen(Qt::white, 2) : QPen(QColor(255, 255, 255, 46), 0.5));
        painter.drawPath(face);
    }

private:
    BackdropStyle style_;
    bool current_ = false;
};

// The shade over the editor while a sheet is shown: it takes the pointer,
// so the sheet is the one thing to answer.
class SheetScrim : public QWidget {
public:
    explicit SheetScrim(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 40)); }
    // QWidget's own handlers ignore these events, and Qt then offers them to the parent, the
    // editor's view. Accepting them ends them at the shade.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void wheelEvent(QWheelEvent* event) override { event->accept(); }
};

QPushButton* roundButton(std::string_view symbol, const QString& help, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setFixedSize(20, 20);
    button->setToolTip(help);
    button->setIcon(symbolIcon(symbol, parent));
    button->setIconSize(QSize(11, 11));
    // A radius of half the 20 pixel side makes the button a circle.
    button->setStyleSheet(QStringLiteral("QPushButton { border-radius: 10px; background: rgba(255,255,255,20); }"));
    return button;
}

} // namespace

// The typed texts live in model_, and the fields only mirror it: each edit goes to the model
// first, and showModel() then writes back what it made of both sides, with any problem. Both
// callbacks may be empty.
ResizeSheet::ResizeSheet(vantrel::core::Size currentSize, std::function<void(vantrel::core::Size)> onApply,
                         std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent), model_(currentSize), onApply_(std::move(onApply)), onCancel_(std::move(onCancel)),
      width_(new QLineEdit(this)), height_(new QLineEdit(this)),
      keepAspect_(new QCheckBox(QStringLiteral("Keep aspect ratio"), this)), problem_(new QLabel(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)), apply_(new QPushButton(QStringLiteral("Apply"), this))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setFixedWidth(340);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(22, 22, 22, 22);
    stack->setSpacing(16);
    auto* title = new QLabel(QStringLiteral("Resize Image"), this);
    title->setFont(editorControlFont(title->font(), 13, QFont::DemiBold));
    stack->addWidget(title);
    auto* original = secondary(QStringLiteral("Original: %1 × %2 px")
                                   .arg(platform::toQString(roundedText(currentSize.width)),
                                        platform::toQString(roundedText(currentSize.height))),
                               this);
    original->setFont(editorControlFont(original->font(), 10));
    stack->addWidget(original);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    width_->setFixedWidth(90);
    height_->setFixedWidth(90);
    grid->addWidget(new QLabel(QStringLiteral("Width"), this), 0, 0);
    grid->addWidget(width_, 0, 1);
    grid->addWidget(secondary(QStringLiteral("px"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Height"), this), 1, 0);
    grid->addWidget(height_, 1, 1);
    grid->addWidget(secondary(QStringLiteral("px"), this), 1, 2);
    grid->setColumnStretch(3, 1);
    stack->addLayout(grid);
    // Set before the box is connected below, so the model is not told: its own starting value has
    // to agree with a checked box.
    keepAspect_->setChecked(true);
    stack->addWidget(keepAspect_);
    auto* percentages = new QHBoxLayout;
    percentages->setSpacing(8);
    for (const int percent : {25, 50, 75, 100}) {
        auto* button = new QPushButton(QStringLiteral("%1%").arg(percent), this);
        connect(button, &QPushButton::clicked, this, [this, percent] {
            // The scale is a fraction, so the 50% button passes 0.5.
            model_.applyScale(percent / 100.0);
            showModel(model_);
        });
        // Kept in rising order, which scaleButton() counts on.
        scales_.push_back(button);
        percentages->addWidget(button);
    }
    percentages->addStretch(1);
    stack->addLayout(percentages);
    problem_->setWordWrap(true);
    stack->addWidget(problem_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    stack->addWidget(divider);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    apply_->setDefault(true);
    stack->addLayout(buttons);

    // Only the user's typing runs a field's handler: the other field's text
    // set here never feeds back.
    connect(width_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.typeWidth(text.toStdString());
        showModel(model_);
    });
    connect(height_, &QLineEdit::textEdited, this, [this](const QString& text) {
        model_.typeHeight(text.toStdString());
        showModel(model_);
    });
    connect(keepAspect_, &QCheckBox::toggled, this, [this](bool on) { model_.setKeepAspect(on); });
    // A default button answers Enter by itself only inside a QDialog. This sheet is a QFrame, so
    // the fields call apply() directly.
    connect(width_, &QLineEdit::returnPressed, this, &ResizeSheet::apply);
    connect(height_, &QLineEdit::returnPressed, this, &ResizeSheet::apply);
    connect(apply_, &QPushButton::clicked, this, &ResizeSheet::apply);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    // Fills the fields with the current size and sets the problem line and the Apply button before
    // the sheet is first seen.
    showModel(model_);
    adjustSize();
}

QPushButton* ResizeSheet::scaleButton(int percent) const
{
    // Whole division: 75 gives index 2, the third button, while 30 gives 0, the 25% button. 0 and
    // 125 give −1 and 4, outside the list, and return null.
    const int index = percent / 25 - 1;
    return index >= 0 && index < static_cast<int>(scales_.size()) ? scales_[static_cast<std::size_t>(index)] : nullptr;
}

void ResizeSheet::showModel(const ResizeSheetModel& model)
{
    const QString width = platform::toQString(model.widthText());
    const QString height = platform::toQString(model.heightText());
    // setText() moves the cursor to the end and clears the undo history. Skipping an equal text
    // lets the user type in the middle of a number without the cursor jumping.
    if (width_->text() != width)
        width_->setText(width);
    if (height_->text() != height)
        height_->setText(height);
    const auto problem = model.problem();
    problem_->setText(problem ? platform::toQString(*problem) : QString());
    problem_->setVisible(problem.has_value());
    // This stops the button only; Enter in a field still reaches apply(), which checks for itself.
    apply_->setEnabled(!problem);
}

void ResizeSheet::apply()
{
    const auto size = model_.requestedSize();
    // Nothing happens without a usable size, and the sheet stays open for the user to correct it.
    if (!size)
        return;
    if (onApply_)
        onApply_(*size);
}

// Qt passes a key on to the parent when the focused field ignores it, which is how it arrives
// here.
void ResizeSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && onCancel_)
        onCancel_();
    // The sheet stands over the editor until it closes: a key its fields
    // leave unused ends here, never in the editor behind (Delete, Control+Z
    // and Control+V would edit the picture).
    event->accept();
}

// onFinish is copied into the handlers of the two copy buttons, while onClose is kept as a member
// because both Done and Escape need it.
RecognizedTextSheet::RecognizedTextSheet(const QString& text, std::function<void(std::string)> onFinish,
                                         std::function<void()> onClose, QWidget* parent)
    : QFrame(parent), text_(new QPlainTextEdit(this)), copyAll_(new QPushButton(QStringLiteral("Copy All"), this)),
      copySelection_(new QPushButton(QStringLiteral("Copy Selection"), this)),
      done_(new QPushButton(QStringLiteral("Done"), this)), onClose_(std::move(onClose))
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // At most this large; in a smaller window it takes what there is, and
    // the text gives up the height and width the rest cannot.
    setMaximumSize(540, 440);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    header->setSpacing(8);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(symbolIcon("doc.text.viewfinder", this).pixmap(16, 16));
    header->addWidget(symbol);
    auto* title = new QLabel(QStringLiteral("Recognized text"), this);
    title->setFont(editorControlFont(title->font(), 13, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    auto* hint = secondary(QStringLiteral("Drag to highlight a portion, then Copy Selection"), this);
    hint->setFont(editorControlFont(hint->font(), 11));
    header->addWidget(hint);
    stack->addLayout(header);
    const auto divider = [this] {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        return line;
    };
    stack->addWidget(divider());
    // Plain text only: nothing read is taken as markup.
    text_->setReadOnly(true);
    text_->setPlainText(text);
    text_->setFont(editorControlFont(text_->font(), 13));
    text_->setFrameShape(QFrame::NoFrame);
    // Comes after setReadOnly(), which sets interaction flags of its own. In the other order
    // selecting with the keyboard would be lost.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->document()->setDocumentMargin(8);
    // The one stretching row: it takes the height the header and buttons leave, and is the one to
    // shrink in a small window.
    stack->addWidget(text_, 1);
    stack->addWidget(divider());
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 10, 14, 10);
    buttons->setSpacing(10);
    buttons->addWidget(copyAll_);
    buttons->addStretch(1);
    buttons->addWidget(done_);
    buttons->addWidget(copySelection_);
    copySelection_->setDefault(true);
    stack->addLayout(buttons);
    connect(copyAll_, &QPushButton::clicked, this, [this, onFinish] {
        // The text is on the clipboard before onFinish runs, since that closes the sheet and
        // announces the copy.
        copy(false);
        if (onFinish)
            onFinish("Copied all text");
    });
    connect(copySelection_, &QPushButton::clicked, this, [this, onFinish] {
        // With nothing highlighted copy(true) takes the whole text, so the message counts all of
        // it.
        const std::size_t count = copy(true);
        if (onFinish)
            onFinish(copiedMessage(count));
    });
    connect(done_, &QPushButton::clicked, this, [this] {
        if (onClose_)
            onClose_();
    });
}

// Returns the length of what was copied in QString's UTF-16 units: a character outside the basic
// plane, such as most emoji, counts as two.
std::size_t RecognizedTextSheet::copy(bool selectionOnly)
{
    QString selected = text_->textCursor().selectedText();
    // A highlighted line break comes as a paragraph separator.
    QString copied = selectionOnly && !selected.isEmpty() ? selected.replace(QChar::ParagraphSeparator, u'\n')
                                                          : text_->toPlainText();
    QApplication::clipboard()->setText(copied);
    return static_cast<std::size_t>(copied.size());
}

void RecognizedTextSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (onClose_)
            onClose_();
        event->accept();
        return;
    }
    // The sheet is no QDialog, so Enter has to be passed to the default button by hand. click()
    // runs the same handler as the pointer does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        copySelection_->click();
    // As in the resize sheet: nothing typed here reaches the editor behind.
    event->accept();
}

// The panel does not observe the document itself. Its controls write to the document, and
// EditorSheets::sync() calls refresh() after each change.
BackdropPanel::BackdropPanel(ScreenshotEditor& editor, QWidget* parent)
    : QFrame(parent), editor_(editor), expanded_(new QWidget(this)),
      chip_(new QPushButton(QStringLiteral("Backdrop"), this))
{
    EditorDocument& document = editor.document();
    // Style sheets write the :: of a C++ namespace as two hyphens. The #expanded selector matches
    // the object name set below, so the two must stay the same.
    setStyleSheet(QStringLiteral("tervalin--app--BackdropPanel > QWidget#expanded { background: rgba(30,30,32,235);"
                                 " border: 0.5px solid rgba(255,255,255,31); border-radius: 14px; }"
                                 " QLabel, QCheckBox { color: rgba(255,255,255,209); }"));
    expanded_->setObjectName(QStringLiteral("expanded"));
    // Lets a plain QWidget paint the background and border that the style sheet gives it.
    expanded_->setAttribute(Qt::WA_StyledBackground);
    expanded_->setFixedWidth(232);
    auto* stack = new QVBoxLayout(expanded_);
    stack->setContentsMargins(13, 13, 13, 13);
    stack->setSpacing(11);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Backdrop"), expanded_);
    title->setFont(editorControlFont(title->font(), 12, QFont::DemiBold));
    header->addWidget(title);
    header->addStretch(1);
    collapse_ = roundButton("chevron.down", QStringLiteral("Hide controls"), expanded_);
    remove_ = roundButton("xmark", QStringLiteral("Remove backdrop"), expanded_);
    header->addWidget(collapse_);
    header->addWidget(remove_);
    stack->addLayout(header);
    auto* grid = new QGridLayout;
    grid->setSpacing(7);
    // Counts only the styles that get a swatch. refresh() skips none in the same way, so position
    // n in swatches_ means the same style in both loops.
    int index = 0;
    for (const BackdropStyle style : allBackdropStyles) {
        if (style == BackdropStyle::none)
            continue;
        auto* swatch = new BackdropSwatch(style, expanded_);
        connect(swatch, &QPushButton::clicked, this, [&document, style] { chooseBackdrop(document, style); });
        // Rows of five: index 7 lands in row 1, column 2. Of the 232 width, margins leave 206 and
        // four gaps of 7 leave 178, about 35 a swatch.
        grid->addWidget(swatch, index / 5, index % 5);
        swatches_.push_back(swatch);
        ++index;
    }
    stack->addLayout(grid);
    // This helper captures by reference and is used only while the constructor runs.
    const auto sliderRow = [&](const QString& name, double maximum, auto set) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* label = new QLabel(name, expanded_);
        label->setFont(editorControlFont(label->font(), 11.5, QFont::Medium));
        label->setFixedWidth(56);
        row->addWidget(label);
        auto* slider = new QSlider(Qt::Horizontal, expanded_);
        slider->setRange(0, sliderSteps);
        // The handler outlives the constructor, so it copies maximum and set; document refers to
        // the editor's own object. Position 250 of 1000 sets a quarter of the maximum. The
        // division is in floating point, so no fraction is lost.
        connect(slider, &QSlider::valueChanged, this,
                [&document, maximum, set](int value) { set(document, value * maximum / sliderSteps); });
        row->addWidget(slider, 1);
        stack->addLayout(row);
        return slider;
    };
    padding_ = sliderRow(QStringLiteral("Padding"), maxBackdropPadding, setBackdropPadding);
    corner_ = sliderRow(QStringLiteral("Corners"), maxBackdropCorner, setBackdropCorner);
    shadow_ = new QCheckBox(QStringLiteral("Shadow"), expanded_);
    shadow_->setFont(editorControlFont(shadow_->font(), 11.5, QFont::Medium));
    connect(shadow_, &QCheckBox::toggled, this, [&document](bool on) { setBackdropShadow(document, on); });
    stack->addWidget(shadow_);
    chip_->setIcon(symbolIcon("rectangle.on.rectangle.angled", chip_));
    chip_->setFont(editorControlFont(chip_->font(), 11.5, QFont::DemiBold));
    chip_->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,235); background: rgba(0,0,0,153);"
                                        " border: 0.5px solid rgba(255,255,255,36); border-radius: 14px;"
                                        " padding: 7px 12px; }"));
    connect(collapse_, &QPushButton::clicked, this, [&document] { setBackdropPanelCollapsed(document, true); });
    connect(chip_, &QPushButton::clicked, this, [&document] { setBackdropPanelCollapsed(document, false); });
    connect(remove_, &QPushButton::clicked, this, [&document] { removeBackdrop(document); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(expanded_);
    // The panel holds either the expanded controls or this chip, never both visible, so its size
    // follows whichever is shown.
    layout->addWidget(chip_, 0, Qt::AlignRight | Qt::AlignBottom);
    // The signals are connected by now, but refresh() blocks those of the sliders and the box, so
    // building the panel does not change the document.
    refresh();
}

void BackdropPanel::refresh()
{
    const EditorState& state = editor_.document().state();
    expanded_->setVisible(!state.backdropPanelCollapsed);
    chip_->setVisible(state.backdropPanelCollapsed);
    int index = 0;
    for (const BackdropStyle style : allBackdropStyles) {
        if (style == BackdropStyle::none)
            continue;
        // The cast holds because the constructor puts nothing but BackdropSwatch objects into
        // swatches_.
        static_cast<BackdropSwatch*>(swatches_[static_cast<std::size_t>(index++)])->setCurrent(style == state.backdrop);
    }
    // The reverse of the sliders' handler, rounded to the nearest step: half the maximum gives
    // 500. Both must use the same maximum.
    const auto position = [](double value, double maximum) {
        return static_cast<int>(std::lround(value / maximum * sliderSteps));
    };
    for (auto [slider, value] : {std::pair{padding_, position(state.backdropPadding, maxBackdropPadding)},
                                 std::pair{corner_, position(state.backdropCorner, maxBackdropCorner)}}) {
        if (slider->value() != value) {
            // Without the blocker, setting the slider would run its handler and write the value,
            // now rounded to a step, back into the document.
            const QSignalBlocker quiet(slider);
            slider->setValue(value);
        }
    }
    if (shadow_->isChecked() != state.backdropShadow) {
        // As for the sliders: showing the state must not count as the user's change.
        const QSignalBlocker quiet(shadow_);
        shadow_->setChecked(state.backdropShadow);
    }
    // Collapsing or expanding changes the size the panel needs; place(), which runs after this in
    // sync(), then moves it back to the corner.
    adjustSize();
}

// The view owns this object as its parent, and the sheets, shade and panel are made as the view's
// children too. The pointers kept here only track them.
EditorSheets::EditorSheets(ScreenshotEditor& editor, EditorImageOperations operations, QWidget* view,
                           QWidget* topBar)
    : QObject(view), editor_(editor), operations_(std::move(operations)), view_(view), topBar_(topBar)
{
    view->installEventFilter(this);
    observation_ = editor.document().observe([this] { sync(); });
    // Shows at once what the document already asks for, such as the panel of a backdrop set
    // earlier.
    sync();
}

EditorSheets::~EditorSheets() = default;

bool EditorSheets::eventFilter(QObject* watched, QEvent* event)
{
    // The view has its new size before Qt sends this event, so place() can read it. The event is
    // then passed on and the view still handles it.
    if (watched == view_ && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

// Runs after each document change, whatever changed, so every step compares the wanted state with
// what exists and does nothing when they agree. It also runs in the midst of a button's handler,
// when that handler updates the document.
void EditorSheets::sync()
{
    EditorDocument& document = editor_.document();
    const EditorState& state = document.state();
    // The size is read once, at the opening; later changes to the image do not reach an open
    // sheet.
    if (state.showResizeSheet && !resize_) {
        const auto close = [&document] {
            document.update([](EditorState& changed) { changed.showResizeSheet = false; });
        };
        auto* sheet = new ResizeSheet(
            state.image.pixelSize(),
            [this, close](Size size) {
                // The sheet closes whether or not the resize could be made.
                if (operations_.resize)
                    operations_.resize(size);
                // While the resize runs the flag is still set and resize_ still points to the
                // sheet, so a sync() it causes neither removes the sheet nor makes a second one.
                close();
            },
            close, view_);
        // Stored before the sheet is shown and takes the focus, so that a sync() run in between
        // would find it.
        resize_ = sheet;
        sheet->show();
        sheet->raise();
        sheet->widthField()->setFocus();
        sheet->widthField()->selectAll();
    } else if (ResizeSheet* gone = resize_.data(); !state.showResizeSheet && gone) {
        // The closing often starts in the sheet's own click or key handler, which still has lines
        // to run. deleteLater() keeps the sheet and its callbacks alive until control is back in
        // the event loop.
        gone->deleteLater();
        // The tracked widget still exists until the deferred deletion, so the pointer is cleared
        // by hand. Otherwise place() would go on moving the old sheet, and a quick reopening would
        // be taken as already done.
        resize_ = nullptr;
    }
    if (state.showOCRSheet && !text_) {
        const auto close = [&document] { document.update([](EditorState& changed) { changed.showOCRSheet = false; }); };
        // A missing result opens the sheet with an empty text rather than failing.
        auto* sheet = new RecognizedTextSheet(
            QString::fromStdString(state.ocrText.value_or(std::string())),
            [this, close](std::string message) {
                // close() runs sync(), which schedules the sheet's deletion, but this callback
                // lives in the sheet and stays valid until then, so the message can still be
                // shown.
                close();
                showMessage(editor_, std::move(message));
            },
            close, view_);
        text_ = sheet;
        sheet->show();
        sheet->raise();
        sheet->textView()->setFocus();
    } else if (RecognizedTextSheet* gone = text_.data(); !state.showOCRSheet && gone) {
        gone->deleteLater();
        text_ = nullptr;
    }
    // One shade serves both sheets and stays until neither is shown.
    const bool sheetShown = resize_ || text_;
    if (sheetShown && !scrim_) {
        auto* scrim = new SheetScrim(view_);
        scrim_ = scrim;
        // Made after the sheet, so it lies above it for the moment; place() below puts the order
        // right.
        scrim->show();
    } else if (QWidget* gone = scrim_.data(); !sheetShown && gone) {
        gone->deleteLater();
        scrim_ = nullptr;
    }
    if (state.backdrop != BackdropStyle::none && !backdrop_) {
        auto* panel = new BackdropPanel(editor_, view_);
        backdrop_ = panel;
        panel->show();
    } else if (BackdropPanel* gone = backdrop_.data(); state.backdrop == BackdropStyle::none && gone) {
        // Deferred for the same reason as the sheets: the panel's own Remove button can be what
        // led here.
        gone->deleteLater();
        backdrop_ = nullptr;
    }
    if (BackdropPanel* panel = backdrop_.data())
        panel->refresh();
    // Needed even when nothing was made or dropped, because refresh() may have changed the panel's
    // size.
    place();
}

// Sets geometry and stacking together. Each raise() puts its widget on top, so the order here
// leaves the panel lowest, the shade over it and the sheets above both; while a sheet is shown the
// panel is shaded and cannot be clicked.
void EditorSheets::place()
{
    if (BackdropPanel* panel = backdrop_.data()) {
        panel->adjustSize();
        // Anchored at the lower right corner. In a 1000 × 700 view a 232 × 300 panel goes to (752,
        // 384), and a collapsed one keeps the same corner.
        panel->move(view_->width() - panelMargin - panel->width(), view_->height() - panelMargin - panel->height());
        panel->raise();
    }
    // The sheets hang from the top bar's lower edge, centred.
    const QWidget* bar = topBar_.data();
    // Without a top bar, or once it is gone, the sheets hang from the view's upper edge.
    const int topBarHeight = bar ? bar->height() : 0;
    if (QWidget* scrim = scrim_.data()) {
        scrim->setGeometry(view_->rect());
        scrim->raise();
    }
    if (RecognizedTextSheet* sheet = text_.data()) {
        // Margins are kept at both sides and below, but not above, where the sheet meets the bar.
        // A 500 × 400 view with a 44 high bar leaves 480 × 346, which the sheet takes; a 1000 ×
        // 700 view leaves more than its maximum, so it stays at 540 × 440.
        const QSize room(view_->width() - 2 * sheetMargin, view_->height() - topBarHeight - sheetMargin);
        sheet->resize(sheet->maximumSize().boundedTo(room));
    }
    // Its width is fixed at 340, so only the height follows, as when the problem line appears.
    if (ResizeSheet* sheet = resize_.data())
        sheet->adjustSize();
    for (QWidget* sheet : {static_cast<QWidget*>(resize_.data()), static_cast<QWidget*>(text_.data())}) {
        if (!sheet)
            continue;
        // A sheet wider than the view starts at the left edge: 340 in a 300 wide view would give
        // −20 and is held at 0, so its beginning stays visible.
        sheet->move(std::max(0, (view_->width() - sheet->width()) / 2), topBarHeight);
        sheet->raise();
    }
}

} // namespace tervalin::app
