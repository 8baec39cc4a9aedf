#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture, fitted inside (aspect fit) or filling and cropped (aspect fill), clipped to its
// bounds and drawn at the screen's pixel density. Without a picture it draws nothing. A large picture
// is scaled smoothly for its size on the thread pool: until that is done (a frame or two) it is drawn
// with a quick filter.
class ImageView final : public QWidget
{
    Q_OBJECT

public:
    enum class ContentMode { aspectFit, aspectFill };

    explicit ImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    void clear() { setImage({}); }

    void setContentMode(ContentMode mode);
    ContentMode contentMode() const { return m_mode; }
    // Rounded corners of the drawn area (0: square).
    void setCornerRadius(qreal radius);

    // Where the picture lands inside the view, in the view's coordinates.
    QRectF imageRect() const;

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void paintImage();
    void scaleInBackground(const QSize &pixels, qreal ratio);

    QImage m_image;
    QImage m_scaled; // the picture at the drawn size and density, made once per size
    quint64 m_imageSerial = 0; // tells a scaling finished for an earlier picture from one for this one
    QSize m_scalingTo; // the size a background scaling of this picture is making, if any
    ContentMode m_mode = ContentMode::aspectFit;
    qreal m_radius = 0.0;
    bool m_showsFocusRing = false; // the keys, not a click, brought the focus
};
