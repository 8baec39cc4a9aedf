#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

// One line of plain text cut with an ellipsis when it is wider than the label, whatever its length;
// it asks for no width of its own, so a long text never pushes its neighbours aside.
class ElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // What is drawn for the current width.
    QString shownText() const;
    void setTextColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    mutable QString m_shown;
    mutable int m_shownWidth = -1;
    std::optional<QColor> m_color; // the palette's text colour unless set
};
