// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/ApplicationChooserDialog.h"

#include "Platform/Foundation/Text/LocaleCollator.h"
#include "Platform/UI/PlainText.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {

// Lets the user pick one application from a sorted list that a search field narrows. The
// constructor copies and sorts the listed entries once, builds the widgets and calls filter, which
// rebuilds the rows whenever the text changes. Each row carries its index into entries_, by which
// selectedApplication finds the record, so entries_ must not change once rows exist. An entry
// without a name goes by its id, both in the rows and in the sort.
QString shownName(const DesktopEntryRecord& entry)
{
    return QString::fromStdString(entry.name.empty() ? entry.id : entry.name);
}

} // namespace

ApplicationChooserDialog::ApplicationChooserDialog(const DesktopEntrySnapshot& applications, const QString& title,
                                                   const QString& prompt, QWidget* parent)
    : QDialog(parent), search_(new QLineEdit), list_(new QListWidget), confirm_(nullptr)
{
    setObjectName(QStringLiteral("ApplicationChooserDialog"));
    setWindowTitle(title);
    resize(420, 480);
    for (const auto& [id, entry] : applications.installed) {
        if (entry.listed)
            entries_.push_back(entry);
    }
    const LocaleCollator collator;
    // Entries whose names compare equal keep the order they had in the snapshot.
    std::stable_sort(entries_.begin(), entries_.end(), [&collator](const auto& lhs, const auto& rhs) {
        return collator.compare(lhs.name.empty() ? lhs.id : lhs.name, rhs.name.empty() ? rhs.id : rhs.name) < 0;
    });

    // The search field, the list and the buttons are created without a parent; adding them to this
    // layout makes the dialog their owner.
    auto* column = new QVBoxLayout(this);
    search_->setObjectName(QStringLiteral("applicationChooserSearch"));
    search_->setPlaceholderText(QStringLiteral("Search"));
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);
    list_->setObjectName(QStringLiteral("applicationChooserList"));
    list_->setIconSize(QSize(24, 24));
    column->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    confirm_ = buttons->addButton(prompt, QDialogButtonBox::AcceptRole);
    // Return in the search field presses the default button, which does nothing while an empty
    // list keeps it disabled.
    confirm_->setDefault(true);
    column->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { filter(text); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { confirm_->setEnabled(row >= 0); });
    connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the list for the first time. confirm_ has to exist by now, as filter enables or
    // disables it.
    filter(QString());
    search_->setFocus();
}

void ApplicationChooserDialog::filter(const QString& text)
{
    const QString wanted = text.trimmed();
    list_->clear();
    for (std::size_t index = 0; index < entries_.size(); ++index) {
        const DesktopEntryRecord& entry = entries_[index];
        const QString name = shownName(entry);
        if (!wanted.isEmpty() && !name.contains(wanted, Qt::CaseInsensitive)
            && !QString::fromStdString(entry.id).contains(wanted, Qt::CaseInsensitive))
            continue;
        auto* item = new QListWidgetItem(name, list_);
        // A row number is no index once the list is narrowed: if only entries 1 and 4 match, row 1
        // carries 4.
        item->setData(Qt::UserRole, static_cast<qulonglong>(index));
        item->setToolTip(plainToolTip(QString::fromStdString(entry.id)));
        if (!entry.icon.empty())
            item->setIcon(QIcon::fromTheme(QString::fromStdString(entry.icon)));
    }
    list_->setCurrentRow(list_->count() > 0 ? 0 : -1);
    // Set directly because with no match the row can stay at -1, and then currentRowChanged does
    // not fire.
    confirm_->setEnabled(list_->currentRow() >= 0);
}

std::optional<DesktopEntryRecord> ApplicationChooserDialog::selectedApplication() const
{
    const QListWidgetItem* item = list_->currentItem();
    if (item == nullptr)
        return std::nullopt;
    return entries_[item->data(Qt::UserRole).toULongLong()];
}

QStringList ApplicationChooserDialog::shownNames() const
{
    QStringList names;
    for (int row = 0; row < list_->count(); ++row)
        names.append(list_->item(row)->text());
    return names;
}

std::optional<DesktopEntryRecord> ApplicationChooserDialog::choose(const DesktopEntrySnapshot& applications,
                                                                   const QString& title, const QString& prompt,
                                                                   QWidget* parent)
{
    ApplicationChooserDialog dialog(applications, title, prompt, parent);
    // Cancel, Escape and closing the window all count as no choice. An accepted record is returned
    // by value, so it outlives the dialog.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedApplication();
}

} // namespace platform
