/*
 * Covers its parent with a panel that holds the optional button's view under a top bar with a Done
 * button. Done and Escape both only emit closeRequested, and the receiver takes the sheet away.
 * present() places it one parent-height lower and slides it up into place. setCorners and
 * paintEvent together choose between a plain opaque fill and an antialiased rounded shape.
 */
#include "ui/onboarding/welcome/OptionalViewSheet.h"

#include "platform/widgets/Palette.h"
#include "ui/common/Fonts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

OptionalViewSheet::OptionalViewSheet(QWidget *view, WelcomeSheetColorScheme scheme, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
    , m_done(new QPushButton(tr("Done"), this))
    , m_background(Palette::colors(scheme == WelcomeSheetColorScheme::dark ? Palette::Scheme::dark : Palette::Scheme::light).elevated)
{
    // Opaque until setCorners gives it a radius, because with square corners paintEvent fills
    // every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("More information"));

    const QColor accent = Palette::colors(scheme == WelcomeSheetColorScheme::dark ? Palette::Scheme::dark : Palette::Scheme::light).systemBlue;
    m_done->setObjectName(QStringLiteral("optionalViewDone"));
    m_done->setAccessibleName(tr("Done"));
    m_done->setFlat(true);
    m_done->setCursor(Qt::PointingHandCursor);
    m_done->setFont(Fonts::system(17, QFont::DemiBold));
    // %1 is the accent and %2 is that accent lightened to 150% for the pressed state. The focus
    // ring reuses the accent.
    m_done->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; }"
                                         "QPushButton:pressed { color: %2; }"
                                         "QPushButton:focus { outline: none; border: 2px solid %1; border-radius: 8px; }")
                              .arg(accent.name(), accent.lighter(150).name()));
    connect(m_done, &QPushButton::clicked, this, &OptionalViewSheet::closeRequested);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 0);
    bar->addStretch();
    bar->addWidget(m_done);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    if (m_view) {
        // Reparented here, so the view is destroyed together with the sheet.
        m_view->setParent(this);
        layout->addWidget(m_view, 1);
        m_view->show();
    } else {
        // Without a view, the stretch keeps the Done bar at the top.
        layout->addStretch(1);
    }
}

void OptionalViewSheet::present()
{
    QWidget *host = parentWidget();
    // Without a parent, the sheet's own geometry is used as the target.
    const QRect target = host ? host->rect() : geometry();
    // Starts one full height below the target. For a 400-high host, the top edge begins at y = 400
    // and slides to y = 0.
    setGeometry(target.translated(0, target.height()));
    show();
    raise();
    m_done->setFocus(Qt::OtherFocusReason);
    auto *slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(250);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(target.topLeft() + QPoint(0, target.height()));
    slide->setEndValue(target.topLeft());
    // The animation deletes itself once it stops.
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void OptionalViewSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OptionalViewSheet::setCorners(qreal radius, PanelSurface::Corners corners)
{
    m_radius = radius;
    m_corners = corners;
    // Rounded corners show what lies behind.
    setAttribute(Qt::WA_OpaquePaintEvent, radius <= 0);
    update();
}

void OptionalViewSheet::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    // A radius of 0 or less takes the square path and fills the whole rectangle.
    if (m_radius <= 0) {
        painter.fillRect(rect(), m_background);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(PanelSurface::shape(rect(), m_radius, m_corners), m_background);
}
