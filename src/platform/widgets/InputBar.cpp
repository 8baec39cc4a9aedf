/*
 * A bottom bar with a multi-line text view in a rounded field and a send button beside it. One
 * textChanged handler enforces the length bound, enables send, and picks text direction, wrap mode
 * and bar height. Pasted, dropped and input-method text is cut to the bound before it reaches the
 * document. With a parent, the bar pins itself to the parent's bottom edge and follows the
 * parent's resizes through an event filter. Keys, finger drags and horizontal scrolls on the text
 * view are filtered into sendPressed and swiped.
 */
#include "platform/widgets/InputBar.h"

#include "platform/Localization.h"
#include "platform/widgets/FocusRingButton.h"
#include "platform/widgets/Palette.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>
#include <numbers>
#include <optional>

namespace {

constexpr int kPadTop = 7;
constexpr int kPadBottom = 7;
constexpr int kPadLeft = 12;
constexpr int kPadRight = 8;
constexpr int kGap = 6;
constexpr int kSendWidth = 84;
constexpr int kSendHeight = 36;
constexpr int kFieldPadX = 14;
constexpr int kFieldPadY = 6;
constexpr int kFieldRadius = 18;
constexpr int kDocumentMargin = 2;
constexpr int kTextPixels = 16;
// A phase-less wheel event that comes more than this many milliseconds after the previous one
// starts a new gesture.
constexpr quint64 kScrollGestureGapMs = 300;
// A word longer than this is broken anywhere: fitting a very long word at word boundaries first costs
// the text layout time that grows with the square of its length.
constexpr qsizetype kLongestWrappedWord = 80;

// Whether the text has a word too long to wrap at word boundaries.
bool hasLongWord(QStringView text)
{
    // run counts consecutive characters that are neither space nor punctuation, so 81 letters in a
    // row return true and 80 do not.
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() || c.isPunct() ? 0 : run + 1;
        if (run > kLongestWrappedWord)
            return true;
    }
    return false;
}

// Where a text may be cut to at most `length` characters without splitting a surrogate pair.
qsizetype cutPosition(const QString &text, qsizetype length)
{
    if (length <= 0)
        return 0;
    if (text.size() <= length)
        return text.size();
    // If the last kept character is a high surrogate, the cut moves one back so its low half is
    // not dropped. In "a" followed by one emoji (size 3), length 2 cuts to 1.
    return text.at(length - 1).isHighSurrogate() ? length - 1 : length;
}

} // namespace

// The send button: its title shrinks to fit, and a spinner of twelve fading spokes can take its place.
class InputBar::SendButton final : public FocusRingButton
{
public:
    explicit SendButton(QWidget *parent)
        : FocusRingButton(parent)
    {
        // Strong focus lets both Tab and a click give the button focus.
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

    void setSpinning(bool spinning)
    {
        // Repeated calls do nothing, so no second animation starts.
        if (spinning == isSpinning())
            return;
        if (spinning) {
            // The value runs from 0 to 12 in a second and loops forever. Taking it modulo 12 makes
            // the end value the same as step 0, and the button repaints only when the step
            // changes, about twelve times a second.
            m_spin = new QVariantAnimation(this);
            m_spin->setStartValue(0);
            m_spin->setEndValue(12);
            m_spin->setDuration(1000);
            m_spin->setLoopCount(-1);
            QObject::connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                const int step = value.toInt() % 12;
                if (step != m_step) {
                    m_step = step;
                    update();
                }
            });
            // DeleteWhenStopped makes stop() delete the animation, which is why the pointer is
            // reset right after it.
            m_spin->start(QAbstractAnimation::DeleteWhenStopped);
            setAccessibleDescription(Localization::text("In progress"));
        } else {
            m_spin->stop();
            m_spin = nullptr;
            setAccessibleDescription({});
        }
        update();
    }
    bool isSpinning() const { return m_spin != nullptr; }

    QSize sizeHint() const override { return {kSendWidth, kSendHeight}; }

