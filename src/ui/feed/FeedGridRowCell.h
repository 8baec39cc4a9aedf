#pragma once

#include "feed/FeedGeneration.h"
#include "platform/widgets/TableViewCell.h"

#include <QList>

class FeedGenerationCell;
class ImageDownloader;

// One row of the desktop feed's grid: up to a row's worth of cards side by side, each a whole feed
// card, equally wide, with a gap between them.
class FeedGridRowCell final : public TableViewCell
{
    Q_OBJECT

public:
    static constexpr auto kReuseIdentifier = "FeedGridRowCell";
    static constexpr int kGap = 16;
    // The width a card aims at; a row holds as many as fit, at least one.
    static constexpr int kCardWidth = 360;

    explicit FeedGridRowCell(ImageDownloader &images, QWidget *parent = nullptr);

    // The items of this row, of a grid with `columns` columns.
    void configure(const QList<FeedGeneration> &items, int columns);
    void prepareForReuse() override;
    const QList<FeedGenerationCell *> &cards() const { return m_cards; }

    static int columnsFor(int width);
    static int cardWidth(int width, int columns);
    static int rowHeight(int width, int columns);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCards();

    ImageDownloader &m_images;
    QList<FeedGenerationCell *> m_cards;
    int m_columns = 1;
};
