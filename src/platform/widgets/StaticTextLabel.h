#pragma once

#include <QFont>
#include <QLabel>
#include <QStaticText>

// A one-line plain-text label whose text is laid out once. QLabel lays its text out again for every
// size query and every paint; with a colour emoji in the text each layout decodes the emoji's picture
// from its font again.
class StaticTextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit StaticTextLabel(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QStaticText &laidOut() const;

    mutable QStaticText m_text;
    mutable QString m_laidOutText;
    mutable QFont m_laidOutFont;
};
