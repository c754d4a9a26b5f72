// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/KeyboardPanelView.h"

#include "Platform/UI/SystemColors.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/InputSettings/KeyboardExceptionList.h"
#include "Tervalin/InputSettings/KeyboardPanelTexts.h"
#include "Tervalin/InputSettings/Views/CustomChordEditorSheet.h"
#include "Tervalin/InputSettings/Views/KeyboardExceptionRow.h"
#include "Tervalin/InputSettings/Views/KeyboardKeyCaps.h"
#include "Tervalin/InputSettings/Views/KeyboardModeSelector.h"
#include "Tervalin/InputSettings/Views/KeyboardTestFieldCard.h"
#include "Tervalin/InputSettings/Views/KeyboardViewStyle.h"
#include "Tervalin/InputSettings/Views/KillSwitchCaptureSheet.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/UI/PlainText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Input/HotKeyConflicts.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelCore/Input/KeyboardChordKeys.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/CardPainter.h"
#include "VantrelDesign/TextColor.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

namespace tervalin::input_settings {

using vantrel::core::AppKeyboardPolicy;
using vantrel::core::KeyboardChordID;
using vantrel::core::KeyboardMode;
using vantrel::core::VantrelConfig;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

namespace {

// The Shortcuts, System shortcuts and App exceptions cards: the regular
// material with a faint outline, 12-point corners.
class KeyboardCard : public QWidget {
public:
    // The panic card is drawn in the warning colour instead.
    explicit KeyboardCard(bool warning = false) : warning_(warning) {}

protected:
    // The outline is 0.5 wide and the shape is drawn in by 0.5, so a stroke centred on the edge
    // covers 0.25 to 0.75 and is not clipped by the widget. Colours are worked out on each paint
    // and so follow the current appearance.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const auto appearance = vantrel::design::appearanceOf(*this);
        const QColor warning = vantrel::design::toQColor(VantrelDesignToken::Color::warning);
        const QColor fill = warning_ ? platform::withOpacity(warning, 0.10)
                                     : vantrel::design::semanticColor(SemanticStyle::regularMaterial, appearance);
        const QColor stroke =
            warning_ ? platform::withOpacity(warning, 0.32)
                     : platform::withOpacity(vantrel::design::semanticColor(SemanticStyle::primary, appearance), 0.06);
        vantrel::design::paintCard(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, fill, stroke, 0.5,
                                   vantrel::design::CardEdge::centred);
    }

private:
    bool warning_ = false;
};

// The inset is the holder's left margin, so the line starts under the text of the rows while the
// holder itself spans the card's full width.
QFrame* insetDivider(int inset)
{
    auto* holder = new QFrame;
    holder->setObjectName(QStringLiteral("keyboardDivider"));
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(inset, 0, 0, 0);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    line->addWidget(rule);
    return holder;
}

// An icon on a rounded square of its colour.
QWidget* badgeIcon(const QString& symbol, qreal symbolSize, const QColor& color, int side, double fillOpacity)
{
    // The corner radius is chosen by size: a side of 36 gets 9, any other gets 10, as the panic
    // card's 38 does. The symbol has the full colour, the square behind it the same colour at the
    // given opacity.
    auto* holder = new settings::RoundedFill(side == 36 ? 9 : 10, [color, fillOpacity](const QWidget&) {
        return platform::withOpacity(color, fillOpacity);
    });
    holder->setFixedSize(side, side);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new platform::SymbolView(symbol, symbolSize, color), 0, Qt::AlignCenter);
    return holder;
}

} // namespace

