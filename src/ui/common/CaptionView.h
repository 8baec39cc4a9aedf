#pragma once

#include <QMargins>
#include <QWidget>

#include <optional>

// A short text shown centred in a fixed area: as many lines as fit, the last one cut short with an
// ellipsis when the text is longer. Not editable, never scrolls.
class CaptionView final : public QWidget
{
    Q_OBJECT

public:
    explicit CaptionView(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    void setTextMargins(const QMargins &margins);
    void setTextColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QMargins m_margins;
    std::optional<QColor> m_color; // the palette's text colour unless set
};
