#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

class QLabel;

// One feature of the intro: a symbol in a tinted circle, then a bold title over a body text. Its
// height follows the text.
class FeatureRowView final : public QWidget
{
    Q_OBJECT

public:
    FeatureRowView(const QString &symbolName, const QColor &tint, const QString &title, const QString &body,
                   QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    QColor tint() const { return m_tint; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *bodyLabel() const { return m_bodyLabel; }
    // The circle and the symbol inside it, in the row's coordinates.
    static QRect iconCircleFrame() { return QRect(0, 0, 50, 50); }
    static QRect iconFrame() { return QRect(13, 13, 24, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolName;
    QColor m_tint;
    QLabel *m_titleLabel;
    QLabel *m_bodyLabel;
    QPixmap m_symbol; // drawn for the pixel ratio it was made at
};
