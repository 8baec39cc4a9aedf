#pragma once

class TableView;
class TableViewCell;

// What a table shows: how many rows, and the cell for each (usually one the table hands back for reuse).
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfRows(TableView *tableView) const = 0;
    virtual TableViewCell *cellForRow(TableView *tableView, int row) = 0;
};
