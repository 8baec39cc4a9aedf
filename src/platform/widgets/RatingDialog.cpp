/*
 * Builds an alert-styled rating prompt: an optional app icon, a title, a message, five stars and a
 * Not Now button, with Submit appearing once a star is picked. StarRow is a single focus stop that
 * turns clicks, hover and arrow or digit keys into a rating. It reports the rating through
 * onPicked to ratingChanged, which shows or hides Submit and lays the buttons out again. request()
 * presents the dialog with an AlertPresentation from a controller that has nothing presented.
 * answer() dismisses it once and then calls onSubmit with the star count, or onNotNow.
 */
#include "platform/widgets/RatingDialog.h"

#include "platform/Localization.h"
#include "platform/widgets/AlertButton.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/AlertLabel.h"
#include "platform/widgets/AlertPresentation.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/Palette.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

constexpr int kStarSize = 30;
constexpr int kStarGap = 8;
constexpr int kStarCount = 5;

QPainterPath starShape(const QRectF &box)
{
    // Five points, the inner corners at 40 % of the outer radius, the top point straight up.
    QPainterPath path;
    // The centre sits 4% of the box height below the box centre: 1.2 pixels for a 30-pixel box.
    const QPointF centre = box.center() + QPointF(0, box.height() * 0.04);
    const qreal outer = box.width() / 2;
    // For a 30-pixel box the outer radius is 15 and the inner one 6.
    const qreal inner = outer * 0.4;
    // The ten vertices alternate between outer (even i) and inner (odd i), each pi/5 (36 degrees)
    // on from the last. At i = 0 the angle is -90 degrees, the top point, because y grows
    // downward.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const QPointF point = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// Five stars in a row, one focus stop: a click picks a star, the arrow keys move the pick.
class StarRow final : public QWidget
{
public:
    std::function<void(int)> onPicked;

    explicit StarRow(QWidget *parent)
        : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setCursor(Qt::PointingHandCursor);
        // The 8 extra pixels give 4 above and below the stars, which matches the vertical hit
        // margin in starAt.
        setFixedHeight(kStarSize + 8);
        setAccessibleName(Localization::text("Rating"));
    }

    void setRating(int stars)
    {
        m_rating = stars;
        // Gives assistive technologies the count as text, since the stars are only painted.
        setAccessibleDescription(Localization::text("%1 of 5 stars").arg(stars));
        update();
    }

    // 5 x 30 + 4 x 8 = 182 for the stars plus 8 of padding, so the hint is 190 by 38.
    QSize sizeHint() const override { return {kStarCount * kStarSize + (kStarCount - 1) * kStarGap + 8, kStarSize + 8}; }

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Hover changes only the preview; m_rating stays until a click or key picks.
        setHovered(starAt(event->position()));
        QWidget::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        setHovered(0);
        QWidget::leaveEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const int star = starAt(event->position());
        // Presses outside every star's hit area, and presses of other buttons, go to the base
        // class.
        if (event->button() == Qt::LeftButton && star > 0) {
            pick(star);
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // In right-to-left layouts starBox draws the stars mirrored, so Left and Right swap and
        // still move towards the visually neighbouring star; Up and Down do not depend on
        // direction.
        const bool mirrored = layoutDirection() == Qt::RightToLeft;
        int wanted = -1;
        switch (event->key()) {
        case Qt::Key_Left:
            wanted = m_rating + (mirrored ? 1 : -1);
            break;
        case Qt::Key_Right:
            wanted = m_rating + (mirrored ? -1 : 1);
            break;
        case Qt::Key_Down:
            wanted = m_rating - 1;
            break;
        case Qt::Key_Up:
            wanted = m_rating + 1;
            break;
        case Qt::Key_Home:
            wanted = 1;
            break;
        case Qt::Key_End:
            wanted = kStarCount;
            break;
        default:
            // Digit keys 1 to 5 without modifiers pick that count directly; Qt's digit key codes
            // are consecutive, so Key_3 - Key_0 is 3.
            if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_5 && event->modifiers() == Qt::NoModifier)
                wanted = event->key() - Qt::Key_0;
            break;
        }
        // Keys left at -1 go to the base class, which passes Return and Escape up to
        // RatingDialog::keyPressEvent.
        if (wanted < 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        // The clamp keeps a pick between 1 and 5: Right at 5 asks for 6 and stays at 5, and Up
        // from 0 gives 1.
        pick(qBound(1, wanted, kStarCount));
        event->accept();
    }
    void focusInEvent(QFocusEvent *event) override
    {
        // The highlight shows only for focus reached by Tab or Shift+Tab, not for clicks or for
        // the OtherFocusReason used in viewDidAppear.
        m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QWidget::focusInEvent(event);
        update();
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        m_keyboardFocus = false;
        QWidget::focusOutEvent(event);
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_keyboardFocus && hasFocus()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::withAlpha(Palette::current().systemBlue, 0x1F));
            painter.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        // A hovered star previews how many would be picked.
        const int lit = m_hovered > 0 ? m_hovered : m_rating;
        for (int i = 0; i < kStarCount; ++i) {
            const QPainterPath star = starShape(starBox(i));
            const QColor blue = Palette::current().systemBlue;
            painter.setPen(QPen(blue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The first lit indices are filled, and the rest are only outlined in the same blue.
            painter.setBrush(i < lit ? QBrush(blue) : QBrush(Qt::NoBrush));
            painter.drawPath(star);
        }
    }

private:
    QRectF starBox(int index) const
    {
        const qreal total = kStarCount * kStarSize + (kStarCount - 1) * kStarGap;
        // Centres the row; at width 270 the 182-pixel row starts at x 44.
        const qreal left = (width() - total) / 2;
        int slot = index;
        if (layoutDirection() == Qt::RightToLeft)
            slot = kStarCount - 1 - index;
        return {left + slot * (kStarSize + kStarGap), (height() - kStarSize) / 2.0, qreal(kStarSize), qreal(kStarSize)};
    }

    // 1 to 5 for the star under a point (the gaps belong to the star before them), 0 for none.
    int starAt(const QPointF &point) const
    {
        for (int i = 0; i < kStarCount; ++i) {
            // Each box grows by half a gap sideways and 4 pixels up and down, so neighbouring hit
            // areas meet in the gap. The loop returns the lowest index that matches.
            if (starBox(i).adjusted(-kStarGap / 2.0, -4, kStarGap / 2.0, 4).contains(point))
                return i + 1;
        }
        return 0;
    }

    void setHovered(int star)
    {
        // Mouse tracking sends moves continually, so the widget repaints only when the hovered
        // star changes.
        if (star != m_hovered) {
            m_hovered = star;
            update();
        }
    }

    void pick(int stars)
    {
        // Every pick sets the rating and reports it, even when it equals the current one.
        setRating(stars);
        if (onPicked)
            onPicked(stars);
    }

    int m_rating = 0;
    int m_hovered = 0;
    bool m_keyboardFocus = false;
};

} // namespace