// Builds every section once, in the order shown, with no stored values in most of them.
// showConfig() then fills them in, and the subscriptions at the end call the same methods again on
// later changes, so first display and updates share one path.
KeyboardPanelView::KeyboardPanelView(KeyboardPanelEnvironment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment))
{
    setObjectName(QStringLiteral("KeyboardPanelView"));
    // The callbacks below capture the model by reference, so it has to outlive the widgets that
    // hold them.
    app::VantrelSettingsModel& model = environment_.model;
    const VantrelConfig config = model.config.get();
    const auto appearance = vantrel::design::appearanceOf(*this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A bar that came and went could change the width left for the page, and with it the line
    // breaks and height of the wrapped texts.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(scroll);
    auto* page = new settings::RoundedFill(0, [](const QWidget& widget) {
        return platform::withOpacity(
            vantrel::design::semanticColor(SemanticStyle::primary, vantrel::design::appearanceOf(widget)), 0.025);
    });
    scroll->setWidget(page);
    auto* pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    auto* columnHolder = new QWidget;
    // With side margins of 28 the content is at most 720 - 56 = 664 wide. In a viewport of 900 the
    // column takes 720 and the stretch the other 180.
    columnHolder->setMaximumWidth(720);
    // Up to its maximum at the leading edge, the stretch taking the rest: a
    // column aligned to the left would be laid out narrower than the width
    // its height was measured at, and squeeze its cards.
    pageRow->addWidget(columnHolder, 1, Qt::AlignTop);
    pageRow->addStretch(0);
    auto* column = new QVBoxLayout(columnHolder);
    column->setContentsMargins(28, 18, 28, 34);
    column->setSpacing(0);
    // Sections added this way are also listed by children(), in the order shown. The five
    // headings, header, cards, selector, test field and caption make 14, matching the numbers in
    // the comments below.
    const auto add = [&](QWidget* child) {
        children_.push_back(child);
        column->addWidget(child);
    };

    // 1. Header.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("keyboardHeader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 18);
    headerRow->addWidget(styledLabel(QStringLiteral("Keyboard"), {14, FontWeight::semibold}, std::nullopt, this),
                         0, Qt::AlignBaseline);
    headerRow->addStretch(1);
    status_ = styledLabel(QString(), {11, FontWeight::regular}, SemanticStyle::tertiary, this);
    status_->setObjectName(QStringLiteral("keyboardHeaderStatus"));
    headerRow->addWidget(status_, 0, Qt::AlignBaseline);
    add(header);

    // 2-3. Mode.
    add(new KeyboardSectionLabel(QStringLiteral("Mode"), true));
    modeSelector_ = new KeyboardModeSelector(config.keyboard.mode, [&model](KeyboardMode mode) {
        // The config is read again at the click. Changing the copy taken when the panel was built
        // would write back old values over everything changed since.
        VantrelConfig changed = model.config.get();
        changed.keyboard.mode = mode;
        model.updateConfig(std::move(changed));
    });
    add(modeSelector_);
    // Hot keys that a rule of the chosen mode also produces, in the warning
    // colour; hidden while there are none. Below the selector, as part of
    // what the mode means.
    hotKeyConflicts_ = styledLabel(QString(), {11.5, FontWeight::medium}, std::nullopt, this);
    // A conflict names the application of a profile.
    platform::showPlainText(*hotKeyConflicts_);
    hotKeyConflicts_->setObjectName(QStringLiteral("keyboardHotKeyConflicts"));
    vantrel::design::setTextColor(*hotKeyConflicts_, vantrel::design::toQColor(VantrelDesignToken::Color::warning));
    hotKeyConflicts_->setWordWrap(true);
    hotKeyConflicts_->setContentsMargins(2, 9, 2, 0);
    // Goes straight into the column and not through add(), so children() does not list a label
    // that is hidden most of the time.
    column->addWidget(hotKeyConflicts_);

    // 4-5. Shortcuts.
    add(new KeyboardSectionLabel(QStringLiteral("Shortcuts"), false));
    auto* shortcuts = new KeyboardCard;
    shortcuts->setObjectName(QStringLiteral("keyboardShortcutsCard"));
    auto* shortcutRows = new QVBoxLayout(shortcuts);
    shortcutRows->setContentsMargins(0, 0, 0, 0);
    shortcutRows->setSpacing(0);
    for (const KeyboardChordID chord : shortcutCardChords) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("keyboardChordRow"));
        row->setFixedHeight(48);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(14, 0, 14, 0);
        line->setSpacing(14);
        auto* caps = new VantrelKeyCombo(toQStringList(vantrel::core::sourceKeys(chord)), false);
        auto* capsFrame = new QWidget;
        // One width for all caps, whatever their number, lines up the titles: each starts at 14 +
        // 86 + 14 = 114 from the card's edge.
        capsFrame->setFixedWidth(86);
        auto* capsLine = new QHBoxLayout(capsFrame);
        capsLine->setContentsMargins(0, 0, 0, 0);
        capsLine->addWidget(caps, 0, Qt::AlignLeft);
        line->addWidget(capsFrame);
        const QString title = QString::fromStdString(vantrel::core::actionTitle(chord));
        QLabel* titleLabel = styledLabel(title, {13, FontWeight::medium}, std::nullopt, this);
        line->addWidget(titleLabel);
        line->addStretch(1);
        // The switch has no text of its own, so it takes the title beside it as its accessible
        // name.
        auto* toggle = new vantrel::design::ToggleSwitch(QString());
        toggle->setAccessibleName(title);
        // clicked() comes from the user's action and not from setChecked(), so showConfig() can
        // set the switch without writing the value back to the model.
        connect(toggle, &QAbstractButton::clicked, this, [&model, chord](bool on) { model.setGlobalChord(chord, on); });
        line->addWidget(toggle);
        // showConfig() walks this map to set the switch and dim the title, so a chord left out of
        // it would never show its stored state.
        chords_[chord] = {toggle, titleLabel};
        shortcutRows->addWidget(row);
        // Dividers stand between rows only. The comparison with the last chord relies on no chord
        // being listed twice.
        if (chord != shortcutCardChords.back())
            shortcutRows->addWidget(insetDivider(14));
    }
    add(shortcuts);

    // 6-7. System shortcuts.
    add(new KeyboardSectionLabel(QStringLiteral("System shortcuts"), false));
    auto* system = new KeyboardCard;
    system->setObjectName(QStringLiteral("keyboardSystemCard"));
    auto* systemRow = new QHBoxLayout(system);
    systemRow->setContentsMargins(14, 14, 14, 14);
    systemRow->setSpacing(14);
    systemRow->addWidget(badgeIcon(QStringLiteral("wave.3.right.circle"), 18,
                                   vantrel::design::toQColor(VantrelDesignToken::Color::brandAccent), 36, 0.14));
    auto* systemTexts = new QVBoxLayout;
    systemTexts->setSpacing(5);
    const QString systemTitle = QStringLiteral("Control-Alt-Delete opens the task manager");
    // Wraps rather than widen the page past a narrow window.
    QLabel* systemHeading = styledLabel(systemTitle, {13.5, FontWeight::semibold}, std::nullopt, this);
    systemHeading->setWordWrap(true);
    systemTexts->addWidget(systemHeading);
    QLabel* systemDetail =
        styledLabel(QStringLiteral("A Windows-style escape hatch for force-quitting apps and checking runaway processes."),
                    {11, FontWeight::regular}, SemanticStyle::secondary, this);
    systemDetail->setWordWrap(true);
    systemTexts->addWidget(systemDetail);
    systemRow->addLayout(systemTexts, 1);
    systemRow->addSpacing(12);
    systemRow->addWidget(new VantrelKeyCombo({QStringLiteral("Ctrl"), QStringLiteral("Alt"), QStringLiteral("Del")}, false));
    controlAltDelete_ = new vantrel::design::ToggleSwitch(QString());
    controlAltDelete_->setAccessibleName(systemTitle);
    connect(controlAltDelete_, &QAbstractButton::clicked, this, [&model](bool on) {
        // As with the mode, only this one field changes in a fresh copy of the config.
        VantrelConfig changed = model.config.get();
        changed.keyboard.controlAltDeleteOpensActivityMonitor = on;
        model.updateConfig(std::move(changed));
    });
    systemRow->addWidget(controlAltDelete_);
    add(system);

    // 8-10. App exceptions.
    add(new KeyboardSectionLabel(QStringLiteral("App exceptions"), false));
    auto* exceptionsCard = new KeyboardCard;
    exceptionsCard->setObjectName(QStringLiteral("keyboardExceptionsCard"));
    exceptions_ = new QVBoxLayout(exceptionsCard);
    exceptions_->setContentsMargins(0, 0, 0, 0);
    exceptions_->setSpacing(0);
    // The button gets its place, and with it a parent, in showExceptions(), which keeps this one
    // instance as the last item through every rebuild.
    auto* addApp = new QToolButton;
    addApp->setObjectName(QStringLiteral("keyboardAddApp"));
    addApp->setAutoRaise(true);
    addApp->setFixedHeight(52);
    addApp->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addApp->setText(QStringLiteral("+  Add app..."));
    addApp->setAccessibleName(QStringLiteral("Add app..."));
    addApp->setFont(vantrel::design::fontFor(FontToken{13, FontWeight::semibold}));
    addApp->setStyleSheet(QStringLiteral("QToolButton { color: %1; padding: 0 14px; text-align: left; border: none; }")
                              .arg(vantrel::design::toQColor(VantrelDesignToken::Color::brandAccent).name()));
    addApp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(addApp, &QToolButton::clicked, this,
            [this] { environment_.model.addKeyboardException(environment_.chooser); });
    addApp_ = addApp;
    add(exceptionsCard);
    QLabel* caption = styledLabel(
        QStringLiteral("In these apps, Ctrl and Super keep their own meaning, even in Full swap."),
        {11, FontWeight::regular}, SemanticStyle::tertiary, this);
    caption->setWordWrap(true);
    caption->setContentsMargins(2, 9, 2, 0);
    add(caption);

    // 11-12. Try it.
    add(new KeyboardSectionLabel(QStringLiteral("Try it"), false));
    // The card is given a function rather than a config, so it can read the current one whenever
    // it needs it.
    testField_ = new KeyboardTestFieldCard(environment_.monitors, [&model] { return model.config.get(); });
    add(testField_);

    // 13-14. Safety.
    add(new KeyboardSectionLabel(QStringLiteral("Safety"), false));
    auto* panic = new KeyboardCard(true);
    panic->setObjectName(QStringLiteral("keyboardPanicCard"));
    auto* panicRow = new QHBoxLayout(panic);
    panicRow->setContentsMargins(15, 15, 15, 15);
    panicRow->setSpacing(14);
    const QColor warning = vantrel::design::toQColor(VantrelDesignToken::Color::warning);
    panicRow->addWidget(badgeIcon(QStringLiteral("lifepreserver"), 20, warning, 38, 0.18));
    auto* panicTexts = new QVBoxLayout;
    panicTexts->setSpacing(4);
    panicTexts->addWidget(styledLabel(QStringLiteral("Panic switch"), {13, FontWeight::semibold}, std::nullopt, this));
    QLabel* panicDetail =
        styledLabel(QStringLiteral("Press this anytime keys feel wrong - it instantly turns remapping off."),
                    {11, FontWeight::regular}, SemanticStyle::secondary, this);
    panicDetail->setWordWrap(true);
    panicTexts->addWidget(panicDetail);
    panicRow->addLayout(panicTexts, 1);
    // Starts with no caps; showConfig() puts in the keys of the stored kill switch.
    killSwitchCaps_ = new VantrelKeyCombo({}, false);
    panicRow->addWidget(killSwitchCaps_);
    auto* pencil = new QToolButton;
    pencil->setObjectName(QStringLiteral("keyboardEditKillSwitch"));
    pencil->setAutoRaise(true);
    pencil->setToolTip(QStringLiteral("Change kill-switch"));
    pencil->setAccessibleName(QStringLiteral("Change kill-switch"));
    auto* pencilLayout = new QHBoxLayout(pencil);
    pencilLayout->setContentsMargins(0, 0, 0, 0);
    auto* pencilSymbol = new platform::SymbolView(QStringLiteral("pencil"), 14,
                                                  vantrel::design::semanticColor(SemanticStyle::primary, appearance));
    // The symbol lies over the button as a child widget. Letting mouse events through makes
    // presses and hovering on it count for the button.
    pencilSymbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    pencilLayout->addWidget(pencilSymbol);
    pencil->setFixedSize(28, 28);
    connect(pencil, &QToolButton::clicked, this, [this] { openKillSwitchSheet(); });
    editKillSwitch_ = pencil;
    panicRow->addWidget(pencil);
    add(panic);
    column->addStretch(1);

    // showConfig() uses the selector, switches, caps, labels and exception list without checking
    // for null, so it can only run once all of them exist. The same holds for the subscriptions
    // that follow.
    showConfig(config);
    configObserver_ = model.config.subscribe([this](const VantrelConfig& changed) { showConfig(changed); });
    // Without a queue to deliver on, changes to the installed applications are not observed, and
    // the list picks them up the next time showConfig() runs.
    if (environment_.mainQueue) {
        applicationsObserver_ = environment_.applications.observeChanges(
            environment_.mainQueue, [this] { showExceptions(environment_.model.config.get()); });
    }
}

