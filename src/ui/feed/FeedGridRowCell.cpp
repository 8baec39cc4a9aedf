/*
 * Lays out one row of the desktop feed grid. The static helpers turn a width into a column count,
 * a card width and a row height. configure fills the row with one card per item. Cards are created
 * only when the row needs more than it already holds, and are kept across calls. Cards past the
 * current items are hidden, and placeCards sets every card's geometry from the current width after
 * each configure and each resize.
 */
#include "ui/feed/FeedGridRowCell.h"

#include "ui/feed/FeedGenerationCell.h"

#include <algorithm>

FeedGridRowCell::FeedGridRowCell(ImageDownloader &images, QWidget *parent)
    : TableViewCell(QString::fromLatin1(kReuseIdentifier), parent)
    , m_images(images)
{
    setSelectionStyle(SelectionStyle::none);
}

int FeedGridRowCell::columnsFor(int width)
{
    // Counts how many cards fit when n cards need n - 1 inner gaps. For a width of 1000: (1000 +
    // 16) / (360 + 16) = 2. A width narrower than one card still gets 1.
    return std::max(1, (width + kGap) / (kCardWidth + kGap));
}

int FeedGridRowCell::cardWidth(int width, int columns)
{
    const int count = std::max(1, columns);
    // There are columns + 1 gaps, which include both outer edges. For example, 1000 wide with 2
    // columns gives (1000 - 48) / 2 = 476. The columns value is clamped to at least 1 so the
    // division is safe, and the result never goes below 0.
    return std::max(0, (width - kGap * (count + 1)) / count);
}

int FeedGridRowCell::rowHeight(int width, int columns)
{
    return FeedGenerationCell::rowHeight(cardWidth(width, columns)) + kGap;
}

void FeedGridRowCell::configure(const QList<FeedGeneration> &items, int columns)
{
    m_columns = std::max(1, columns);
    // Cards only ever grow in number. A shorter row keeps its extra cards, hidden, ready for
    // reuse.
    while (m_cards.size() < items.size()) {
        auto *card = new FeedGenerationCell(m_images, this);
        m_cards.append(card);
    }
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        FeedGenerationCell *card = m_cards.at(i);
        if (i < items.size()) {
            card->prepareForReuse();
            card->feedGeneration = items.at(i);
            card->configure();
            card->show();
        } else {
            card->prepareForReuse();
            card->hide();
        }
    }
    placeCards();
}

void FeedGridRowCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    for (FeedGenerationCell *card : std::as_const(m_cards))
        card->prepareForReuse();
}

void FeedGridRowCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    placeCards();
}

void FeedGridRowCell::placeCards()
{
    const int side = cardWidth(width(), m_columns);
    const int cardHeight = FeedGenerationCell::rowHeight(side);
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        m_cards.at(i)->setGeometry(kGap + int(i) * (side + kGap), 0, side, cardHeight);
}
