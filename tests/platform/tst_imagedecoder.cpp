#include "TestSupport.h"

#include "fakes/FakePictures.h"
#include "platform/images/ImageDecoder.h"

#include <QtEndian>

#include <zlib.h>

namespace {

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))), crc.data());
    return chunk + body + crc;
}

// A PNG whose header announces the size; its pixel data is a few bytes only.
QByteArray pngAnnouncing(quint32 width, quint32 height)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;
    header[9] = 2;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
           + pngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + pngChunk("IEND", {});
}

// A complete PNG of one colour (all bytes zero) at any size, as a service may send: a few hundred
// kilobytes that decode to width × height × channels bytes. Deflated row by row, so that making it
// takes no more memory than its output.
QByteArray uniformPng(quint32 width, quint32 height, bool alpha)
{
    const int channels = alpha ? 4 : 3;
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;
    header[9] = alpha ? 6 : 2;

    const QByteArray row(1 + qsizetype(width) * channels, '\0'); // filter byte 0, then the pixels
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    QByteArray deflated;
    char out[65536];
    for (quint32 y = 0; y < height; ++y) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, flush);
            deflated.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", deflated) + pngChunk("IEND", {});
}

// A GIF whose one frame is 1 × 1 on a canvas of the given size: the reader reports the frame's size
// before decoding, the decoded picture has the canvas's.
QByteArray gifOnCanvas(quint16 width, quint16 height)
{
    QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    qToLittleEndian(width, gif.data() + 6);
    qToLittleEndian(height, gif.data() + 8);
    return gif;
}

} // namespace

class TestImageDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("expected"); // invalid: refused

        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QTest::newRow("png") << FakePictures::encoded(picture, "PNG") << QSize(40, 30);
        QTest::newRow("jpeg") << FakePictures::encoded(picture, "JPEG") << QSize(40, 30);
        QTest::newRow("gif on its own canvas") << gifOnCanvas(1, 1) << QSize(1, 1);
        QTest::newRow("empty") << QByteArray() << QSize();
        QTest::newRow("not a picture") << QByteArray("plain text, no image") << QSize();
        QTest::newRow("truncated png") << FakePictures::encoded(picture, "PNG").left(40) << QSize();
        QTest::newRow("header wider than the limit") << pngAnnouncing(8193, 1) << QSize();
        QTest::newRow("header over the allocation limit") << pngAnnouncing(8000, 8000) << QSize();
        QTest::newRow("gif canvas taller than its header says") << gifOnCanvas(1, 32769) << QSize();
        QTest::newRow("gif canvas wider than its header says") << gifOnCanvas(9000, 1) << QSize();
        // Pictures are bounded by their pixel count (4096 × 4096), not only by their sides: a
        // picture of a service was 5600 × 5600 in 122 KB.
        QTest::newRow("5600 x 5600 RGBA") << uniformPng(5600, 5600, true) << QSize();
        QTest::newRow("one row over the pixel count") << uniformPng(8192, 2049, false) << QSize();
        QTest::newRow("at the pixel count") << uniformPng(8192, 2048, true) << QSize(8192, 2048);
        QTest::newRow("gif canvas over the pixel count") << gifOnCanvas(4200, 4200) << QSize();
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, expected);
        const auto image = ImageDecoder::decode(bytes);
        QCOMPARE(image.has_value(), expected.isValid());
        if (image)
            QCOMPARE(image->size(), expected);
    }
};

PIXOVERA_TEST_MAIN(TestImageDecoder)

#include "tst_imagedecoder.moc"