protected:

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a set colour, the palette's accent is read at each paint.
        const QColor base = m_color.value_or(Palette::current().accent);
        QColor colour = base;
        // A disabled or pressed state replaces the colour's alpha. The focus ring keeps the base
        // colour whatever the state.
        if (!isEnabled())
            colour.setAlphaF(0.38f);
        else if (isDown())
            colour.setAlphaF(0.55f);
        if (showsFocusRing()) {
            QColor ring = base;
            ring.setAlphaF(0.6f);
            painter.setPen(QPen(ring, 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
        }
        if (isSpinning()) {
            paintSpinner(painter, colour);
            return;
        }
        // The title keeps its bold face and gives up size, down to 10 points, before it is elided.
        QFont title = font();
        title.setWeight(QFont::Bold);
        // 4 pixels are left free on each side.
        const int room = width() - 8;
        // If no size from 17 down to 10 fits, the loop ends at 10 and elidedText shortens the
        // title.
        for (int pixels = 17; pixels >= 10; --pixels) {
            title.setPixelSize(pixels);
            if (QFontMetrics(title).horizontalAdvance(text()) <= room)
                break;
        }
        painter.setFont(title);
        painter.setPen(colour);
        painter.drawText(rect(), Qt::AlignCenter, QFontMetrics(title).elidedText(text(), Qt::ElideRight, room));
    }

private:
    void paintSpinner(QPainter &painter, const QColor &colour) const
    {
        const QPointF centre = QRectF(rect()).center();
        const qreal outer = 10.0;
        const qreal inner = 5.0;
        for (int spoke = 0; spoke < 12; ++spoke) {
            // The spoke at the current step is the darkest; the ones behind it fade out.
            const int age = (m_step - spoke + 12) % 12;
            QColor shade = colour;
            shade.setAlphaF(colour.alphaF() * float(1.0 - age / 14.0));
            // Spoke 0 points up and the spokes follow 30° apart, clockwise on screen.
            const qreal angle = spoke * std::numbers::pi / 6.0 - std::numbers::pi / 2.0;
            const QPointF direction(std::cos(angle), std::sin(angle));
            painter.setPen(QPen(shade, 2.2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(centre + direction * inner, centre + direction * outer);
        }
    }

    std::optional<QColor> m_color; // the accent unless set
    QVariantAnimation *m_spin = nullptr;
    int m_step = 0;
};

// The text view: what is pasted or dropped is cut to the room left before it reaches the layout, so
// a huge clipboard costs no more than a full view.
class InputBar::TextView final : public QPlainTextEdit
{
public:
    explicit TextView(InputBar *bar)
        : QPlainTextEdit(bar)
        , m_bar(bar)
    {
    }

protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        // Data without text, such as an image, is left to the base class.
        if (!source || !source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
            return;
        }
        // The text is cut before insertion, and the wrap mode is switched before the layout sees
        // it.
        const QString text = fitted(source->text());
        m_bar->prepareWrapFor(text);
        insertPlainText(text);
        ensureCursorVisible();
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        const QString text = fitted(event->commitString());
        // A commit string that fits passes unchanged. The preedit is never cut.
        if (text.size() == event->commitString().size()) {
            m_bar->prepareWrapFor(text);
            QPlainTextEdit::inputMethodEvent(event);
            return;
        }
        // The rebuilt event keeps the preedit, attributes and replacement range and shortens only
        // the commit string. The original is accepted since the copy was handled in its place.
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(text, event->replacementStart(), event->replacementLength());
        m_bar->prepareWrapFor(text);
        QPlainTextEdit::inputMethodEvent(&cut);
        event->accept();
    }

private:
    // What of an insertion fits in the room the bound leaves beside the text that stays.
    QString fitted(const QString &text) const
    {
        const int limit = m_bar->maximumLength();
        // A limit of 0 or less means no bound.
        if (limit <= 0)
            return text;
        const QTextCursor cursor = textCursor();
        // kept is the text length (without the final separator) minus the selection the insertion
        // replaces. With limit 100, 95 characters and 10 selected, kept is 85, so 15 may go in.
        const int kept = document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
        return text.left(cutPosition(text, qMax(0, limit - kept)));
    }

    InputBar *m_bar;
};

InputBar::InputBar(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle, so nothing behind it needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_textView = new TextView(this);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setBackgroundVisible(false);
    m_textView->viewport()->setAutoFillBackground(false);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The text colour, a transparent base so that the field painted by the bar shows through, the
    // placeholder tint and the scroll bar style all come from the current palette here.
    Palette::bind(this, [this] {
        const Palette::Colors &colours = Palette::current();
        QPalette roles = palette();
        roles.setColor(QPalette::Text, colours.label);
        roles.setColor(QPalette::Base, Qt::transparent);
        roles.setColor(QPalette::PlaceholderText, Palette::withAlpha(colours.labelTint, 0x73));
        setPalette(roles);
        m_textView->verticalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:vertical { width: 7px; background: transparent; margin: 4px 2px 4px 0; }"
                           "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 24px; }"
                           "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                           "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                .arg(Palette::css(Palette::withAlpha(colours.label, 71))));
    });
    m_textView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_textView->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab moves focus instead of inserting a tab character.
    m_textView->setTabChangesFocus(true);
    QFont font = m_textView->font();
    font.setPixelSize(kTextPixels);
    m_textView->setFont(font);
    m_textView->document()->setDocumentMargin(kDocumentMargin);
    // The text view is filtered for keys and focus changes, and its viewport for resizes, mouse
    // and wheel events.
    m_textView->installEventFilter(this);
    m_textView->viewport()->installEventFilter(this);

    m_sendButton = new SendButton(this);
    // Send stays disabled until the text holds a non-space character.
    m_sendButton->setEnabled(false);
    setSendTitle(Localization::text("Send"));

    // The cut made by enforceMaximumLength fires textChanged again, and that inner call is
    // skipped. Cutting comes first so the later steps see the final text. During setText the send
    // button's state is left to the caller.
    connect(m_textView, &QPlainTextEdit::textChanged, this, [this] {
        if (m_cutting)
            return;
        enforceMaximumLength();
        if (!m_settingText)
            m_sendButton->setEnabled(hasContent());
        updateTextDirection();
        updateWrapMode();
        updateHeight();
    });
    connect(m_sendButton, &QAbstractButton::clicked, this, &InputBar::press);

    resize(sizeHint());
    // A bar made with a parent is pinned at once; ParentChange pins it later otherwise.
    if (parent)
        pinToParent();
}

