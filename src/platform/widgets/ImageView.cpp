#include "platform/widgets/ImageView.h"

#include <QPainter>
#include <QPainterPath>

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void ImageView::setImage(const QImage &image)
{
    m_image = image;
    m_scaled = QImage();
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

void ImageView::resizeEvent(QResizeEvent *event)
{
    m_scaled = QImage();
    QWidget::resizeEvent(event);
}

void ImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    const QRectF target = imageRect();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (target.size() * ratio).toSize();
    // Scaled once per size with a smooth filter, so a large picture is neither blurred nor resampled
    // on every frame.
    if (m_scaled.isNull() || m_scaled.size() != pixels) {
        m_scaled = m_image.size() == pixels ? m_image : m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaled.setDevicePixelRatio(ratio);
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
    painter.drawImage(target.topLeft(), m_scaled);
}
