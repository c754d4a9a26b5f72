// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorPropertiesBar.h"

#include "Tervalin/Editor/EditorCanvasLayout.h"
#include "Tervalin/Editor/EditorColor.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorQt.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QColorDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// Draws the capsule of tool settings and keeps it in step with the editor's document. A setting's
// click or menu choice updates the document, whose observation runs refresh(); that rebuilds the
// row if the groups differ, sets the dot and the active looks, and ends in syncPopover(). The
// colour popover takes the same path through showColorPopover, and its closing writes that flag
// back. Buttons are found again by their help text, so the strings in rebuild(), refresh() and
// syncPopover() must match. The bar and its closures refer to the editor's document, which must
// outlive them.
constexpr int controlSide = 26;
constexpr double symbolSide = 15;
constexpr int swatchSide = 22;
constexpr int popoverWidth = 230;

// One colour of the popover's row, ringed in the accent colour while it is
// the current colour.
class ColorSwatch : public QWidget {
public:
    ColorSwatch(EditorColor color, std::function<void(EditorColor)> pick, QWidget* parent)
        : QWidget(parent), color_(color), pick_(std::move(pick))
    {
        // The 6 extra points leave 3 on each side of the circle, room for the ring around the
        // current colour.
        setFixedSize(swatchSide + 6, swatchSide + 6);
        setAccessibleName(QStringLiteral("Swatch"));
    }
    void setChosen(bool chosen)
    {
        chosen_ = chosen;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(3, 3, swatchSide, swatchSide);
        painter.setBrush(toQColor(color_));
        QColor outline = palette().windowText().color();
        outline.setAlphaF(0.25);
        painter.setPen(QPen(outline, 0.5));
        painter.drawEllipse(circle);
        if (chosen_) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette().highlight().color(), 2.5));
            // The ring's centre line lies 1.25 outside the circle, half the pen's width, so the
            // ring touches the circle without covering it. Its outer diameter is 22 + 2 × 2.5 =
            // 27, which still fits the 28 wide widget.
            painter.drawEllipse(circle.adjusted(-2.5 + 1.25, -2.5 + 1.25, 2.5 - 1.25, 2.5 - 1.25));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The choice is made at the release, so moving off the swatch before letting go picks
        // nothing.
        if (rect().contains(event->position().toPoint()))
            pick_(color_);
    }

private:
    EditorColor color_;
    std::function<void(EditorColor)> pick_;
    bool chosen_ = false;
};

// A popup that tells when it closes, also when a click outside closes it.
class PopupPanel : public QWidget {
public:
    explicit PopupPanel(std::function<void()> onHide) : QWidget(nullptr, Qt::Popup), onHide_(std::move(onHide)) {}

protected:
    void hideEvent(QHideEvent* event) override
    {
        QWidget::hideEvent(event);
        // Runs for each way of closing, syncPopover()'s own hide() included, so the callback has
        // to cope with a flag that is already cleared.
        onHide_();
    }

private:
    std::function<void()> onHide_;
};

} // namespace

EditorPropertyButton::EditorPropertyButton(std::string symbol, QString help, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), help_(std::move(help))
{
    setFixedSize(controlSide, controlSide);
    setToolTip(help_);
    setAccessibleName(help_);
}

void EditorPropertyButton::setActive(bool active)
{
    active_ = active;
    update();
}

void EditorPropertyButton::setDotColor(const QColor& color)
{
    dot_ = color;
    update();
}

// QWidget's own handler ignores a press, and Qt then offers it to the parent. Accepting it ends it
// here, so a click on a button starts nothing in the widgets behind.
void EditorPropertyButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void EditorPropertyButton::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the button cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void EditorPropertyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dot replaces the symbol and the active look altogether. At 5 from the edge and 16 wide it
    // is centred in the 26 point frame.
    if (dot_) {
        painter.setBrush(*dot_);
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.85), 1.5));
        painter.drawEllipse(QRectF(5, 5, 16, 16));
        return;
    }
    if (active_) {
        QPainterPath face;
        face.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(face, QColor::fromRgbF(1, 1, 1, 0.16));
    }
    const QColor foreground = active_ ? palette().highlight().color() : QColor::fromRgbF(1, 1, 1, 0.85);
    // (26 − 15) / 2 = 5.5 on each side.
    const double inset = (controlSide - symbolSide) / 2;
    platform::SymbolRegistry::standard().paint(painter, QRectF(inset, inset, symbolSide, symbolSide), symbol_,
                                               foreground);
}