InputBar::~InputBar() = default;

QString InputBar::text() const
{
    return m_textView->toPlainText();
}

void InputBar::setText(const QString &text)
{
    m_settingText = true;
    // The text is cut to the bound before setPlainText, so an over-long text is never laid out.
    const QString kept = m_maximumLength > 0 ? text.left(cutPosition(text, m_maximumLength)) : text;
    prepareWrapFor(kept);
    m_textView->setPlainText(kept);
    m_settingText = false;
    m_textView->moveCursor(QTextCursor::End);
}

void InputBar::setMaximumLength(int characters)
{
    // Negative values become 0, meaning no bound. A lower bound cuts the current text at once.
    m_maximumLength = qMax(0, characters);
    enforceMaximumLength();
}

void InputBar::enforceMaximumLength()
{
    QTextDocument *document = m_textView->document();
    // The count includes the paragraph separator after the last block.
    if (m_maximumLength <= 0 || document->characterCount() - 1 <= m_maximumLength)
        return;
    // With bound 10 and 12 characters, characterCount is 13, so everything from position 10 to the
    // end is removed.
    const qsizetype cut = cutPosition(document->toPlainText(), m_maximumLength);
    m_cutting = true;
    QTextCursor cursor(document);
    cursor.setPosition(int(cut));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_cutting = false;
}

QString InputBar::placeholder() const
{
    return m_textView->placeholderText();
}

void InputBar::setPlaceholder(const QString &placeholder)
{
    m_textView->setPlaceholderText(placeholder);
    // The placeholder is also the accessible name. An empty view's height follows the placeholder,
    // so it is measured again.
    m_textView->setAccessibleName(placeholder);
    updateHeight();
}

void InputBar::setSendTitle(const QString &title)
{
    m_sendButton->setText(title);
    m_sendButton->setAccessibleName(title);
}

QString InputBar::sendTitle() const
{
    return m_sendButton->text();
}

void InputBar::setSendTitleColor(const QColor &color)
{
    m_sendButton->setColor(color);
}

void InputBar::setSendEnabled(bool enabled)
{
    m_sendButton->setEnabled(enabled);
}

bool InputBar::isSendEnabled() const
{
    return m_sendButton->isEnabled();
}

void InputBar::startSpinner()
{
    m_sendButton->setSpinning(true);
}

void InputBar::stopSpinner()
{
    m_sendButton->setSpinning(false);
}

bool InputBar::isSpinning() const
{
    return m_sendButton->isSpinning();
}

void InputBar::focusTextView()
{
    // The reason given is not a keyboard reason.
    m_textView->setFocus(Qt::OtherFocusReason);
}

