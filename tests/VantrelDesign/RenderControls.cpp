// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every shared control, in light and dark appearance at scale 1 and
// 2, into PNG files for people to look at:
//   RenderControls <output directory>
// writes controls-light@1x.png, controls-light@2x.png, controls-dark@1x.png
// and controls-dark@2x.png. Not a test: nothing here is checked.
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/KeyCapView.h"
#include "VantrelDesign/KeyChordView.h"
#include "VantrelDesign/PermissionCard.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/StatusDot.h"
#include "VantrelDesign/ToggleSwitch.h"
#include "VantrelDesign/VantrelToggleStyle.h"

#include "Platform/UI/IconTheme.h"
#include "Platform/UI/SymbolView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>

namespace {

using namespace vantrel::design;
using Token = VantrelDesignToken;

// Made without a parent, like the widgets the functions below return: adding it to the sheet's
// layout in makeSheet gives it one, and the sheet then deletes it.
DesignLabel* heading(const QString& text)
{
    return new DesignLabel(text, Token::Font::caption, DesignColor::semantic(SemanticStyle::secondary));
}

// Single caps first, then one cap under pressure, then chords of three keys and of two, so that
// their heights and gaps can be compared side by side.
QWidget* keyCaps()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    // A layout brings margins from the style. Zero here, and in the sections below, keeps each
    // section's left edge in line with its heading.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(Token::Spacing::medium));
    for (const QString& key : {QStringLiteral("⌃"), QStringLiteral("C"), QStringLiteral("Esc"),
                               QStringLiteral("Space")})
        row->addWidget(new KeyCapView(key));
    // A text too wide for its cap: shrunk to 0.8, then cut.
    auto* squeezed = new KeyCapView(QStringLiteral("Control Option Command"));
    // The fixed width forces the squeeze: without it the layout could give the cap the width its
    // text asks for.
    squeezed->setFixedWidth(96);
    row->addWidget(squeezed);
    row->addWidget(new KeyChordView({QStringLiteral("⌃"), QStringLiteral("⇧"), QStringLiteral("Esc")}));
    row->addWidget(new KeyChordView({QStringLiteral("⌃"), QStringLiteral("C")}));
    // The stretch takes the width left over. Without it the row would share that width among the
    // caps and spread them apart.
    row->addStretch();
    return strip;
}

// One card for each of the states needed, granted, unchecked and repair. The granted card is the
// one that passes no action text, so the sheet also shows a card in that form.
QWidget* cards()
{
    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(Token::Spacing::medium));
    column->addWidget(new PermissionCard(QStringLiteral("Input and window control"),
                                         QStringLiteral("This session does not offer XInput 2.2 and XTest."),
                                         PermissionCardState::needed, QStringLiteral("What to Check"), nullptr));
    column->addWidget(new PermissionCard(QStringLiteral("Screen capture"),
                                         QStringLiteral("Lets the taskbar show live window previews."),
                                         PermissionCardState::granted, QString(), nullptr));
    column->addWidget(new PermissionCard(QStringLiteral("Keyboard watch"),
                                         QStringLiteral("The helpers check for XInput 2.2 when they start."),
                                         PermissionCardState::unchecked, QStringLiteral("Check Now"), nullptr));
    column->addWidget(new PermissionCard(
        QStringLiteral("Window list"),
        QStringLiteral("An older copy of the helper is still running. Restart it to use this one."),
        PermissionCardState::repair, QStringLiteral("Restart"), nullptr));
    return stack;
}