EditorPropertiesBar::EditorPropertiesBar(ScreenshotEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), row_(new QHBoxLayout(this))
{
    // The added 2 is the strip paintEvent() leaves free around the capsule, so the controls keep 7
    // and 4 from its edge. With controls 26 high the bar becomes 38 high and the capsule 34.
    row_->setContentsMargins(7 + 2, 4 + 2, 7 + 2, 4 + 2);
    row_->setSpacing(4);
    setAttribute(Qt::WA_TranslucentBackground);
    // The subscription is a member, so it ends with the bar and refresh() is not called on a bar
    // that is gone.
    observation_ = editor_.document().observe([this] { refresh(); });
    refresh();
}

// The popover is a window without a parent, so Qt's parent ownership does not free it. It is null
// if it was never opened, which delete accepts.
EditorPropertiesBar::~EditorPropertiesBar() { delete colorPopover_; }

// Returns null when the group is not on the bar now; callers use that to skip it.
EditorPropertyButton* EditorPropertiesBar::button(const QString& help) const
{
    for (EditorPropertyButton* found : findChildren<EditorPropertyButton*>()) {
        if (found->help() == help)
            return found;
    }
    return nullptr;
}

void EditorPropertiesBar::refresh()
{
    const EditorState& state = editor_.document().state();
    const std::optional<EditorTool> tool = propertiesTool(state);
    const std::optional<PropertiesBarSections> sections = tool ? propertiesBarSections(*tool) : std::nullopt;
    // A rebuild deletes the buttons, so it is kept for a change of groups: a click on Fill that
    // leaves the groups alone only updates the existing buttons. An empty row is also filled when
    // there are groups to show.
    if (sections != sections_ || (row_->count() == 0 && sections)) {
        sections_ = sections;
        rebuild();
    }
    if (EditorPropertyButton* colour = button(QStringLiteral("Color")))
        colour->setDotColor(toQColor(state.color));
    if (EditorPropertyButton* fill = button(QStringLiteral("Fill")))
        fill->setActive(state.fillShapes);
    if (EditorPropertyButton* outline = button(QStringLiteral("Outline")))
        outline->setActive(outlineState(state));
    // Last, because it hangs the popover from the colour button, which the rebuild may just have
    // replaced or removed.
    syncPopover();
}

void EditorPropertiesBar::rebuild()
{
    while (QLayoutItem* item = row_->takeAt(0)) {
        // Deleted at once rather than later: button() searches the children, and an old button
        // still among them would be found by the same help text.
        delete item->widget();
        delete item;
    }
    if (!sections_)
        return;
    EditorDocument& document = editor_.document();
    // Returns the new button, so that menuOf() can attach a menu to it.
    const auto add = [this](const char* symbol, const char* help, std::function<void()> run) {
        auto* control = new EditorPropertyButton(symbol, QString::fromUtf8(help), this);
        connect(control, &EditorPropertyButton::clicked, this, [run = std::move(run)] { run(); });
        row_->addWidget(control);
        return control;
    };
    const auto menuOf = [this](EditorPropertyButton* control, auto presets, std::function<void(double)> apply) {
        // The menu belongs to its button and goes with it at the next rebuild.
        auto* menu = new QMenu(control);
        for (const StylePreset& preset : presets) {
            QAction* action = menu->addAction(QString::fromUtf8(preset.title));
            connect(action, &QAction::triggered, this, [apply, value = preset.value] { apply(value); });
        }
        // The menu opens with its top left corner at the button's lower left. Buttons with a menu
        // are added with an empty action, as this connection does their work.
        connect(control, &EditorPropertyButton::clicked, menu,
                [menu, control] { menu->popup(control->mapToGlobal(QPoint(0, control->height()))); });
    };
    if (sections_->color) {
        // Only the flag changes here; the refresh() that follows the update opens or closes the
        // popover.
        add("circle.fill", "Color", [&document] {
            document.update([](EditorState& state) { state.showColorPopover = !state.showColorPopover; });
        });
    }
    if (sections_->thickness) {
        menuOf(add("lineweight", "Thickness", [] {}), thicknessPresets,
               [&document](double value) { document.applyStrokeScale(value); });
    }
    if (sections_->fill)
        add("square.fill", "Fill", [&document] { toggleFill(document); });
    if (sections_->outline)
        add("square.dashed", "Outline", [&document] { toggleTextBorder(document); });
    if (sections_->textSize) {
        add("textformat.size.smaller", "Smaller text", [&document] { stepFontHeight(document, -fontHeightStep); });
        add("textformat.size.larger", "Larger text", [&document] { stepFontHeight(document, fontHeightStep); });
    }
    if (sections_->blur) {
        menuOf(add("slider.horizontal.3", "Blur intensity", [] {}), blurPresets,
               [&document](double value) { setBlurStrength(document, value); });
    }
    // A change to no groups returns before this, so the bar then keeps its last size.
    adjustSize();
}

