// SPDX-License-Identifier: GPL-3.0-or-later
// The layout check itself: each kind of fault it is there to find, built in
// a small window, is reported, and a window laid out as it should be passes.
// Without these, a change in what the check looks at would leave the walk
// of the settings window green over a cut text.
#include "LayoutFaults.h"

#include "Tervalin/InputSettings/Views/KeyboardKeyCaps.h"

#include "Platform/UI/FittedText.h"
#include "VantrelDesign/KeyCapView.h"
#include "VantrelDesign/PillLabel.h"
#include "VantrelDesign/VantrelToggleStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using vantrel::design::DesignColor;
using vantrel::design::SemanticStyle;

// One case of the parameterized test below. `build` gets the fixture's window while it is still
// empty and hidden, and the strings of `said` are fragments that must all be found in the same
// line of the report. Two unrelated faults that each mention one fragment do not make a case pass.
struct BadLayout {
    // Becomes the last part of the test's name through the generator at the end of the
    // instantiation, so it must be unique among the cases and hold only characters that a C++
    // identifier may have.
    const char* name;
    // Fills the window, which is then shown.
    std::function<void(QWidget& window)> build;
    // What one line of the report says, all of it.
    std::vector<std::string> said;

    // GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
    // failing case would be described by the raw bytes of the struct.
    friend void PrintTo(const BadLayout& layout, std::ostream* out) { *out << layout.name; }
};

// Long enough to need several lines in a narrow window. The fixed-height case looks for "gives
// every program" in the report, so a new wording has to keep that fragment or change the case with
// it.
const QString longSentence = QStringLiteral("Tervalin gives every program the shortcuts you know from Windows");

// One row across the window, its parts at their own widths.
QHBoxLayout& rowIn(QWidget& window)
{
    // Installs itself as the layout of the window, which then owns it. A widget takes one such
    // layout, so this may be called once for a window.
    auto* column = new QVBoxLayout(&window);
    auto* row = new QHBoxLayout;
    // Gives the row to the column, so the returned reference stays good as long as the window
    // keeps its layout.
    column->addLayout(row);
    // Takes the height left over, so that the row stays at the top at its own height instead of
    // being stretched over the window.
    column->addStretch(1);
    return *row;
}

// GoogleTest makes a new fixture for each test, so every case starts from an empty window, and the
// widgets a case creates under that window are deleted with it.
class LayoutFaultsTest : public ::testing::Test {
protected:
    // Measured as the application's windows are.
    static void SetUpTestSuite() { vantrel::design::installApplicationStyle(); }

    // Builds, shows and settles the window before it is measured. The check leaves out what is
    // hidden, so a window measured before show() would have nothing to report, and each bad case
    // would fail.
    std::vector<std::string> faultsOf(const std::function<void(QWidget&)>& build)
    {
        build(window);
        window.show();
        // Delivers the layout, resize and show events still queued, so that the geometry read next
        // is the final one.
        QApplication::processEvents();
        return testing::layoutFaults(window);
    }

    // A widget by value, so a QApplication has to exist before any fixture is made.
    QWidget window;
};

// Adds the parameter through WithParamInterface, because the fixture is already a ::testing::Test:
// TestWithParam would bring in that base a second time. The style set up for the suite is
// inherited.
class BadLayoutTest : public LayoutFaultsTest, public ::testing::WithParamInterface<BadLayout> {};

// Puts a line break before each fault, so the list starts under the words "reported:". With no
// faults the text is empty and the message ends there.
std::string oneALine(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
}

