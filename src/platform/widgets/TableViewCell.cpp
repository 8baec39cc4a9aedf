/*
 * A row widget that paints its own highlight, keyboard focus ring and leading picture, and places
 * a lazily made plain-text label beside the picture, shrinking the label's font so a long title
 * fits. Mouse press, move and release track one press, which emits activated() only when it is
 * released inside the row; Return, Enter and Space emit it at once. The first cell constructed
 * installs an accessibility factory for the whole process, and that factory presents choosable
 * rows as push buttons.
 */
#include "platform/widgets/TableViewCell.h"

#include "platform/widgets/Palette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A row that can be chosen is a button to a screen reader, named by its text, and pressing it chooses
// the row; other rows keep the plain widget's reading.
class ChoosableRowAccessible final : public QAccessibleWidget
{
public:
    explicit ChoosableRowAccessible(TableViewCell *cell)
        : QAccessibleWidget(cell, QAccessible::PushButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set explicitly wins; otherwise the name is the row text.
        if (t == QAccessible::Name && cell()->accessibleName().isEmpty())
            return cell()->text();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // A disabled row offers no press action, so a screen reader cannot choose it.
        if (cell()->isEnabled())
            names.append(pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        // The press action emits the same activated() as a click released inside the row.
        if (name == pressAction() && cell()->isEnabled())
            Q_EMIT cell()->activated();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    TableViewCell *cell() const { return static_cast<TableViewCell *>(widget()); }
};

// Returning nullptr lets Qt fall back to its default interface, so rows with selection style none
// are read as plain widgets.
QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    auto *cell = qobject_cast<TableViewCell *>(object);
    if (cell && cell->selectionStyle() != TableViewCell::SelectionStyle::none)
        return new ChoosableRowAccessible(cell);
    return nullptr;
}

} // namespace

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    // A function-local static is initialised once, so the factory is installed once no matter how
    // many cells are made.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    // No system background is painted beneath the cell; paintEvent draws only the highlight, ring
    // and picture.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

TableViewCell::~TableViewCell() = default;

QLabel *TableViewCell::textLabel()
{
    // The label is made on first use; the const text() returns an empty string instead of creating
    // it.
    if (!m_textLabel) {
        m_textLabel = new QLabel(this);
        m_textLabel->setTextFormat(Qt::PlainText);
        // Presses pass through the label to the cell, so they drive highlighting and activation.
        m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        Palette::bind(m_textLabel, [label = m_textLabel] {
            label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Palette::css(Palette::current().label)));
        });
        // The label is placed at once so it has geometry before the first resize.
        placeTextLabel();
        m_textLabel->show();
    }
    return m_textLabel;
}

void TableViewCell::setText(const QString &text)
{
    textLabel()->setText(text);
    setAccessibleName(text);
    // Placing again refits the font, because the fit depends on the new text's width.
    placeTextLabel();
}

QString TableViewCell::text() const
{
    return m_textLabel ? m_textLabel->text() : QString();
}

void TableViewCell::setImage(const QPixmap &image)
{
    m_image = image;
    // The picture's width moves the label's left edge.
    placeTextLabel();
    update();
}

void TableViewCell::setTrailingInset(int points)
{
    m_trailingInset = points;
    placeTextLabel();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    // A row that cannot be chosen takes no focus and loses any highlight, so it is never left lit.
    setFocusPolicy(style == SelectionStyle::none ? Qt::NoFocus : Qt::StrongFocus);
    if (style == SelectionStyle::none)
        setHighlighted(false);
}

void TableViewCell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void TableViewCell::prepareForReuse()
{
    // Clearing the press makes a release that arrives after reuse do nothing.
    m_pressed = false;
    setHighlighted(false);
}

void TableViewCell::placeTextLabel()
{
    if (!m_textLabel)
        return;
    // For a 24-point-wide picture, left = 16 + 24 + 16 = 56; in a 320-wide cell with a trailing
    // inset of 16, available = 248.
    const qreal imageWidth = m_image.isNull() ? 0 : m_image.deviceIndependentSize().width();
    const int left = kInset + (imageWidth > 0 ? int(imageWidth) + kInset : 0);
    const int available = qMax(0, width() - left - m_trailingInset);
    m_textLabel->setGeometry(left, 0, available, height());
    // A title too long for the row (a translation, a long setting) is set smaller, down to 70 % of
    // its size, rather than cut off mid-letter.
    const QFont current = m_textLabel->font();
    // A font that differs from the last fitted one was set from outside and becomes the new
    // starting size; otherwise shrinking restarts from the given font, so shorter text grows back.
    if (!m_givenFont || current != m_fittedFont)
        m_givenFont = current;
    QFont fitted = *m_givenFont;
    const QString text = m_textLabel->text();
    const qreal smallest = m_givenFont->pointSizeF() * 0.7;
    // The font steps down half a point while the text is too wide. A 17-point font has a floor of
    // 11.9, so it stops at 12.0. A width of zero shrinks nothing.
    while (available > 0 && fitted.pointSizeF() - 0.5 >= smallest && QFontMetricsF(fitted).horizontalAdvance(text) > available)
        fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
    m_fittedFont = fitted;
    // The font is set only when it changed, which avoids needless font-change events.
    if (fitted != current)
        m_textLabel->setFont(fitted);
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    placeTextLabel();
    QWidget::resizeEvent(event);
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_highlighted)
        painter.fillRect(rect(), Palette::current().fill);
    // The ring appears only for keyboard focus. It is inset 4 points at the sides and 2 at top and
    // bottom.
    if (m_keyboardFocus && hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Palette::current().accent, Palette::focusRingWidth));
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 8, 8);
    }
    if (!m_image.isNull()) {
        const QSizeF size = m_image.deviceIndependentSize();
        // The picture is centred vertically: a 24-high image in a 44-high row is drawn at y = 10.
        painter.drawPixmap(QPointF(kInset, (height() - size.height()) / 2.0), m_image);
    }
}

void TableViewCell::mousePressEvent(QMouseEvent *event)
{
    // An ignored press propagates to the parent widget, so rows that cannot be chosen do not
    // swallow it.
    if (m_selectionStyle == SelectionStyle::none || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Accepting the press makes this widget receive the following move and release events.
    m_pressed = true;
    setHighlighted(true);
    event->accept();
}

void TableViewCell::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    // Dragging out of the row removes the highlight; dragging back in restores it.
    setHighlighted(rect().contains(event->position().toPoint()));
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    // The position is tested before clearing, so a press dragged outside and released there is
    // cancelled.
    const bool inside = rect().contains(event->position().toPoint());
    setHighlighted(false);
    if (inside)
        Q_EMIT activated();
}

void TableViewCell::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    // Auto-repeat is skipped so that holding the key emits once; the handled key is not passed on.
    if (activates && m_selectionStyle != SelectionStyle::none && !event->isAutoRepeat()) {
        Q_EMIT activated();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TableViewCell::focusInEvent(QFocusEvent *event)
{
    // Mouse focus does not count, so a click does not show the ring.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                      || event->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void TableViewCell::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}