RatingDialog::RatingDialog(const QString &appName, QWidget *parent)
    : ViewController(parent)
{
    // Lets the dialog itself hold focus after a click on its background, so Return and Escape
    // still arrive here.
    setFocusPolicy(Qt::ClickFocus);
    // bind runs now and on each scheme change, so WindowText follows the label colour for children
    // that take their text colour from the palette.
    Palette::bind(this, [this] {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Palette::current().label);
        setPalette(colours);
    });

    const QString title = Localization::text("Enjoying %1?").arg(appName);
    const QString message = DeviceClass::isDesktop() ? tr("Click a star to rate it.") : Localization::text("Tap a star to rate it.");
    setAccessibleName(title);
    setAccessibleDescription(message);

    // m_content holds everything above the buttons. The buttons are children of the dialog itself
    // and are placed by hand in arrangeButtons.
    m_content = new QWidget(this);
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(16, 20, 16, 14);
    m_contentLayout->setSpacing(0);
    m_icon = new QLabel(m_content);
    m_icon->setFixedSize(60, 60);
    m_icon->hide();
    m_contentLayout->addWidget(m_icon, 0, Qt::AlignHCenter);
    // This spacing, item 1 of the layout, sits between icon and title; setIcon grows it to 12 when
    // an icon is shown.
    m_contentLayout->addSpacing(0);
    m_contentLayout->addWidget(AlertLabel::make(title, 17, QFont::DemiBold, m_content));
    m_contentLayout->addSpacing(4);
    m_contentLayout->addWidget(AlertLabel::make(message, 13, QFont::Normal, m_content));
    m_contentLayout->addSpacing(10);
    auto *stars = new StarRow(m_content);
    // Starting at 0 keeps Submit hidden until a star is picked.
    stars->setRating(0);
    stars->onPicked = [this](int picked) { ratingChanged(picked); };
    m_stars = stars;
    m_contentLayout->addWidget(stars, 0, Qt::AlignHCenter);

    m_notNow = new AlertButton(Localization::text("Not Now"), this);
    connect(m_notNow, &QAbstractButton::clicked, this, [this] { answer(false); });
    m_submit = new AlertButton(Localization::text("Submit"), this);
    m_submit->setBold(true);
    m_submit->hide();
    connect(m_submit, &QAbstractButton::clicked, this, [this] { answer(true); });
    setTabOrder(m_stars, m_notNow);
    setTabOrder(m_notNow, m_submit);
    // Lays out for the current size; resizeEvent repeats this once the presentation gives the
    // dialog its size.
    arrangeButtons();
}

RatingDialog::~RatingDialog() = default;

RatingDialog *RatingDialog::request(ViewController *from, const QString &appName, const std::function<bool()> &mayShow,
                                    const QImage &icon)
{
    // A null controller, or one already presenting something, gets no dialog.
    if (!from || from->presentedViewController())
        return nullptr;
    // An empty mayShow counts as yes.
    if (mayShow && !mayShow())
        return nullptr;
    auto *dialog = new RatingDialog(appName);
    dialog->setIcon(icon);
    // When presenting fails, the parentless dialog is deleted here and the caller gets null.
    if (!from->present(dialog, std::make_unique<AlertPresentation>())) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}