// The rows differ in which optional parts they have: symbol and subtitle, symbol alone, and
// neither. The trailing control varies too, between a switch, a chord and a dot.
QWidget* settingRows()
{
    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    // Rows bring their own padding of 8 above and below, as SettingRowTests checks, so the
    // contents of two neighbours are already 16 apart without any spacing here.
    column->setSpacing(0);
    // The switches in these rows get no label of their own, since the row's title already says
    // what they switch.
    column->addWidget(new SettingRow(QStringLiteral("Window previews"),
                                     QStringLiteral("Shows every window of an application when the pointer rests "
                                                    "on its taskbar button for a moment."),
                                     QStringLiteral("pin"), new ToggleSwitch(QString(), true)));
    column->addWidget(new SettingRow(QStringLiteral("Search files"), QStringLiteral("Include documents in results."),
                                     QStringLiteral("magnifyingglass"), new ToggleSwitch(QString(), false)));
    column->addWidget(new SettingRow(QStringLiteral("Clipboard history"), std::nullopt,
                                     QStringLiteral("doc.on.clipboard"),
                                     new KeyChordView({QStringLiteral("⌃"), QStringLiteral("⇧"), QStringLiteral("V")})));
    column->addWidget(new SettingRow(QStringLiteral("Unpin from taskbar"), std::nullopt, QStringLiteral("pin.slash"),
                                     new StatusDot(VantrelStatus::active)));
    column->addWidget(new SettingRow(QStringLiteral("No symbol, no subtitle"), std::nullopt, std::nullopt,
                                     new StatusDot(VantrelStatus::off)));
    return stack;
}

// Each dot stands beside its own accessible name, so the sheet shows what a screen reader is told,
// for example "Status: active", and follows any change to those texts.
QWidget* statusDots()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(Token::Spacing::large));
    for (const auto status : {VantrelStatus::active, VantrelStatus::needsAttention, VantrelStatus::off}) {
        // This inner layout has no parent widget while it is filled. The dot and the label become
        // children of the strip when addLayout() below joins the pair to the row.
        auto* pair = new QHBoxLayout;
        pair->setSpacing(6);
        auto* dot = new StatusDot(status);
        pair->addWidget(dot);
        pair->addWidget(new DesignLabel(dot->accessibleName(), Token::Font::body,
                                        DesignColor::semantic(SemanticStyle::primary)));
        row->addLayout(pair);
    }
    row->addStretch();
    return strip;
}

QWidget* toggles()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(Token::Spacing::large));
    row->addWidget(new ToggleSwitch(QStringLiteral("Show clock"), true));
    row->addWidget(new ToggleSwitch(QStringLiteral("Seconds"), false));
    auto* focused = new ToggleSwitch(QStringLiteral("With keyboard focus"), true);
    // main looks the switch up by this name to give it the focus, so the two strings must change
    // together.
    focused->setObjectName(QStringLiteral("focused"));
    row->addWidget(focused);
    row->addStretch();
    return strip;
}

// Plain check boxes in the toggle style.
QWidget* styledToggles()
{
    // Built anew for each sheet, while the style object below is made on the first call and shared
    // by the boxes of both sheets.
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(Token::Spacing::large));
    // The style lives as long as the program.
    static VantrelToggleStyle toggleStyle;
    for (const bool on : {true, false}) {
        auto* box = new QCheckBox(on ? QStringLiteral("Styled on") : QStringLiteral("Styled off"));
        box->setChecked(on);
        // setStyle() does not take ownership, so the style has to outlive the boxes. A style local
        // to one call would be gone before main renders the sheet.
        box->setStyle(&toggleStyle);
        row->addWidget(box);
    }
    row->addStretch();
    return strip;
}

// The last name is there to show what the view paints for a symbol that does not exist.
QWidget* symbols()
{
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(Token::Spacing::small));
    for (const char* name :
         {"checkmark.circle.fill", "exclamationmark.triangle.fill", "xmark.circle.fill", "info.circle", "checkmark",
          "xmark", "magnifyingglass", "pin", "pin.slash", "plus", "chevron.right", "gearshape", "trash",
          "arrow.clockwise", "keyboard", "speaker.wave.2.fill", "no.such.symbol"}) {
        // The invalid colour marks the symbol as not yet coloured. makeSheet looks for that mark
        // and puts in the text colour of its appearance.
        auto* symbol = new platform::SymbolView(QString::fromLatin1(name), 20, QColor());
        // A slot of the same size for each symbol keeps the strip even, whatever the shape of the
        // drawing.
        symbol->setFixedSize(24, 24);
        row->addWidget(symbol);
    }
    row->addStretch();
    return strip;
}

