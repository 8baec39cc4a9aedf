#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QUrl>

class FakeHttpServer;
class QImage;

// Small pictures made on the fly, and the route that serves them, so that fakes of image services
// can hand out URLs that really download.
namespace FakePictures {

// Qt's default encoding of a picture in a format ("PNG", "JPEG").
QByteArray encoded(const QImage &image, const char *format);
// A gradient picture encoded as "png" or "jpeg"/"jpg".
QByteArray encode(const QString &format, QSize size = QSize(64, 64), QColor tint = QColor(0x3B, 0x82, 0xF6));
QByteArray png(QSize size = QSize(64, 64));
QByteArray jpeg(QSize size = QSize(64, 64));

// Adds GET /pictures/<name>.<png|jpg|jpeg> to the server.
void serve(FakeHttpServer &server);
// Where serve() answers a picture of that name and format.
QUrl url(const FakeHttpServer &server, const QString &name, const QString &format);

} // namespace FakePictures