void InputBar::endEditing()
{
    if (m_textView->hasFocus())
        m_textView->clearFocus();
}

QAbstractButton *InputBar::sendButton() const
{
    return m_sendButton;
}

bool InputBar::hasContent() const
{
    // Stops at the first visible character, so a long text costs no more than a short one.
    for (QTextBlock block = m_textView->document()->begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        for (const QChar c : line) {
            if (!c.isSpace())
                return true;
        }
    }
    return false;
}

void InputBar::press()
{
    // Return and the button both come here, so nothing is emitted while send is disabled. The text
    // is emitted whole, surrounding spaces included.
    if (m_sendButton->isEnabled())
        Q_EMIT sendPressed(text());
}

void InputBar::updateTextDirection()
{
    // A plain text view lays every paragraph out in one direction; the text's first letters choose it,
    // so a prompt in Arabic or Hebrew starts at the right edge.
    Qt::LayoutDirection direction = layoutDirection();
    bool decided = false;
    for (QTextBlock block = m_textView->document()->begin(); block.isValid() && !decided; block = block.next()) {
        const QString line = block.text();
        for (qsizetype i = 0; i < line.size(); ++i) {
            char32_t code = line.at(i).unicode();
            // A surrogate pair is joined so that a character outside the basic plane is classified
            // by its real code point.
            if (QChar::isHighSurrogate(code) && i + 1 < line.size() && line.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(line.at(i), line.at(i + 1));
                ++i;
            }
            const QChar::Direction strong = QChar::direction(code);
            if (strong == QChar::DirL || strong == QChar::DirR || strong == QChar::DirAL) {
                direction = strong == QChar::DirL ? Qt::LeftToRight : Qt::RightToLeft;
                decided = true;
                break;
            }
        }
    }
    QTextDocument *document = m_textView->document();
    QTextOption option = document->defaultTextOption();
    // An unchanged option is not set again, which would lay the text out anew.
    if (option.textDirection() == direction)
        return;
    option.setTextDirection(direction);
    // The plain layout takes the alignment as it stands: right means the right edge.
    option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    document->setDefaultTextOption(option);
}

void InputBar::prepareWrapFor(QStringView incoming)
{
    // Before a long word reaches the layout, not after it has been laid out the slow way.
    if (m_textView->wordWrapMode() != QTextOption::WrapAnywhere && hasLongWord(incoming))
        m_textView->setWordWrapMode(QTextOption::WrapAnywhere);
}

void InputBar::updateWrapMode()
{
    // Words wrap at their boundaries; a text with a word too long for that wraps anywhere.
    bool longWord = false;
    for (QTextBlock block = m_textView->document()->begin(); block.isValid() && !longWord; block = block.next())
        longWord = hasLongWord(block.text());
    const QTextOption::WrapMode wanted = longWord ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (m_textView->wordWrapMode() != wanted)
        m_textView->setWordWrapMode(wanted);
}

int InputBar::textHeight() const
{
    // The height of the first lines as laid out, up to the most the bar shows before it scrolls.
    QTextDocument *document = m_textView->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    qreal height = 0;
    int lines = 0;
    // At most kMaximumLines lines are measured; beyond them the view scrolls.
    for (QTextBlock block = document->begin(); block.isValid() && lines < kMaximumLines; block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block);
        const QTextLayout *text = block.layout();
        const int count = text ? text->lineCount() : 0;
        // A block with no laid-out lines counts its bounding height, or one line spacing when that
        // is empty.
        if (count == 0) {
            height += bounds.height() > 0 ? bounds.height() : m_textView->fontMetrics().lineSpacing();
            ++lines;
            continue;
        }
        for (int i = 0; i < count && lines < kMaximumLines; ++i, ++lines)
            height += text->lineAt(i).height();
    }
    if (document->isEmpty() && !m_textView->placeholderText().isEmpty()) {
        // An empty view shows its placeholder whole, wrapped as the view draws it.
        const int width = qMax(1, m_textView->viewport()->width() - 2 * kDocumentMargin);
        const QRect wrapped = m_textView->fontMetrics().boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap,
                                                                     m_textView->placeholderText());
        const int spacing = m_textView->fontMetrics().lineSpacing();
        height = qMin(wrapped.height(), kMaximumLines * spacing);
    } else if (lines == 0) {
        height = m_textView->fontMetrics().lineSpacing();
    }
    return int(std::ceil(height)) + 2 * kDocumentMargin + 1;
}