void EditorPropertiesBar::syncPopover()
{
    const EditorState& state = editor_.document().state();
    EditorPropertyButton* colour = button(QStringLiteral("Color"));
    // Without a visible bar and a colour button there is nothing to hang the popover from, even
    // when the flag is set.
    const bool wanted = state.showColorPopover && colour && isVisible();
    if (!wanted) {
        // hide() leads to the popup's callback, which clears the flag if it is still set, as when
        // the bar was hidden or lost its colour group.
        if (colorPopover_ && colorPopover_->isVisible())
            colorPopover_->hide();
        return;
    }
    // Built at the first opening and then reused; later openings only move the ring and the
    // window.
    if (!colorPopover_) {
        EditorDocument& document = editor_.document();
        colorPopover_ = new PopupPanel([&document] {
            // When the flag was what closed the popover it is already false, and a second update
            // is spared.
            if (document.state().showColorPopover)
                document.update([](EditorState& changed) { changed.showColorPopover = false; });
        });
        colorPopover_->setFixedWidth(popoverWidth);
        auto* stack = new QVBoxLayout(colorPopover_);
        stack->setContentsMargins(14, 14, 14, 14);
        stack->setSpacing(12);
        auto* caption = new QLabel(QStringLiteral("Color"), colorPopover_);
        caption->setFont(editorFont(12, QFont::DemiBold, caption));
        caption->setForegroundRole(QPalette::PlaceholderText);
        stack->addWidget(caption);
        auto* swatches = new QHBoxLayout;
        // Each swatch brings 3 free points on either side, so a spacing of 2 puts 3 + 2 + 3 = 8
        // between the circles.
        swatches->setSpacing(8 - 6);
        for (const EditorColor& swatch : editorSwatches)
            swatches->addWidget(new ColorSwatch(swatch, [&document](EditorColor picked) { setColor(document, picked); },
                                                colorPopover_));
        swatches->addStretch(1);
        stack->addLayout(swatches);
        auto* divider = new QFrame(colorPopover_);
        divider->setFrameShape(QFrame::HLine);
        stack->addWidget(divider);
        auto* custom = new QPushButton(QStringLiteral("Custom…"), colorPopover_);
        custom->setFont(editorFont(12, QFont::Normal, custom));
        connect(custom, &QPushButton::clicked, colorPopover_, [this, &document] {
            const QColor chosen = QColorDialog::getColor(toQColor(document.state().color), this);
            // A cancelled dialog returns an invalid colour and changes nothing. A chosen one is
            // made fully opaque.
            if (chosen.isValid())
                setColor(document, EditorColor{chosen.redF(), chosen.greenF(), chosen.blueF(), 1.0});
        });
        stack->addWidget(custom);
    }
    // findChildren() lists the swatches in the order they were made, that of editorSwatches, so
    // one index serves both. A custom colour equals none of them and leaves every ring off.
    const auto swatchWidgets = colorPopover_->findChildren<ColorSwatch*>();
    for (int index = 0; index < swatchWidgets.size(); ++index)
        swatchWidgets[index]->setChosen(editorSwatches[static_cast<std::size_t>(index)] == state.color);
    // Placed only when it opens, so a colour change does not move it under the pointer. For a
    // button whose lower edge is centred at (500, 300), the 230 wide popover starts at (385, 304).
    if (!colorPopover_->isVisible()) {
        colorPopover_->adjustSize();
        const QPoint under = colour->mapToGlobal(QPoint(colour->width() / 2, colour->height()));
        colorPopover_->move(under.x() - colorPopover_->width() / 2, under.y() + 4);
        colorPopover_->show();
    }
}

void EditorPropertiesBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    // A radius of half the height turns the ends into half circles.
    path.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.fillPath(path, QColor::fromRgbF(0.16, 0.16, 0.17, 0.92));
    // Black at 0.4 over the first fill darkens it and leaves 0.08 × 0.6, about 5%, of the canvas
    // showing through.
    painter.fillPath(path, QColor::fromRgbF(0, 0, 0, 0.4));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.14), 0.5));
    painter.drawPath(path);
}

} // namespace tervalin::app
