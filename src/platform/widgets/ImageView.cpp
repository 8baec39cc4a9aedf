#include "platform/widgets/ImageView.h"

#include "platform/widgets/FocusRing.h"

#include <QFocusEvent>
#include <QFuture>
#include <QPainter>
#include <QPainterPath>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Up to this many pixels in the picture, smooth scaling takes about a millisecond and is done as the
// view is painted; a 1024 × 1024 one takes 15 to 25 ms, more than a frame.
constexpr qint64 kScaledWhilePainting = 512 * 512;

} // namespace

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    m_scaled = QImage();
    ++m_imageSerial;
    m_scalingTo = QSize();
    update();
    Q_EMIT imageChanged();
}

void ImageView::setContentMode(ContentMode mode)
{
    m_mode = mode;
    m_scaled = QImage();
    update();
}

void ImageView::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

QRectF ImageView::imageRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    const QSizeF source = m_image.deviceIndependentSize();
    QSizeF fitted = source.scaled(size(), m_mode == ContentMode::aspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    return QRectF(QPointF((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0), fitted);
}

void ImageView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_showsFocusRing = FocusRing::isKeyboardReason(event->reason());
    update();
}

void ImageView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_showsFocusRing = false;
    update();
}

void ImageView::paintEvent(QPaintEvent *)
{
    paintImage();
    if (m_showsFocusRing && hasFocus()) {
        // Where the keys are, for a picture that takes them (its menu opens from the keyboard).
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x3B, 0x82, 0xF6), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void ImageView::paintImage()
{
    if (m_image.isNull())
        return;
    const QRectF target = imageRect();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (target.size() * ratio).toSize();
    // Scaled once per size with a smooth filter, so a large picture is neither blurred nor resampled
    // on every frame.
    bool quick = false;
    if (m_scaled.isNull() || m_scaled.size() != pixels) {
        if (m_image.size() == pixels || qint64(m_image.width()) * m_image.height() <= kScaledWhilePainting) {
            m_scaled = m_image.size() == pixels ? m_image : m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            m_scaled.setDevicePixelRatio(ratio);
        } else {
            scaleInBackground(pixels, ratio);
            quick = true;
        }
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const QRectF visible = target.intersected(rect());
    if (m_radius > 0)
        clip.addRoundedRect(visible, m_radius, m_radius);
    else
        clip.addRect(visible);
    painter.setClipPath(clip);
    if (quick)
        painter.drawImage(target, m_image);
    else
        painter.drawImage(target.topLeft(), m_scaled);
}

void ImageView::scaleInBackground(const QSize &pixels, qreal ratio)
{
    if (m_scalingTo == pixels || pixels.isEmpty())
        return;
    m_scalingTo = pixels;
    const quint64 serial = m_imageSerial;
    QtConcurrent::run([picture = m_image, pixels] { return picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); })
        .then(this, [this, serial, pixels, ratio](QImage scaled) {
            // A newer picture, or a size it is no longer drawn at, makes this one useless.
            if (serial != m_imageSerial || pixels != m_scalingTo)
                return;
            m_scalingTo = QSize();
            scaled.setDevicePixelRatio(ratio);
            m_scaled = std::move(scaled);
            update();
        });
}
