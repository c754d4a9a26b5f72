// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SettingsSidebar.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/SectionSearch.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/SettingsColors.h"
#include "Tervalin/Settings/Views/SidebarMasterToggle.h"
#include "Tervalin/Settings/Views/SidebarNavRow.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/TextColor.h"
#include "VantrelDesign/VantrelWindowMark.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::setTextColor;

namespace {

// Builds the settings window's dark side column: name, master toggle, search field and a scrolling
// list of sections. The rows are made once in the constructor, and rebuild later shows, hides and
// restyles them. Typing in the search field and changes in the model both lead to rebuild, which
// reads the current state afresh. Clicking a row just sets the selected section in the model, and
// the highlight follows from the subscription.
const QColor background = QColor::fromRgbF(0.135f, 0.158f, 0.24f);

QColor white(float opacity) { return QColor::fromRgbF(1, 1, 1, opacity); }

} // namespace

SettingsSidebar::SettingsSidebar(app::VantrelSettingsModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("settingsSidebar"));
    setFixedWidth(columnWidth);
    // Dark whatever the desktop's theme: the column's texts are white.
    QPalette dark = vantrel::design::paletteFor(vantrel::design::Appearance::dark);
    dark.setColor(QPalette::Window, background);
    // Child widgets inherit this palette, so parts without colours of their own turn dark as well.
    setPalette(dark);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(44);

    // The header: the mark and the name, 34 high with its padding.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 0, 16, 12);
    header->setSpacing(9);
    header->addWidget(new vantrel::design::VantrelWindowMark(22, this));
    auto* name = new QLabel(QStringLiteral("Tervalin"), this);
    name->setFont(vantrel::design::fontFor(FontToken{17, FontWeight::semibold}));
    name->setFixedHeight(22);
    QFont bold = name->font();
    // Raises the semibold weight that fontFor was asked for to bold, keeping the rest of the font.
    bold.setBold(true);
    name->setFont(bold);
    setTextColor(*name, Qt::white);
    header->addWidget(name);
    header->addStretch(1);
    column->addLayout(header);

    auto* masterRow = new QHBoxLayout;
    masterRow->setContentsMargins(12, 0, 12, 12);
    master_ = new SidebarMasterToggle(model, this);
    masterRow->addWidget(master_);
    column->addLayout(masterRow);

    auto* searchBox = new RoundedFill(7, [](const QWidget&) { return white(0.09f); }, this);
    searchBox->setFixedHeight(30);
    auto* searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(9, 0, 9, 0);
    searchLayout->setSpacing(7);
    searchLayout->addWidget(new platform::SymbolView(QStringLiteral("magnifyingglass"), 12, white(0.28f), searchBox));
    search_ = new QLineEdit(searchBox);
    search_->setObjectName(QStringLiteral("settingsSearchField"));
    search_->setPlaceholderText(QStringLiteral("Search settings"));
    search_->setFrame(false);
    search_->setFont(vantrel::design::fontFor(FontToken{11}));
    QPalette searchPalette = search_->palette();
    searchPalette.setColor(QPalette::Text, white(0.86f));
    searchPalette.setColor(QPalette::PlaceholderText, white(0.34f));
    // Lets the rounded box behind the field show through.
    searchPalette.setColor(QPalette::Base, Qt::transparent);
    search_->setPalette(searchPalette);
    searchLayout->addWidget(search_, 1);
    clear_ = new QToolButton(searchBox);
    clear_->setObjectName(QStringLiteral("settingsSearchClear"));
    clear_->setAutoRaise(true);
    clear_->setAccessibleName(QStringLiteral("Clear search"));
    auto* clearSymbol = new platform::SymbolView(QStringLiteral("xmark.circle.fill"), 12, white(0.34f), clear_);
    // The symbol lies on top of the button, so without this it would take the clicks meant for it.
    clearSymbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    clear_->setFixedSize(14, 14);
    clearSymbol->setGeometry(1, 1, 12, 12);
    clear_->setVisible(false);
    searchLayout->addWidget(clear_);
    // Clearing raises textChanged, so rebuild lists the sections again and hides this button.
    connect(clear_, &QToolButton::clicked, search_, &QLineEdit::clear);
    connect(search_, &QLineEdit::textChanged, this, [this] { rebuild(); });
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 12);
    searchRow->addWidget(searchBox);
    column->addLayout(searchRow);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the list paints a background, so the colour from paintEvent shows
    // behind the rows.
    scroll->viewport()->setAutoFillBackground(false);
    list_ = new QWidget(scroll);
    list_->setAutoFillBackground(false);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(12, 0, 12, 12);
    listLayout_->setSpacing(2);
    // rebuild walks rows_ in this order and relies on it to match the search results.
    for (const app::SettingsSection section : app::allSettingsSections) {
        auto* row = new SidebarNavRow(section, false, std::nullopt, list_);
        connect(row, &QAbstractButton::clicked, this, [this, section] { model_.selectedSection.set(section); });
        listLayout_->addWidget(row);
        rows_.push_back(row);
    }
    noMatches_ = new QLabel(QStringLiteral("No matches"), list_);
    noMatches_->setObjectName(QStringLiteral("sidebarNoMatches"));
    noMatches_->setFont(vantrel::design::fontFor(FontToken{11}));
    noMatches_->setContentsMargins(10, 8, 10, 8);
    setTextColor(*noMatches_, white(0.42f));
    listLayout_->addWidget(noMatches_);
    listLayout_->addStretch(1);
    scroll->setWidget(list_);
    column->addWidget(scroll, 1);

    // The generic parameter lets one callback serve sources that report different types. The
    // reported value is ignored because rebuild reads what it needs from the model.
    const auto changed = [this](const auto&) { rebuild(); };
    observers_.push_back(model.config.subscribe(changed));
    observers_.push_back(model.runtimePaused.subscribe(changed));
    observers_.push_back(model.selectedSection.subscribe(changed));
    observers_.push_back(model.agentHealth.subscribe(changed));
    observers_.push_back(model.permissions().observeSnapshot(changed));
    // The first fill. It must come after the toggle, the search parts, the rows and the "No
    // matches" label exist, since rebuild uses them without a check.
    rebuild();
}