// Both observers hold this panel and are cancelled before anything goes. The sheets are deleted
// here, while the members their callbacks use still exist; as mere children they would go only
// after those members. A closed sheet has left a null pointer, which delete accepts.
KeyboardPanelView::~KeyboardPanelView()
{
    configObserver_.cancel();
    applicationsObserver_.cancel();
    delete customSheet_;
    delete killSheet_;
}

// Brings every control in line with the given config. It reads nothing back from the controls, so
// it can run at any time and any number of times.
void KeyboardPanelView::showConfig(const VantrelConfig& config)
{
    modeSelector_->setMode(config.keyboard.mode);
    const auto appearance = vantrel::design::appearanceOf(*this);
    for (const auto& [chord, parts] : chords_) {
        const bool on = globalChordEnabled(config.keyboard, chord);
        // A switch the user has just clicked already holds the new value, so only those that
        // differ from the config are moved.
        if (parts.first->isChecked() != on)
            parts.first->setChecked(on);
        QPalette palette = parts.second->palette();
        palette.setColor(QPalette::WindowText, vantrel::design::semanticColor(
                                                   on ? SemanticStyle::primary : SemanticStyle::secondary, appearance));
        parts.second->setPalette(palette);
    }
    if (controlAltDelete_->isChecked() != config.keyboard.controlAltDeleteOpensActivityMonitor)
        controlAltDelete_->setChecked(config.keyboard.controlAltDeleteOpensActivityMonitor);
    killSwitchCaps_->setKeys(toQStringList(vantrel::core::displayKeys(config.keyboard.killSwitch)), false);
    // Each conflict becomes a sentence on a line of its own: two conflicts give two lines joined
    // by one line break. With none the text is empty and the label is hidden, so it takes no space
    // under the selector.
    QStringList conflicts;
    for (const auto& conflict :
         vantrel::core::hotKeyConflicts(vantrel::core::EffectiveConfig::fromConfig(config, false, std::nullopt)))
        conflicts.push_back(QString::fromStdString(conflict.description()) + QStringLiteral("."));
    hotKeyConflicts_->setText(conflicts.join(QLatin1Char('\n')));
    hotKeyConflicts_->setVisible(!conflicts.isEmpty());
    showExceptions(config);
    // An open editor is refreshed too, so it follows changes made elsewhere while it is up.
    if (customSheet_)
        customSheet_->refresh();
}