// Builds one sheet in three steps whose order matters: fill the column, colour the symbols found
// in it, then measure it. The caller owns the sheet, and through it the whole widget tree.
std::unique_ptr<QWidget> makeSheet(Appearance appearance)
{
    auto sheet = std::make_unique<QWidget>();
    // The palette carries the appearance. Children inherit it from the sheet, so no control has to
    // be told whether it is shown light or dark.
    sheet->setPalette(paletteFor(appearance));
    sheet->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(sheet.get());
    // With 24 on either side, a sheet 680 wide leaves its sections 680 - 48 = 632.
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(static_cast<int>(Token::Spacing::small));
    column->addWidget(heading(QStringLiteral("KEY CAPS AND CHORDS")));
    column->addWidget(keyCaps());
    // This comes on top of the column's own small spacing, so a section stands further from the
    // next heading than from its own.
    column->addSpacing(static_cast<int>(Token::Spacing::medium));
    column->addWidget(heading(QStringLiteral("PERMISSION CARDS")));
    column->addWidget(cards());
    column->addSpacing(static_cast<int>(Token::Spacing::medium));
    column->addWidget(heading(QStringLiteral("SETTING ROWS")));
    column->addWidget(settingRows());
    column->addSpacing(static_cast<int>(Token::Spacing::medium));
    column->addWidget(heading(QStringLiteral("STATUS DOTS AND TOGGLE SWITCHES")));
    column->addWidget(statusDots());
    column->addWidget(toggles());
    column->addWidget(styledToggles());
    column->addSpacing(static_cast<int>(Token::Spacing::medium));
    column->addWidget(heading(QStringLiteral("SYMBOLS")));
    column->addWidget(symbols());
    // Symbols are painted in the primary text colour of the appearance.
    const QColor ink = semanticColor(SemanticStyle::primary, appearance);
    // The search goes through the whole tree, so it also reaches symbols inside the setting rows.
    // It has to come after the last section is added, as later ones would be missed.
    for (auto* symbol : sheet->findChildren<platform::SymbolView*>()) {
        // A symbol that was given a colour by its control keeps it.
        if (!symbol->color().isValid())
            symbol->setColor(ink);
    }
    // Wrapped texts need the height for the width; a plain adjustSize()
    // would only give the sheet its minimum height.
    constexpr int width = 680;
    sheet->setFixedSize(width, sheet->heightForWidth(width));
    return sheet;
}

} // namespace

// Returns 2 for wrong usage, 1 when the folder or an image cannot be written, and 0 once the four
// images are saved. The first failure ends the run, and images written before it stay.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: RenderControls <output directory>\n");
        return 2;
    }
    // QApplication picks its platform plugin while it is constructed, so this has to come first.
    // The offscreen plugin needs no display; a platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::useDesktopIconTheme();
    const QDir output(QString::fromLocal8Bit(argv[1]));
    // Making "." creates the output folder itself along with missing parents, and succeeds as well
    // when it already exists.
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (const auto appearance : {Appearance::light, Appearance::dark}) {
        // Owned by this turn of the loop: the light sheet is destroyed before the dark one is
        // built.
        const auto sheet = makeSheet(appearance);
        sheet->show();
        // A widget holds the keyboard focus only while its window is the active one, so the sheet
        // is shown and made active before the switch is given the focus.
        QApplication::setActiveWindow(sheet.get());
        // The tab reason presents the focus as coming from the keyboard, which is the state this
        // switch is there to show.
        sheet->findChild<ToggleSwitch*>(QStringLiteral("focused"))->setFocus(Qt::TabFocusReason);
        for (const int scale : {1, 2}) {
            // The same sheet is painted at both scales. It is 680 wide, so the image has 680
            // pixels across at scale 1 and 1360 at scale 2.
            QImage image(sheet->size() * scale, QImage::Format_ARGB32_Premultiplied);
            // With the ratio set, painting is still measured in the sheet's own units. Without it
            // the sheet would fill just the upper left quarter of the image at scale 2.
            image.setDevicePixelRatio(scale);
            // A new QImage holds undefined pixels until it is filled.
            image.fill(Qt::transparent);
            sheet->render(&image);
            const QString name = QStringLiteral("controls-%1@%2x.png")
                                     .arg(appearance == Appearance::light ? QStringLiteral("light")
                                                                          : QStringLiteral("dark"))
                                     .arg(scale);
            if (!image.save(output.filePath(name))) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(output.filePath(name)));
                return 1;
            }
            // Printed after the save has succeeded, so the output lists the files that were really
            // written.
            std::printf("%s\n", qPrintable(output.filePath(name)));
        }
    }
    return 0;
}
