#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class TagView;

// Tags laid out in rows that wrap to the list's width (its height follows its width), each row
// aligned as asked. Every tag is focusable; pressing one (click, Space or Return) reports its text
// and position.
class TagListView final : public QWidget
{
    Q_OBJECT

public:
    enum class Alignment { leading, center, trailing };

    explicit TagListView(QWidget *parent = nullptr);

    TagView *addTag(const QString &text);
    void addTags(const QStringList &texts);
    void removeAllTags();
    QList<TagView *> tagViews() const { return m_tags; }

    // These apply to every tag, present and future; a tag's background can be changed on the tag.
    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setTagBackgroundColor(const QColor &color);
    QColor tagBackgroundColor() const { return m_background; }
    // The tags' font is the list's (QWidget::setFont).
    void setCornerRadius(qreal radius);
    qreal cornerRadius() const { return m_radius; }
    void setPaddingX(int points);
    int paddingX() const { return m_paddingX; }
    void setPaddingY(int points);
    int paddingY() const { return m_paddingY; }
    // Space between neighbouring tags in a row.
    void setMarginX(int points);
    int marginX() const { return m_marginX; }
    // Space between rows.
    void setMarginY(int points);
    int marginY() const { return m_marginY; }
    void setAlignment(Alignment alignment);
    Alignment alignment() const { return m_alignment; }

    // Where each tag goes at a width, in tag order.
    QList<QRect> tagFrames(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void tagPressed(const QString &text, int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void styleTag(TagView *tag) const;
    void relayout();

    QList<TagView *> m_tags;
    QColor m_textColor = Qt::white;
    QColor m_background = Qt::black;
    qreal m_radius = 5.0;
    int m_paddingX = 6;
    int m_paddingY = 8;
    int m_marginX = 4;
    int m_marginY = 5;
    Alignment m_alignment = Alignment::center;
};
