#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture, fitted inside (aspect fit) or filling and cropped (aspect fill), clipped to its
// bounds and drawn at the screen's pixel density. Without a picture it draws nothing.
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
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    QImage m_scaled; // the picture at the drawn size and density, made once per size
    ContentMode m_mode = ContentMode::aspectFit;
    qreal m_radius = 0.0;
};