// Called for config changes and for changes to the installed applications, since the rows depend
// on both. It compares the wanted rows with those in the layout and rebuilds the whole list on any
// difference.
void KeyboardPanelView::showExceptions(const VantrelConfig& config)
{
    std::vector<KeyboardExceptionRowData> rows =
        keyboardExceptionRows(config.keyboard, *environment_.applications.snapshot());
    // Set before the early return below, because the status also depends on the mode, which can
    // change while the rows stay the same.
    status_->setText(QString::fromStdString(keyboardHeaderStatus(config.keyboard.mode, rows.size())));

    // Rows are made anew only when what they show changed, so an open menu
    // is not pulled from under the user by an unrelated change.
    std::vector<AppKeyboardPolicy> policies;
    for (const auto& row : rows)
        policies.push_back(shownKeyboardPolicy(config.keyboard, row.bundleID));
    const auto current = exceptionRows();
    // The row data and the policies are compared separately, as the policy shown is kept by each
    // row's menu. The size check comes first, so the loop never indexes past the rows in the
    // layout.
    bool same = rows == shownRows_ && current.size() == rows.size();
    for (std::size_t index = 0; same && index < rows.size(); ++index)
        same = current[index]->menu().policy() == policies[index];
    // On the first call with no exceptions, nothing differs from the empty shownRows_, yet the
    // layout is empty as well. The count check lets that call go on and put in the "Add app..."
    // button.
    if (same && exceptions_->count() > 0)
        return;
    shownRows_ = rows;

    // The layout gives up its items but not their widgets. Rows are deleted later and not at once,
    // because the choice that leads here may come from a row's own menu, whose callback is then
    // still running. The button is spared for use below.
    while (QLayoutItem* item = exceptions_->takeAt(0)) {
        if (item->widget() && item->widget() != addApp_)
            item->widget()->deleteLater();
        delete item;
    }
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // A copy for the callbacks, which live as long as the row, while the vector ends with this
        // call.
        const std::string bundleID = rows[index].bundleID;
        app::VantrelSettingsModel& model = environment_.model;
        auto* row = new KeyboardExceptionRow(
            rows[index], policies[index],
            [this, &model, bundleID](AppKeyboardPolicy policy) {
                // The policy is stored before the editor opens, so the config the editor reads
                // already has it.
                model.setAppKeyboardPolicy(policy, bundleID);
                if (policy == AppKeyboardPolicy::custom)
                    openCustomChordEditor(bundleID);
            },
            [this, &model, bundleID] {
                openCustomChordEditor(bundleID);
                model.setAppKeyboardPolicy(AppKeyboardPolicy::custom, bundleID);
            });
        exceptions_->addWidget(row);
        if (index + 1 < rows.size())
            exceptions_->addWidget(insetDivider(58));
    }
    // The button always has a divider above it. Two rows give row, divider, row, divider, button:
    // five items.
    exceptions_->addWidget(insetDivider(58));
    exceptions_->addWidget(addApp_);
}

