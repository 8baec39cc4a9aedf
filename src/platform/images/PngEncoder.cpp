#include "platform/images/PngEncoder.h"

#include "platform/BackgroundPool.h"
#include "platform/images/PixelLimit.h"

#include <QColorSpace>
#include <QThread>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMinRowsPerStrip = 64;
constexpr quint8 kPaethFilter = 4;
// Strips that run-length coding shrinks to under a tenth are "flat" (see compressStrip).
constexpr qsizetype kFlatRatio = 10;

// Without branches: on grainy pictures the predictor's choice is random and branches mispredict.
inline quint8 paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    const int nearer = pa <= pb ? a : b;
    const int distance = pa <= pb ? pa : pb;
    return quint8(distance <= pc ? nearer : c);
}

void filterRow(const uchar *current, const uchar *previous, qsizetype rowBytes, int bpp, uchar *out)
{
    *out++ = kPaethFilter;
    if (!previous) {
        // Without a row above, Paeth predicts from the left neighbour alone.
        std::copy(current, current + bpp, out);
        for (qsizetype x = bpp; x < rowBytes; ++x)
            out[x] = uchar(current[x] - current[x - bpp]);
        return;
    }
    for (int x = 0; x < bpp; ++x)
        out[x] = uchar(current[x] - previous[x]);
    for (qsizetype x = bpp; x < rowBytes; ++x)
        out[x] = uchar(current[x] - paeth(current[x - bpp], previous[x], previous[x - bpp]));
}

struct Strip
{
    int firstRow = 0;
    int endRow = 0;
    bool last = false;
    QByteArray deflated;
    uLong adler = 1;
    bool ok = false;
};

// Raw deflate blocks of the input; all but the last strip end with a sync flush so that the strips
// join into one stream.
bool deflateInto(QByteArray &out, const Bytef *input, qsizetype length, bool last, int level, int strategy)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy) != Z_OK)
        return false;
    out.resize(qsizetype(deflateBound(&stream, uLong(length))) + 64);
    stream.next_in = const_cast<Bytef *>(input);
    stream.avail_in = uInt(length);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool complete = last ? result == Z_STREAM_END : (result == Z_OK && stream.avail_in == 0 && stream.avail_out > 0);
    out.resize(out.size() - qsizetype(stream.avail_out));
    deflateEnd(&stream);
    return complete;
}

// Filters and deflates the strip's rows. Run-length coding is fast and as good as LZ77 on photographs;
// flat pictures (drawn art, gradients) repeat whole sequences of filtered bytes that only LZ77 finds,
// and for such well-compressible rows matching is cheap, so they get a second try with it.
void compressStrip(Strip &strip, const QImage &image, int bpp, QByteArray &filtered)
{
    const qsizetype rowBytes = qsizetype(image.width()) * bpp;
    const qsizetype stride = rowBytes + 1;
    for (int y = strip.firstRow; y < strip.endRow; ++y) {
        filterRow(image.constScanLine(y), y > 0 ? image.constScanLine(y - 1) : nullptr, rowBytes, bpp,
                  reinterpret_cast<uchar *>(filtered.data()) + y * stride);
    }
    const auto *input = reinterpret_cast<const Bytef *>(filtered.constData() + strip.firstRow * stride);
    const qsizetype length = (strip.endRow - strip.firstRow) * stride;
    strip.adler = adler32_z(1, input, size_t(length));

    if (!deflateInto(strip.deflated, input, length, strip.last, 1, Z_RLE))
        return;
    if (strip.deflated.size() * kFlatRatio < length) {
        QByteArray matched;
        if (deflateInto(matched, input, length, strip.last, 5, Z_DEFAULT_STRATEGY) && matched.size() < strip.deflated.size())
            strip.deflated = std::move(matched);
    }
    strip.ok = true;
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const quint32 length = qToBigEndian(quint32(data.size()));
    png.append(reinterpret_cast<const char *>(&length), 4);
    const qsizetype start = png.size();
    png.append(type, 4);
    png.append(data);
    const quint32 crc = qToBigEndian(quint32(crc32_z(0, reinterpret_cast<const Bytef *>(png.constData() + start),
                                                     size_t(png.size() - start))));
    png.append(reinterpret_cast<const char *>(&crc), 4);
}

} // namespace

namespace PngEncoder {

QByteArray encode(const QImage &source)
{
    BackgroundPool::enter();
    // The copies below (colour space, format, filtered rows) each take about the picture's size.
    if (source.isNull() || !PixelLimit::allows(source.size()))
        return {};
    QImage image = source;
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    const bool alpha = image.hasAlphaChannel();
    image = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    const int bpp = alpha ? 4 : 3;
    const int height = image.height();
    const qsizetype stride = qsizetype(image.width()) * bpp + 1;

    QByteArray filtered(stride * height, Qt::Uninitialized);
    const int parts = std::clamp(std::min(QThread::idealThreadCount(), height / kMinRowsPerStrip), 1, 16);
    QList<Strip> strips(parts);
    for (int i = 0; i < parts; ++i) {
        strips[i].firstRow = int(qint64(height) * i / parts);
        strips[i].endRow = int(qint64(height) * (i + 1) / parts);
        strips[i].last = i == parts - 1;
    }
    // The strips run on the background threads, which give way to the GUI thread and the display server.
    BackgroundPool::blockingMap(strips, [&image, bpp, &filtered](Strip &strip) { compressStrip(strip, image, bpp, filtered); });

    QByteArray zlib("\x78\x01", 2); // deflate, 32 KiB window (the level field is only a hint)
    uLong adler = 1;
    for (const Strip &strip : std::as_const(strips)) {
        if (!strip.ok)
            return {};
        zlib.append(strip.deflated);
        adler = adler32_combine(adler, strip.adler, z_off_t((strip.endRow - strip.firstRow) * stride));
    }
    const quint32 checksum = qToBigEndian(quint32(adler));
    zlib.append(reinterpret_cast<const char *>(&checksum), 4);

    QByteArray header(13, '\0');
    qToBigEndian(quint32(image.width()), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = alpha ? 6 : 2; // RGBA or RGB
    // compression, filter method and interlace stay 0

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(zlib.size() + 64);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return png;
}

bool hasSignature(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\x89PNG\r\n\x1a\n", 8));
}

} // namespace PngEncoder
