#pragma once

class QWidget;
class TableView;

// How a table's rows are sized and what happens when one is chosen. Every operation has a default.
class TableViewDelegate
{
public:
    virtual ~TableViewDelegate() = default;

    // The row's height for the table's width, in points.
    virtual int heightForRow(TableView *tableView, int row, int width) const;
    // A view above the first row; the table takes it over.
    virtual QWidget *viewForHeader(TableView *tableView);
    virtual int heightForHeader(TableView *tableView) const;
    // A row was tapped, or activated from the keyboard (only while the table allows selection).
    virtual void didSelectRow(TableView *tableView, int row);
};
