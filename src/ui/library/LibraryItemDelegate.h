#pragma once

#include <QStyledItemDelegate>

class LibraryThumbnails;

// Paints one picture of the grid: its thumbnail (or a plain tile while it is being made), rounded,
// with a ring when it is the current one.
class LibraryItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    LibraryItemDelegate(LibraryThumbnails &thumbnails, QObject *parent = nullptr);

    void setCellSide(int side) { m_side = side; }
    int cellSide() const { return m_side; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kSpacing = 6;

private:
    LibraryThumbnails &m_thumbnails;
    int m_side = 160;
};
