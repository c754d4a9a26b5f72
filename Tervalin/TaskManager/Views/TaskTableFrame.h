// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace tervalin::app {

// The frame both process tabs share: a search field with its clear and
// refresh buttons, the table, and a footer with the count and "End Task".
// Return anywhere in the tab ends the selected task (as "End Task" does),
// except in the search field.
class TaskTableFrame final : public QWidget {
    Q_OBJECT
public:
    TaskTableFrame(const QString& placeholder, const QStringList& columns, QWidget* parent = nullptr);

    QLineEdit* search() const { return search_; }
    QTableWidget* table() const { return table_; }
    QLabel* count() const { return count_; }
    QPushButton* endTask() const { return endTask_; }
    QToolButton* refresh() const { return refresh_; }

    // The key of the selected row (the pid of its process; negative for a
    // row without a process here), or 0. End Task is enabled only for a pid.
    int selectedPid() const;
    // Fills the table, keeping the selection on the same key.
    void setRows(int rowCount, const std::function<void(int row)>& fillRow, int selectedPid);
    // Why End Task cannot act on the selection, beside the button and in its
    // tooltip; empty: nothing to say.
    void setEndTaskNote(const QString& note);
    QLabel* endTaskNote() const { return note_; }

signals:
    void searchChanged(const QString& text);
    void refreshClicked();
    void endTaskClicked();
    void headerClicked(int column);
    void selectionChangedByUser();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* search_;
    QToolButton* clear_;
    QToolButton* refresh_;
    QTableWidget* table_;
    QLabel* count_;
    QLabel* note_;
    QPushButton* endTask_;
    bool filling_ = false;
};

// A table cell's text; the pid is kept in the row's first cell.
void setCell(QTableWidget& table, int row, int column, const QString& text, int pid = 0);

} // namespace tervalin::app