TEST_P(BadLayoutTest, IsReported)
{
    const std::vector<std::string> faults = faultsOf(GetParam().build);
    // Looks for one line that holds every fragment of the case. Other faults in the same window
    // are tolerated, as a layout that is wrong in one way is often wrong in another. A case with
    // an empty `said` would accept any line at all.
    const bool reported = std::any_of(faults.begin(), faults.end(), [](const std::string& fault) {
        return std::all_of(GetParam().said.begin(), GetParam().said.end(),
                           [&fault](const std::string& part) { return fault.find(part) != std::string::npos; });
    });
    EXPECT_TRUE(reported) << "reported:" << oneALine(faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLayoutTest,
    ::testing::Values(
        BadLayout{"AWrappedLabelOfAFixedHeight",
                  [](QWidget& window) {
                      window.setFixedSize(240, 120);
                      auto* label = new QLabel(longSentence, &window);
                      label->setWordWrap(true);
                      // Sets the minimum and the maximum height together, so the layout cannot
                      // give the label more, whatever its wrapped text asks for.
                      label->setFixedHeight(18);
                      rowIn(window).addWidget(label);
                  },
                  {"gives every program", "word-wrapped in"}},
        BadLayout{"TwoLabelsOverlapping",
                  [](QWidget& window) {
                      // The labels are placed by hand, since a layout would keep them apart. The
                      // first covers x 10 to 160 and y 10 to 30, the second x 100 to 250 and y 16
                      // to 36, so they share an area of 60 by 14 pixels. Both lie inside the
                      // window, which leaves the overlap as the fault of their placing.
                      window.setFixedSize(320, 100);
                      (new QLabel(QStringLiteral("Windows mode"), &window))->setGeometry(10, 10, 150, 20);
                      (new QLabel(QStringLiteral("Helpers connected"), &window))->setGeometry(100, 16, 150, 20);
                  },
                  {"Windows mode", "Helpers connected", "overlap"}},
        BadLayout{"AButtonNarrowerThanItsTitle",
                  [](QWidget& window) {
                      window.setFixedSize(320, 100);
                      auto* button = new QPushButton(QStringLiteral("Export Diagnostics"), &window);
                      // A fixed width overrides the button's size hint, from which the layout
                      // would otherwise give it room for the title.
                      button->setFixedWidth(60);
                      rowIn(window).addWidget(button);
                  },
                  {"Export Diagnostics", "its title"}},
        BadLayout{"ACheckBoxNarrowerThanItsTitle",
                  [](QWidget& window) {
                      window.setFixedSize(320, 100);
                      auto* box = new QCheckBox(QStringLiteral("Start Tervalin when I log in"), &window);
                      box->setFixedWidth(150);
                      rowIn(window).addWidget(box);
                  },
                  {"Start Tervalin when I log in", "its title"}},
        // Room for a plain check box's small square but not for the
        // application's toggle: measured as users see it.
        BadLayout{"ACheckBoxWithRoomForASquareButNotForTheToggle",
                  [](QWidget& window) {
                      window.setFixedSize(320, 100);
                      auto* box = new QCheckBox(QStringLiteral("Clock flyout"), &window);
                      // Computed from the box's own font, so the title by itself fits with any
                      // font and only the 24 pixels beside it decide. The case therefore relies on
                      // the application's style having been installed for the suite.
                      box->setFixedWidth(box->fontMetrics().horizontalAdvance(box->text()) + 24);
                      rowIn(window).addWidget(box);
                  },
                  {"Clock flyout", "its title"}},
        BadLayout{"APageWiderThanItsWindow",
                  [](QWidget& window) {
                      // An explicit fixed size wins over the minimum the layout asks for.
                      // Otherwise the window would grow to hold the wide part and nothing would
                      // reach out of it. The report is expected to name this very size,
                      // "(300x120)".
                      window.setFixedSize(300, 120);
                      QHBoxLayout& row = rowIn(window);
                      row.addWidget(new QLabel(QStringLiteral("Position"), &window));
                      auto* choices = new QWidget(&window);
                      // A plain QWidget has no text to be known by, so the case finds it in the
                      // report by this name.
                      choices->setObjectName(QStringLiteral("positionChoices"));
                      // Wider than the whole 300 pixel window, even before the label and the
                      // margins take their share.
                      choices->setFixedWidth(400);
                      row.addWidget(choices);
                  },
                  {"QWidget#positionChoices reaches out of", "(300x120)"}},
        BadLayout{"APageScrollingSideways",
                  [](QWidget& window) {
                      window.setFixedSize(300, 160);
                      auto* scroll = new QScrollArea(&window);
                      // The page follows the width of the viewport but is not made narrower than
                      // its layout's minimum. The 400 pixels required below, in a window of 300,
                      // leave a part that can only be reached by scrolling sideways.
                      scroll->setWidgetResizable(true);
                      // Made without a parent, as setWidget() takes ownership of it. Its layout is
                      // in place before that call, which Qt requires for the page to be shown.
                      auto* page = new QWidget;
                      auto* row = new QHBoxLayout(page);
                      row->addWidget(new QLabel(QStringLiteral("Position"), page));
                      auto* choices = new QWidget(page);
                      choices->setMinimumWidth(400);
                      row->addWidget(choices);
                      scroll->setWidget(page);
                      rowIn(window).addWidget(scroll);
                  },
                  {"QScrollArea", "scrolls sideways"}},
        BadLayout{"AKeyCapWhoseTextIsCut",
                  [](QWidget& window) {
                      window.setFixedSize(200, 80);
                      auto* cap = new vantrel::design::KeyCapView(QStringLiteral("Page Down"), &window);
                      // Too narrow for the whole text, so the cap has to shorten it. The case
                      // expects only the opening of the report's `shows "`, since how much remains
                      // depends on the font.
                      cap->setFixedWidth(40);
                      rowIn(window).addWidget(cap);
                  },
                  {"KeyCapView \"Page Down\"", "shows \""}},
        BadLayout{"AKeyboardKeyCapWhoseTextIsCut",
                  [](QWidget& window) {
                      window.setFixedSize(200, 80);
                      auto* cap = new input_settings::VantrelKeycap(QStringLiteral("Backspace"), false, &window);
                      cap->setFixedWidth(44);
                      rowIn(window).addWidget(cap);
                  },
                  {"VantrelKeycap \"Backspace\"", "shows \""}},
        BadLayout{"APillWhoseTextIsCut",
                  [](QWidget& window) {
                      window.setFixedSize(200, 80);
                      auto* pill = new vantrel::design::PillLabel(QStringLiteral("Not answering"),
                                                                  DesignColor::semantic(SemanticStyle::secondary),
                                                                  &window);
                      pill->setFixedWidth(40);
                      rowIn(window).addWidget(pill);
                  },
                  {"PillLabel \"Not answering\"", "shows \""}},
        BadLayout{"ALabelCutBeforeItIsShown",
                  [](QWidget& window) {
                      window.setFixedSize(300, 80);
                      auto* label = new QLabel(&window);
                      // The label is given its shortened text here, before the layout measures it,
                      // so its size suits what it displays. The report must still name the whole
                      // path.
                      platform::showElided(*label, QStringLiteral("/home/ada/Pictures/Screenshots/Holidays"),
                                           Qt::ElideMiddle, 90);
                      rowIn(window).addWidget(label);
                  },
                  {"/home/ada/Pictures/Screenshots/Holidays", "shows \""}},
        BadLayout{"ALabelReachingOutOfItsCard",
                  [](QWidget& window) {
                      window.setFixedSize(320, 120);
                      auto* card = new QWidget(&window);
                      // The label starts at x 60 in a card 120 wide and is itself 120 wide, so it
                      // ends at 180, 60 pixels past the card's right edge. In the window that is x
                      // 190 of 320, so the card cuts it and the window does not.
                      card->setGeometry(10, 10, 120, 60);
                      (new QLabel(QStringLiteral("Windows mode"), card))->setGeometry(60, 10, 120, 20);
                  },
                  {"Windows mode", "reaches out of"}}),
    [](const ::testing::TestParamInfo<BadLayout>& shown) { return std::string(shown.param.name); });

// Every kind of part the check reads, each with the room its text needs.
TEST_F(LayoutFaultsTest, AWindowLaidOutAsItShouldBePasses)
{
    // The counterpart of the bad cases: those accept extra lines in the report, so only this test
    // notices a check that complains about a sound layout.
    const std::vector<std::string> faults = faultsOf([](QWidget& frame) {
        auto* column = new QVBoxLayout(&frame);
        column->addWidget(new QLabel(QStringLiteral("Keyboard"), &frame));
        auto* wrapped = new QLabel(longSentence, &frame);
        wrapped->setWordWrap(true);
        column->addWidget(wrapped);
        auto* row = new QHBoxLayout;
        row->addWidget(new QPushButton(QStringLiteral("Export Diagnostics"), &frame));
        row->addWidget(new QCheckBox(QStringLiteral("Start Tervalin when I log in"), &frame));
        column->addLayout(row);
        auto* caps = new QHBoxLayout;
        caps->addWidget(new vantrel::design::KeyCapView(QStringLiteral("Page Down"), &frame));
        caps->addWidget(new input_settings::VantrelKeycap(QStringLiteral("Backspace"), false, &frame));
        caps->addWidget(new vantrel::design::PillLabel(QStringLiteral("Not answering"),
                                                       DesignColor::semantic(SemanticStyle::secondary), &frame));
        auto* folder = new QLabel(&frame);
        // The same call as in the cut label's case, but with a short text and a larger limit: a
        // label that went through showElided() is no fault as long as its text is whole.
        platform::showElided(*folder, QStringLiteral("Screenshots"), Qt::ElideMiddle, 200);
        caps->addWidget(folder);
        // Takes the width left over, so the caps and the pill are not spread across the window.
        caps->addStretch(1);
        column->addLayout(caps);
        auto* scroll = new QScrollArea(&frame);
        scroll->setWidgetResizable(true);
        auto* page = new QWidget;
        auto* pageColumn = new QVBoxLayout(page);
        auto* note = new QLabel(longSentence + QStringLiteral(", in a page that scrolls down only."), page);
        // Wrapping lets the page become as narrow as the viewport. The text then grows downwards,
        // and the scroll area has no reason to scroll sideways.
        note->setWordWrap(true);
        pageColumn->addWidget(note);
        scroll->setWidget(page);
        column->addWidget(scroll, 1);
        // Only a starting size, unlike the fixed sizes above: the layout may still hold the window
        // at a larger minimum if its parts need one.
        frame.resize(560, 420);
    });
    EXPECT_TRUE(faults.empty()) << "reported:" << oneALine(faults);
}

} // namespace
} // namespace tervalin::app
