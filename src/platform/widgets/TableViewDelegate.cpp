/*
 * The default answers give each row the standard cell height and no header, and choosing a row
 * does nothing.
 */
#include "platform/widgets/TableViewDelegate.h"

#include "platform/widgets/TableViewCell.h"

int TableViewDelegate::heightForRow(TableView *, int, int) const
{
    return TableViewCell::kDefaultHeight;
}

QWidget *TableViewDelegate::viewForHeader(TableView *)
{
    return nullptr;
}

int TableViewDelegate::heightForHeader(TableView *) const
{
    return 0;
}

void TableViewDelegate::didSelectRow(TableView *, int)
{
}
