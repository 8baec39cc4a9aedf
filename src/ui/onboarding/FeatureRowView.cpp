/*
 * Lays out one feature row. A vertical layout puts the title and body labels to the right of a
 * circle, and paintEvent draws the tinted circle and the symbol inside it. The symbol pixmap is
 * cached in m_symbol and rebuilt only when it is missing or was made for another pixel ratio.
 */
#include "ui/onboarding/FeatureRowView.h"

#include "ui/common/Fonts.h"
#include "ui/common/ImageAssets.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kTextLeading = 50 + 20; // the circle, then 20 points

QLabel *whiteLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // Plain text, so characters that look like markup in localized strings show as written.
    label->setTextFormat(Qt::PlainText);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colors);
    return label;
}

} // namespace

FeatureRowView::FeatureRowView(const QString &symbolName, const QColor &tint, const QString &title, const QString &body,
                               QWidget *parent)
    : QWidget(parent)
    , m_symbolName(symbolName)
    , m_tint(tint)
    , m_titleLabel(whiteLabel(title, Fonts::system(22, QFont::Bold), this))
    , m_bodyLabel(whiteLabel(body, Fonts::system(16), this))
{
    auto *text = new QVBoxLayout(this);
    text->setContentsMargins(kTextLeading, 0, 0, 0);
    text->setSpacing(8);
    text->addWidget(m_titleLabel);
    text->addWidget(m_bodyLabel);
    // The circle hangs from the top; a row never ends above it.
    setMinimumHeight(iconCircleFrame().height());
}

void FeatureRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor circle = m_tint;
    // The circle uses the tint at 20% alpha; the symbol gets the full tint.
    circle.setAlphaF(0.2f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    painter.drawEllipse(QRectF(iconCircleFrame()));

    const qreal ratio = devicePixelRatioF();
    // Moving from a screen of ratio 1 to one of ratio 2 makes the cached pixmap's ratio differ, so
    // the symbol is made again at 2.
    if (m_symbol.isNull() || !qFuzzyCompare(m_symbol.devicePixelRatio(), ratio))
        m_symbol = ImageAssets::symbol(m_symbolName, m_tint, iconFrame().size(), ratio);
    // A missing symbol leaves the circle empty.
    if (!m_symbol.isNull())
        painter.drawPixmap(iconFrame().topLeft(), m_symbol);
}