int InputBar::barHeight() const
{
    // The field is at least the send button's 36, and the bar adds 7 above and below: a textHeight
    // of 45 gives a field of 57 and a bar of 71, unless kRestingHeight is larger.
    const int field = qMax(kSendHeight, textHeight() + 2 * kFieldPadY);
    return qMax(kRestingHeight, kPadTop + field + kPadBottom);
}

QSize InputBar::sizeHint() const
{
    // 390 is only a nominal width; a pinned bar takes its parent's width.
    return {390, barHeight()};
}

QRect InputBar::fieldRect() const
{
    // The field takes the width left of the send button; a 390 wide bar gives 390 − 12 − 6 − 84 −
    // 8 = 280.
    const int w = qMax(0, width() - kPadLeft - kGap - kSendWidth - kPadRight);
    return {kPadLeft, kPadTop, w, qMax(0, height() - kPadTop - kPadBottom)};
}

void InputBar::layoutChildren()
{
    // The text view sits inside the field, 14 in from the left, 7 from the right and 6 from the
    // top and bottom.
    m_textView->setGeometry(fieldRect().adjusted(kFieldPadX, kFieldPadY, -kFieldPadX / 2, -kFieldPadY));
    // The button keeps to the bottom-right corner as the bar grows.
    m_sendButton->setGeometry(width() - kPadRight - kSendWidth, height() - kPadBottom - kSendHeight, kSendWidth, kSendHeight);
}

void InputBar::updateHeight()
{
    const int wanted = barHeight();
    if (wanted == height())
        return;
    // A pinned bar grows upward: its bottom stays on the parent's bottom edge. The caret is
    // brought back into view after the resize.
    if (m_pinnedTo)
        setGeometry(m_leftInset, m_pinnedTo->height() - wanted, m_pinnedTo->width() - m_leftInset, wanted);
    else
        resize(width(), wanted);
    m_textView->ensureCursorVisible();
}

void InputBar::setLeftInset(int points)
{
    if (m_leftInset == points)
        return;
    m_leftInset = points;
    // For an unpinned bar the inset is only stored; it takes effect when the bar is pinned.
    if (m_pinnedTo)
        setGeometry(m_leftInset, y(), m_pinnedTo->width() - m_leftInset, height());
}

void InputBar::pinToParent()
{
    // Pinning is repeated on every ParentChange and does nothing while the parent is the same.
    if (m_pinnedTo == parentWidget())
        return;
    if (m_pinnedTo)
        m_pinnedTo->removeEventFilter(this);
    m_pinnedTo = parentWidget();
    if (!m_pinnedTo)
        return;
    m_pinnedTo->installEventFilter(this);
    const int h = barHeight();
    setGeometry(m_leftInset, m_pinnedTo->height() - h, m_pinnedTo->width() - m_leftInset, h);
    // Raised so it stacks above the parent's other children.
    raise();
}

bool InputBar::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        pinToParent();
    return QWidget::event(event);
}

void InputBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

bool InputBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pinnedTo && event->type() == QEvent::Resize) {
        const int h = barHeight();
        setGeometry(m_leftInset, m_pinnedTo->height() - h, m_pinnedTo->width() - m_leftInset, h);
    } else if (watched == m_textView) {
        switch (event->type()) {
        case QEvent::KeyPress:
            return filterTextKey(static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // This repaints the field's border, whose colour follows the text view's focus.
            update();
            break;
        default:
            break;
        }
    } else if (watched == m_textView->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            // The text wraps anew at the new width; the lines to show may change.
            QMetaObject::invokeMethod(this, &InputBar::updateHeight, Qt::QueuedConnection);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            // filterTouch always returns false, so selection still sees every event.
            return filterTouch(event);
        case QEvent::Wheel:
            return filterWheel(static_cast<QWheelEvent *>(event));
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool InputBar::filterTextKey(QKeyEvent *event)
{
    const int key = event->key();
    // Removing the keypad modifier makes keypad Enter act as Return.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Shift+Return inserts a line break, while Return and Ctrl+Return send. Other combinations
        // go to the text view.
        if (modifiers == Qt::ShiftModifier) {
            m_textView->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        if (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier) {
            press();
            return true;
        }
        return false;
    }
    // Alt+Left and Alt+Right are consumed as swipes and do not move the caret.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::AltModifier) {
        Q_EMIT swiped(key == Qt::Key_Left ? SwipeDirection::left : SwipeDirection::right);
        return true;
    }
    return false;
}

bool InputBar::filterTouch(QEvent *event)
{
    // Only a finger swipes; a mouse drag selects text as it always does.
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointingDevice *device = mouse->pointingDevice();
    // Only touch-screen events are tracked; mouse events, or events without a device, pass through
    // untouched.
    if (!device || device->type() != QInputDevice::DeviceType::TouchScreen)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_touchTracking = true;
        m_touchSwiped = false;
        m_touchStart = mouse->globalPosition();
        break;
    case QEvent::MouseMove:
        if (m_touchTracking && !m_touchSwiped) {
            const QPointF delta = mouse->globalPosition() - m_touchStart;
            // The horizontal move must exceed kSwipeDistance and be more than twice the vertical
            // one. Each touch reports at most one swipe until the next press.
            if (std::abs(delta.x()) > kSwipeDistance && std::abs(delta.x()) > 2.0 * std::abs(delta.y())) {
                m_touchSwiped = true;
                reportSwipe(delta.x());
            }
        }
        break;
    default:
        // A release, or any other event, ends the tracking.
        m_touchTracking = false;
        break;
    }
    return false;
}

