/*
 * Draws small gradient pictures in memory and serves them. encode() paints the pixels, and
 * encoded() writes them through a QBuffer using Qt's image writer. serve() adds a route that picks
 * PNG or JPEG from the requested extension, and url() builds the address that route answers.
 */
#include "fakes/FakePictures.h"

#include "fakes/FakeHttpServer.h"

#include <QBuffer>
#include <QImage>

namespace FakePictures {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray encode(const QString &format, QSize size, QColor tint)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Red runs from left to right. For width 64 and x = 63, shade is 255, so red is (59 +
            // 255) / 2 = 157. At width 1, shade stays 0, which avoids a division by zero.
            const int shade = size.width() > 1 ? 255 * x / (size.width() - 1) : 0;
            image.setPixel(x, y, qRgb((tint.red() + shade) / 2, (tint.green() + y) % 256, tint.blue()));
        }
    }
    // Any format other than "png", in any letter case, is encoded as JPEG.
    const bool isPng = format.compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0;
    return encoded(image, isPng ? "PNG" : "JPEG");
}

QByteArray png(QSize size)
{
    return encode(QStringLiteral("png"), size);
}

QByteArray jpeg(QSize size)
{
    return encode(QStringLiteral("jpeg"), size);
}

void serve(FakeHttpServer &server)
{
    server.on("GET", QStringLiteral("/pictures/[A-Za-z0-9_-]+\\.(png|jpg|jpeg)"), [](const RecordedRequest &request) {
        // The route pattern lets only png, jpg or jpeg through, so the part after the last dot is
        // one of those. Every served picture has the default 64x64 size.
        const QString format = request.path.section(QLatin1Char('.'), -1);
        const bool isPng = format == QStringLiteral("png");
        return FakeResponse::raw(encode(format), 200, isPng ? "image/png" : "image/jpeg");
    });
}

QUrl url(const FakeHttpServer &server, const QString &name, const QString &format)
{
    // Keeps the path of a mounted fake's base URL.
    QUrl address = server.baseUrl();
    address.setPath(address.path() + QStringLiteral("/pictures/") + name + QLatin1Char('.') + format);
    return address;
}

} // namespace FakePictures
