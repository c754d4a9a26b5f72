// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutFaults.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <optional>
#include <string>

namespace tervalin::app::testing {

namespace {

// Looks through the widgets shown in a window and returns one sentence for each layout fault: a
// text without enough room, a label overlapping a sibling, an area that scrolls sideways, a widget
// reaching out of its container. layoutFaults() goes over the widgets and picks the checks by
// kind, and each check adds to the same list, so an empty list means that none of them found
// anything. The geometry is read as it stands, so the window must have been laid out at the size
// in question first.
std::string sizeText(const QSize& size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The text a control fits itself, drawn or cut, as it says: the text it was
// given, and what it shows at its present size in what room.
struct FittedText {
    QString whole;
    QString shown;
    qreal room = 0;
};

// A widget takes part by setting the dynamic property wholeText; without it the value is invalid
// and there is nothing to compare. If only shownText is missing it reads as empty, which is then
// reported as a cut text.
std::optional<FittedText> fittedText(const QWidget& widget)
{
    const QVariant whole = widget.property("wholeText");
    if (!whole.isValid())
        return std::nullopt;
    return FittedText{whole.toString(), widget.property("shownText").toString(),
                      widget.property("textRoom").toReal()};
}

QString shownText(const QWidget& widget)
{
    // Asked first, since a label or button that fits its own text may hold only the cut form in
    // text().
    if (const std::optional<FittedText> fitted = fittedText(widget))
        return fitted->whole;
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    return {};
}

// The widget as a reader finds it: its kind, its text, and the nearest
// named container.
std::string describe(const QWidget& widget)
{
    std::string text = widget.metaObject()->className();
    if (!widget.objectName().isEmpty())
        text += "#" + widget.objectName().toStdString();
    // Folds line breaks and runs of spaces into single spaces, so that the description stays on
    // one line.
    QString words = shownText(widget).simplified();
    // A text of 61 characters or more becomes 57 and three dots, 60 in all; one of exactly 60
    // stays whole.
    if (words.size() > 60)
        words = words.left(57) + QStringLiteral("...");
    if (!words.isEmpty())
        text += " \"" + words.toStdString() + "\"";
    for (const QWidget* up = widget.parentWidget(); up != nullptr; up = up->parentWidget()) {
        // Names beginning with qt_ are given by Qt to its inner widgets, such as a scroll area's
        // viewport, and would not tell a reader where to look, so the search goes on upwards.
        if (!up->objectName().isEmpty() && !up->objectName().startsWith(QStringLiteral("qt_"))) {
            text += " in " + std::string(up->metaObject()->className()) + "#" + up->objectName().toStdString();
            break;
        }
    }
    return text;
}

bool isShown(const QWidget& widget, const QWidget& window)
{
    // A child that is a window of its own, such as a dialog, is excluded by the first test. The
    // second asks whether the widget would be visible with the window, so it also works while the
    // window itself is not shown.
    return widget.window() == &window && widget.isVisibleTo(&window);
}


// A scroll area's content moves under its viewport, which clips it by
// design; every other container must hold its texts whole.
bool isScrollViewport(const QWidget& widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area != nullptr && area->viewport() == &widget;
}

void checkLabelSize(const QLabel& label, std::vector<std::string>& faults)
{
    // A wrapped text has no single natural size: its height depends on the width it is given. Only
    // the height at the present width is checked, as the size hint would assume a width of its
    // own.
    if (label.wordWrap()) {
        const int needed = label.heightForWidth(label.width());
        if (label.height() < needed)
            faults.push_back(describe(label) + ": word-wrapped in " + sizeText(label.size()) + ", its text needs "
                             + std::to_string(needed) + " high at that width");
        return;
    }
    // The label's own measure of its text, not a subclass's.
    const QSize needed = label.QLabel::sizeHint();
    if (label.width() < needed.width() || label.height() < needed.height())
        faults.push_back(describe(label) + ": shown in " + sizeText(label.size()) + ", its text needs "
                         + sizeText(needed));
}

// The room the button's style leaves for its title, beside its icon or box;
// none for a button that draws itself.
std::optional<int> titleRoom(const QAbstractButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // Stands for a push button unless a cast below finds another kind. A button that is none of
    // the three gets no room at all, and checkButtonSize() then leaves it unjudged.
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button) != nullptr)
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button) != nullptr)
        contents = QStyle::SE_RadioButtonContents;
    else if (qobject_cast<const QPushButton*>(&button) == nullptr)
        return std::nullopt;
    int room = button.style()->subElementRect(contents, &option, &button).width();
    // The style's contents still include the icon, so its width and a gap of 4 are taken off:
    // contents 100 wide with an icon of 16 leave 80 for the title.
    if (!button.icon().isNull())
        room -= button.iconSize().width() + 4;
    return room;
}