std::vector<QWidget*> KeyboardPanelView::children() const { return children_; }

QString KeyboardPanelView::headerStatus() const { return status_->text(); }

// Only chords of the Shortcuts card have a switch; at() throws for any other.
vantrel::design::ToggleSwitch& KeyboardPanelView::chordSwitch(KeyboardChordID chord) const
{
    return *chords_.at(chord).first;
}

// Finds the rows by walking the layout, so rows taken out but not yet deleted are not among them.
// The cast gives null for dividers and the button, which skips them.
std::vector<KeyboardExceptionRow*> KeyboardPanelView::exceptionRows() const
{
    std::vector<KeyboardExceptionRow*> rows;
    for (int index = 0; index < exceptions_->count(); ++index) {
        if (auto* row = qobject_cast<KeyboardExceptionRow*>(exceptions_->itemAt(index)->widget()))
            rows.push_back(row);
    }
    return rows;
}

// At most one editor is open. Asking for the same application again keeps the present sheet, and
// another application replaces it.
void KeyboardPanelView::openCustomChordEditor(const std::string& bundleID)
{
    if (customSheet_ && customSheet_->bundleID() == bundleID)
        return;
    closeCustomChordEditor();
    editingCustomBundleID_ = bundleID;
    app::VantrelSettingsModel& model = environment_.model;
    customSheet_ = new CustomChordEditorSheet(
        bundleID, [&model] { return model.config.get(); },
        [&model](KeyboardChordID chord, bool on, const std::string& id) { model.setAppChord(chord, on, id); },
        [this] { closeCustomChordEditor(); }, this);
    // The flag is set before opening, since changing window flags hides a window already shown.
    // open() returns at once, so the sheet reports its end through the callback.
    customSheet_->setWindowFlag(Qt::Sheet);
    customSheet_->open();
}

