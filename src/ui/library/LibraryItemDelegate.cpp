/*
 * Paints grid cells from the model's path or URL roles through the thumbnail cache. A cell without
 * a thumbnail yet gets the placeholder fill. sizeHint gives every cell the same square side, set
 * with setCellSide.
 */
#include "ui/library/LibraryItemDelegate.h"

#include "ui/library/LibraryColors.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/LibraryThumbnails.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kRadius = 6;
constexpr qreal kRing = 3;

} // namespace

LibraryItemDelegate::LibraryItemDelegate(LibraryThumbnails &thumbnails, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_thumbnails(thumbnails)
{
}

void LibraryItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Each tile is inset by half the spacing on every side, so neighbours end up kSpacing apart: a
    // 160-pixel cell gives a 154-pixel tile.
    const QRectF tile = QRectF(option.rect).adjusted(kSpacing / 2.0, kSpacing / 2.0, -kSpacing / 2.0, -kSpacing / 2.0);
    QPainterPath rounded;
    rounded.addRoundedRect(tile, kRadius, kRadius);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QString path = index.data(LibraryListModel::PicturePathRole).toString();
    // The URL is read only when there is no file path. With both empty, thumbnail returns nothing
    // and the placeholder is drawn.
    const QUrl url = path.isEmpty() ? index.data(LibraryListModel::PictureUrlRole).toUrl() : QUrl();
    // The call may queue work and return nothing. The cell then shows the placeholder until it is
    // painted again.
    if (const std::optional<QImage> thumbnail = m_thumbnails.thumbnail(path, url)) {
        painter->setClipPath(rounded);
        painter->drawImage(tile, *thumbnail);
        painter->setClipping(false);
    } else {
        painter->fillPath(rounded, LibraryColors::placeholder(option.palette));
    }
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        const bool focused = option.state & QStyle::State_HasFocus;
        // A focused cell gets a 3-pixel ring and a cell that is only selected gets a 2-pixel ring.
        QPen ring(LibraryColors::selection(option.palette), focused ? kRing : kRing - 1);
        painter->setPen(ring);
        painter->setBrush(Qt::NoBrush);
        // The ring is inset by half its width so the stroke stays inside the tile.
        painter->drawRoundedRect(tile.adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2), kRadius, kRadius);
    }
    // Restoring undoes the antialiasing, pen and brush, so the view's next cell starts clean.
    painter->restore();
}

QSize LibraryItemDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(m_side, m_side);
}