void RatingDialog::setIcon(const QImage &icon)
{
    if (icon.isNull()) {
        m_icon->hide();
        return;
    }
    // Drawn at the screen's pixel density, with the rounded corners of an app icon.
    const qreal ratio = devicePixelRatioF();
    // The pixmap is made in device pixels: at ratio 2 it is 120 x 120 with a corner radius of 27.
    // It is then tagged with the ratio so that it shows at 60 x 60.
    const QSize pixels = QSize(60, 60) * ratio;
    QPixmap rounded(pixels);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(pixels)), 13.5 * ratio, 13.5 * ratio);
    painter.setClipPath(shape);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(pixels)), icon);
    painter.end();
    rounded.setDevicePixelRatio(ratio);
    m_icon->setPixmap(rounded);
    m_icon->show();
    // Room between the icon and the title.
    if (auto *spacer = m_contentLayout->itemAt(1)->spacerItem())
        spacer->changeSize(0, 12);
    // heightForWidth and sizeHint read this layout, so invalidating it and calling updateGeometry
    // makes the new height take effect.
    m_contentLayout->invalidate();
    updateGeometry();
}

void RatingDialog::setRating(int stars)
{
    // 0 clears the stars and hides Submit; values past 5 become 5.
    stars = qBound(0, stars, 5);
    static_cast<StarRow *>(m_stars)->setRating(stars);
    ratingChanged(stars);
}

void RatingDialog::ratingChanged(int stars)
{
    m_rating = stars;
    const bool submittable = stars > 0;
    // Buttons are laid out again only when Submit's visibility changes; moving from 3 stars to 4
    // changes just m_rating.
    if (m_submit->isVisibleTo(this) != submittable) {
        m_submit->setVisible(submittable);
        arrangeButtons();
    }
}

QAbstractButton *RatingDialog::notNowButton() const
{
    return m_notNow;
}

QAbstractButton *RatingDialog::submitButton() const
{
    return m_submit;
}

int RatingDialog::heightForWidth(int width) const
{
    // Content height at that width plus one button row; both buttons share the row, so Submit
    // never changes the height.
    return m_contentLayout->totalHeightForWidth(width) + AlertButton::kHeight;
}

QSize RatingDialog::sizeHint() const
{
    return {AlertController::kWidth, heightForWidth(AlertController::kWidth)};
}

void RatingDialog::arrangeButtons()
{
    const int w = width();
    const int h = height();
    // qMax keeps the content height at 0 or more while the dialog is shorter than a button row, as
    // at height 0 before its first sizing.
    m_content->setGeometry(0, 0, w, qMax(0, h - AlertButton::kHeight));
    const int y = h - AlertButton::kHeight;
    if (m_submit->isVisibleTo(this)) {
        // At width 270, Not Now spans 0 to 135 and Submit 135 to 270; w - half gives the odd pixel
        // of an odd width to Submit.
        const int half = w / 2;
        m_notNow->setGeometry(0, y, half, AlertButton::kHeight);
        m_notNow->setEdges(true, false, true, false);
        m_submit->setGeometry(half, y, w - half, AlertButton::kHeight);
        m_submit->setEdges(true, true, false, true);
    } else {
        m_notNow->setGeometry(0, y, w, AlertButton::kHeight);
        m_notNow->setEdges(true, false, true, true);
    }
}

void RatingDialog::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    arrangeButtons();
}

void RatingDialog::answer(bool submit)
{
    // m_answered makes the first answer final, so later clicks or keys during the dismissal are
    // ignored; Submit with no stars does nothing.
    if (m_answered || (submit && m_rating == 0))
        return;
    m_answered = true;
    const int stars = m_rating;
    // The count and both callbacks are copied into the completion, so it needs nothing from the
    // dialog once dismissed.
    auto submitted = onSubmit;
    auto declined = onNotNow;
    dismiss(true, [submit, stars, submitted, declined] {
        if (submit && submitted)
            submitted(stars);
        else if (!submit && declined)
            declined();
    });
}

void RatingDialog::viewDidAppear()
{
    // The stars take the keys first: the arrows pick, Return submits.
    m_stars->setFocus(Qt::OtherFocusReason);
}

void RatingDialog::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is dropped so that the keypad's Enter counts as unmodified.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Return passed on by the stars lands here as well; answer(true) ignores it while no star is
    // picked.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        answer(true);
        event->accept();
        return;
    }
    // Escape is taken here as Not Now, so it does not reach the layer's own Escape handling.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        answer(false);
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

void RatingDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The dialog paints its card in the elevated colour with the alert radius; outside the rounded
    // corners nothing is painted.
    card.addRoundedRect(QRectF(rect()), AlertButton::kCardRadius, AlertButton::kCardRadius);
    painter.fillPath(card, Palette::current().elevated);
}