void checkButtonSize(const QAbstractButton& button, std::vector<std::string>& faults)
{
    const QString title = button.text();
    const int needed = button.fontMetrics().horizontalAdvance(title);
    const std::optional<int> room = titleRoom(button);
    // A title exactly as wide as its room fits.
    if (room && *room < needed)
        faults.push_back(describe(button) + ": shown " + std::to_string(button.width()) + " wide, its title \""
                         + title.toStdString() + "\" needs " + std::to_string(needed) + " beside what the style adds");
}

void checkFittedText(const QWidget& widget, const FittedText& fitted, std::vector<std::string>& faults)
{
    // The strings decide; the room only goes into the message, rounded to whole pixels.
    if (fitted.shown != fitted.whole)
        faults.push_back(describe(widget) + ": shows \"" + fitted.shown.toStdString() + "\" in "
                         + std::to_string(qRound(fitted.room)) + " pixels of room");
}

void checkOverlaps(const QLabel& label, const QWidget& window, std::vector<std::string>& faults)
{
    const QWidget* parent = label.parentWidget();
    if (parent == nullptr)
        return;
    // Only siblings are compared, because their geometries share the parent's coordinates and can
    // be intersected as they are.
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        if (sibling == nullptr || sibling == &label || !isShown(*sibling, window) || sibling->isWindow())
            continue;
        // A pair of labels is told once.
        if (qobject_cast<const QLabel*>(sibling) != nullptr && sibling < &label)
            continue;
        // Widgets that merely touch have an empty intersection and are not reported.
        const QRect common = label.geometry().intersected(sibling->geometry());
        if (!common.isEmpty())
            faults.push_back(describe(label) + " and " + describe(*sibling) + " overlap by "
                             + sizeText(common.size()));
    }
}

void checkContainers(const QWidget& shown, const QWidget& window, std::vector<std::string>& faults)
{
    QRect area = shown.rect();
    // At the top of each turn the area is in inner's coordinates, and moving it by inner's
    // position puts it in outer's. A widget at x 10 in a panel at x 200 is checked at 10 in the
    // panel, then at 210 in the panel's parent.
    for (const QWidget* inner = &shown; inner != &window;) {
        const QWidget* outer = inner->parentWidget();
        // The climb ends at a viewport, so nothing above a scroll area is checked for its content.
        if (outer == nullptr || isScrollViewport(*outer))
            return;
        area.translate(inner->pos());
        if (!outer->rect().contains(area)) {
            // Only the nearest container that fails is named; going on could report the same
            // overhang once more for each container above.
            faults.push_back(describe(shown) + " reaches out of " + describe(*outer) + " (" + sizeText(outer->size())
                             + ")");
            return;
        }
        inner = outer;
    }
}

} // namespace

std::vector<std::string> layoutFaults(const QWidget& window)
{
    std::vector<std::string> faults;
    // The search covers all descendants, not just direct children, and leaves out the window
    // itself.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!isShown(*widget, window))
            continue;
        // Separate from the choice by kind below: a label that fits its own text is also checked
        // for its size and overlaps.
        const std::optional<FittedText> fitted = fittedText(*widget);
        if (fitted)
            checkFittedText(*widget, *fitted, faults);
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool labelled = label != nullptr && !label->text().isEmpty();
        const bool titled = button != nullptr && !button->text().isEmpty();
        if (labelled) {
            checkLabelSize(*label, faults);
            checkOverlaps(*label, window, faults);
        } else if (titled) {
            checkButtonSize(*button, faults);
        } else if (const auto* scroll = qobject_cast<const QAbstractScrollArea*>(widget)) {
            // A maximum above 0 means that the content is wider than the viewport by that much.
            // Scrolling up and down is not a fault.
            if (const int sideways = scroll->horizontalScrollBar()->maximum(); sideways > 0)
                faults.push_back(describe(*scroll) + " scrolls sideways by " + std::to_string(sideways)
                                 + " pixels");
        }
        // Applies to each shown widget, with or without a text, so a panel that sticks out is
        // found too.
        checkContainers(*widget, window, faults);
    }
    return faults;
}

} // namespace tervalin::app::testing
