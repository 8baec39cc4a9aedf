/*
 * Collects thumbnails, samples addressed by row and column, and labelled extras, then lays them
 * out on one grey sheet when render is called. Thumbnails go as circles along the top row, the
 * samples in a grid beneath it, and the extras side by side at the bottom with their labels.
 * Samples are scaled to 150 × 150 as they are added; thumbnails and extras are kept as given until
 * drawing.
 */
#include "ContactSheet.h"

#include "Filters.h"

#include <QPainter>

namespace {
constexpr int kCell = 150, kGap = 6;
}

void ContactSheet::addSample(int row, int column, const QImage &image)
{
    // Aspect ratio is ignored, so every sample fills its square cell exactly.
    m_samples.append({row, column, image.scaled(kCell, kCell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
}

void ContactSheet::addExtra(const QString &label, const QImage &image)
{
    m_extras.append({label, image});
}

QImage ContactSheet::render() const
{
    // Columns are set by the thumbnail count or the widest sample column, whichever is larger.
    // rows counts sample rows only, and the thumbnail row is added on top of it.
    int rows = 0, columns = int(m_thumbnails.size());
    for (const Cell &cell : m_samples) {
        rows = std::max(rows, cell.row + 1);
        columns = std::max(columns, cell.column + 1);
    }
    const int width = columns * (kCell + kGap) + kGap;
    // Example: three sample rows put the extras at 6 + 156 × 4 + 20 = 650. The sheet adds 420
    // below that for extras up to 360 px tall plus their labels.
    const int extrasTop = kGap + (kCell + kGap) * (rows + 1) + 20;
    QImage sheet(width, extrasTop + 420, QImage::Format_RGB32);
    sheet.fill(QColor(0x2a2a2e));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Each thumbnail is inset 25 px on every side of its cell.
    for (int i = 0; i < m_thumbnails.size(); ++i)
        p.drawImage(QRect(kGap + i * (kCell + kGap) + 25, kGap + 25, kCell - 50, kCell - 50),
                    Filters::circleCrop(m_thumbnails[i], 300));
    for (const Cell &cell : m_samples)
        p.drawImage(kGap + cell.column * (kCell + kGap), kGap + (cell.row + 1) * (kCell + kGap), cell.image);
    int x = kGap;
    p.setPen(Qt::white);
    for (const auto &[label, image] : m_extras) {
        const QSize fit = image.size().scaled(QSize(400, 360), Qt::KeepAspectRatio);
        p.fillRect(QRect(x, extrasTop, fit.width(), fit.height()), QColor(0x8a8a90));
        p.drawImage(QRect(QPoint(x, extrasTop), fit), image);
        p.drawText(QPoint(x, extrasTop + fit.height() + 24), label);
        // Extras run in a single line with 20 px between them.
        x += fit.width() + 20;
    }
    return sheet;
}