SettingsSidebar::~SettingsSidebar() = default;

void SettingsSidebar::rebuild()
{
    master_->refresh();
    const QString query = search_->text();
    clear_->setVisible(!query.isEmpty());

    const std::string queryText = query.toStdString();
    const std::vector<app::SettingsSection> sections = filteredSections(queryText);
    // With no section selected, the dashboard's row is highlighted.
    const app::SettingsSection selected = model_.selectedSection.get().value_or(app::SettingsSection::dashboard);
    const auto screenRecording = model_.permissionStatus(vantrel::permissions::VantrelPermission::screenRecording);

    // The rows stay; the search only shows and hides them, in their order.
    QStringList listed;
    std::size_t next = 0;
    // Walks rows and results together in one pass. With rows A, B, C and results A, C: A matches
    // and next becomes 1, B is not C and hides, then C matches. The results must keep the rows'
    // order; one out of place would never match, and the rows after it would hide.
    for (SidebarNavRow* row : rows_) {
        const bool shown = next < sections.size() && sections[next] == row->section();
        if (shown) {
            ++next;
            listed << row->text();
            // Hidden rows keep their old look. This is harmless because a row is refreshed in the
            // same pass that shows it again.
            row->setSelected(row->section() == selected);
            row->setStatus(sidebarStatus(row->section(), model_.config.get(), screenRecording));
        }
        row->setVisible(shown);
    }
    noMatches_->setVisible(sections.empty());
    // Logged on each rebuild while a search is typed, so a change in the model repeats the line.
    if (!query.isEmpty()) {
        vantrel::core::VantrelLogger::app().notice("Settings search lists: "
                                                   + (sections.empty() ? std::string("no matches")
                                                                       : listed.join(QStringLiteral(", ")).toStdString()));
    }
}

std::vector<SidebarNavRow*> SettingsSidebar::rows() const
{
    std::vector<SidebarNavRow*> shown;
    for (SidebarNavRow* row : rows_) {
        // isHidden tells whether the row itself was hidden, so the result is right even before the
        // window is shown.
        if (!row->isHidden())
            shown.push_back(row);
    }
    return shown;
}

bool SettingsSidebar::showsNoMatches() const { return !noMatches_->isHidden(); }

void SettingsSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole column, including the gaps between rows, with the same colour the palette
    // uses for the window.
    painter.fillRect(rect(), background);
}

} // namespace tervalin::settings
