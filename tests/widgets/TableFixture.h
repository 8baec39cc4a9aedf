/*
 * Test fixture that fills a table with one titled row per list entry and records what the table
 * does with those rows. Rows installs itself as both data source and delegate, and registers a
 * factory that counts each new RecordingCell. cellForRow dequeues a cell and sets its label; each
 * reset logs that label to the shared journal before clearing it. Selected rows are collected in
 * order.
 */
#pragma once

#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"

#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

// A row with a button, that writes down when it is reset.
class RecordingCell final : public TableViewCell
{
public:
    RecordingCell(QStringList *journal, bool selectable)
        : TableViewCell(QStringLiteral("row"))
        , button(new QPushButton(QStringLiteral("Act"), this))
        , m_journal(journal)
    {
        setSelectionStyle(selectable ? SelectionStyle::gray : SelectionStyle::none);
        // At (20,20) and 30 high, the button fits inside a row of the default 100 height.
        button->setGeometry(20, 20, 80, 30);
    }
    void prepareForReuse() override
    {
        TableViewCell::prepareForReuse();
        // Runs after the base reset and logs the label the cell held before reuse, e.g. "reset row
        // 3".
        m_journal->append(QStringLiteral("reset ") + label);
        label.clear();
    }

    QPushButton *button;
    QString label;

private:
    QStringList *m_journal;
};

// Rows titled by a list, each `rowHeight` high, in a table of its own.
class Rows final : public TableViewDataSource, public TableViewDelegate
{
public:
    explicit Rows(TableView *table, int count, int rowHeight = 100, bool selectable = false)
        : m_table(table), m_rowHeight(rowHeight)
    {
        for (int i = 0; i < count; ++i)
            titles.append(QStringLiteral("row %1").arg(i));
        table->setDataSource(this);
        table->setDelegate(this);
        table->registerCell(QStringLiteral("row"), [this, selectable] {
            // Counts only factory calls, so comparing it with the number of rows shown tells how
            // many cells were reused.
            ++made;
            return new RecordingCell(&journal, selectable);
        });
    }

    int numberOfRows(TableView *) const override { return int(titles.size()); }
    TableViewCell *cellForRow(TableView *table, int row) override
    {
        // The factory registered for "row" in the constructor builds RecordingCell, which this
        // cast relies on.
        auto *cell = static_cast<RecordingCell *>(table->dequeueReusableCell(QStringLiteral("row")));
        cell->label = titles.at(row);
        return cell;
    }
    int heightForRow(TableView *, int, int) const override { return m_rowHeight; }
    void didSelectRow(TableView *, int row) override { selected.append(row); }

    // Casts whatever the table holds for that row, without a check.
    RecordingCell *cell(int row) const { return static_cast<RecordingCell *>(m_table->cellForRow(row)); }

    QStringList titles;
    QStringList journal;
    QList<int> selected;
    int made = 0;

private:
    TableView *m_table;
    int m_rowHeight;
};