bool InputBar::filterWheel(QWheelEvent *wheel)
{
    // A touchpad marks where a gesture begins and ends; a wheel does not, so a pause ends its gesture.
    switch (wheel->phase()) {
    case Qt::ScrollBegin:
    case Qt::ScrollEnd:
        // The counters reset at a gesture's edges, and these events go on to the text view.
        m_scrollDistance = 0;
        m_scrollSwiped = false;
        return false;
    default:
        break;
    }
    // A wheel notch counts as 40 points; a touchpad gives its distance itself.
    const bool precise = !wheel->pixelDelta().isNull();
    // angleDelta gives 120 per notch, so dividing by 3 makes 40.
    const QPointF step = precise ? QPointF(wheel->pixelDelta()) : QPointF(wheel->angleDelta()) / 3.0;
    // Mostly vertical scrolls go to the text view, which scrolls its lines.
    if (std::abs(step.x()) <= std::abs(step.y()))
        return false;
    if (wheel->phase() == Qt::ScrollMomentum)
        return true; // the glide after a swipe is not a second swipe
    // A new gesture starts after a pause longer than 300 ms between phase-less events, or when the
    // direction reverses: 30 right then −5 resets the distance to 0 before adding −5.
    const bool fresh = (wheel->phase() == Qt::NoScrollPhase && wheel->timestamp() - m_lastScroll > kScrollGestureGapMs)
                       || (m_scrollDistance != 0 && (m_scrollDistance > 0) != (step.x() > 0));
    if (fresh) {
        m_scrollDistance = 0;
        m_scrollSwiped = false;
    }
    m_lastScroll = wheel->timestamp();
    m_scrollDistance += step.x();
    // One swipe is reported per gesture.
    if (!m_scrollSwiped && std::abs(m_scrollDistance) > kSwipeDistance) {
        m_scrollSwiped = true;
        // With natural scrolling the content follows the fingers; otherwise it moves against them.
        reportSwipe(wheel->inverted() ? m_scrollDistance : -m_scrollDistance);
    }
    // Every horizontal event is consumed, swiped or not.
    return true;
}

void InputBar::reportSwipe(qreal horizontal)
{
    // A negative distance is left; zero or positive is right.
    Q_EMIT swiped(horizontal < 0 ? SwipeDirection::left : SwipeDirection::right);
}

void InputBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Palette::Colors &colours = Palette::current();
    painter.fillRect(rect(), colours.background);
    // A hairline at the top edge separates the bar from the content above it.
    painter.setPen(QPen(Palette::withAlpha(colours.labelTint, 0x36), 0));
    painter.drawLine(QPointF(0, 0), QPointF(width(), 0));
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel antialiased border on whole pixels.
    const QRectF field = QRectF(fieldRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The border takes the accent colour while the text view has focus.
    painter.setPen(QPen(m_textView->hasFocus() ? Palette::withAlpha(colours.accent, 0x80) : Palette::withAlpha(colours.labelTint, 0x1F), 1.0));
    painter.setBrush(colours.groupedFill);
    painter.drawRoundedRect(field, kFieldRadius, kFieldRadius);
}