// However the sheet goes, the identifier goes with it, so it does not come
// back when the panel is shown again.
void KeyboardPanelView::closeCustomChordEditor()
{
    editingCustomBundleID_.reset();
    // The member is cleared before the sheet is hidden, so a second call arriving meanwhile finds
    // nothing to close and showConfig() no longer refreshes it. The sheet itself may be the
    // caller, hence deleteLater().
    if (CustomChordEditorSheet* sheet = std::exchange(customSheet_, nullptr)) {
        sheet->hide();
        sheet->deleteLater();
    }
}

// A second click while the sheet is up does nothing. The sheet starts from the kill switch stored
// at this moment, and the result of setKillSwitch() is handed back to it.
void KeyboardPanelView::openKillSwitchSheet()
{
    if (killSheet_)
        return;
    app::VantrelSettingsModel& model = environment_.model;
    killSheet_ = new KillSwitchCaptureSheet(
        model.config.get().keyboard.killSwitch, environment_.monitors,
        [&model](const vantrel::core::KeyboardHotKey& hotKey) { return model.setKillSwitch(hotKey); },
        [this] { closeKillSwitchSheet(); }, this);
    killSheet_->setWindowFlag(Qt::Sheet);
    killSheet_->open();
    vantrel::core::VantrelLogger::app().notice("Kill-switch sheet opened");
}

void KeyboardPanelView::closeKillSwitchSheet()
{
    // Closes in the same order as the chord editor: pointer cleared, sheet hidden, deletion left
    // to the event loop. The null pointer is also what lets the pencil open a new sheet.
    if (KillSwitchCaptureSheet* sheet = std::exchange(killSheet_, nullptr)) {
        sheet->hide();
        sheet->deleteLater();
    }
}

} // namespace tervalin::input_settings
