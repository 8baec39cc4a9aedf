/*
 * Builds an alert card. A scroll area at the top holds a content widget whose vertical layout
 * stacks the title, message and any detail lines and text fields. The action buttons are direct
 * children that arrangeButtons places under it. Each action is an Action entry whose position in
 * m_actions is captured by its button's click handler. Height is the content's height plus a
 * button area: one row for two side-by-side buttons, one row per button otherwise. Clicks, Return
 * and Escape all end in trigger, which dismisses once and hands over the chosen handler.
 */
#include "platform/widgets/AlertController.h"

#include "platform/widgets/AlertButton.h"
#include "platform/widgets/AlertLabel.h"
#include "platform/widgets/AlertPresentation.h"
#include "platform/widgets/Palette.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSideInset = 16;
constexpr int kTopInset = 20;
constexpr int kBottomInset = 20;
constexpr int kFieldHeight = 30;

} // namespace

AlertController::AlertController(const QString &title, const QString &message, QWidget *parent)
    : ViewController(parent)
    , m_title(title)
    , m_message(message)
{
    setFocusPolicy(Qt::ClickFocus);
    // An alert with only a message is still named, by that message.
    setAccessibleName(title.isEmpty() ? message : title);
    setAccessibleDescription(message);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // With the widget resizable and no horizontal bar, the content is fitted to the viewport's
    // width, and long text scrolls only vertically.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The card takes the palette's colours whatever the desktop's theme.
    Palette::bind(this, [this] {
        const Palette::Colors &colours = Palette::current();
        QPalette roles = palette();
        roles.setColor(QPalette::WindowText, colours.label);
        roles.setColor(QPalette::Text, colours.label);
        roles.setColor(QPalette::Base, colours.background);
        roles.setColor(QPalette::PlaceholderText, Palette::withAlpha(colours.labelTint, 0x4D));
        setPalette(roles);
        // A thin bar over the text, as the phone shows while a long alert scrolls.
        m_scroll->verticalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:vertical { width: 7px; background: transparent; margin: 6px 3px 6px 0; }"
                           "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 32px; }"
                           "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                           "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                .arg(Palette::css(Palette::withAlpha(colours.label, 71))));
    });

    m_content = new QWidget;
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(kSideInset, kTopInset, kSideInset, kBottomInset);
    m_contentLayout->setSpacing(0);
    m_titleLabel = AlertLabel::make(title, 17, QFont::DemiBold, m_content);
    m_messageLabel = AlertLabel::make(message, 13, QFont::Normal, m_content);
    m_contentLayout->addWidget(m_titleLabel);
    // The 4 px gap appears only when both labels show; AlertLabel::make hides an empty one, so a
    // lone title or message gets no stray spacing.
    if (!title.isEmpty() && !message.isEmpty())
        m_contentLayout->addSpacing(4);
    m_contentLayout->addWidget(m_messageLabel);
    m_scroll->setWidget(m_content);
    // The scroll area fills what it is given; the card's rounded corners must show through.
    m_content->setAutoFillBackground(false);
}

AlertController::~AlertController() = default;

QAbstractButton *AlertController::addAction(const QString &title, Style style, Handler handler)
{
    auto *button = new AlertButton(title, this);
    button->setTint(style == Style::destructive ? AlertButton::Tint::destructive : AlertButton::Tint::standard);
    // The index is taken before appending, so it is the entry's position; the click lambda depends
    // on that position never shifting, which holds because actions are only ever appended.
    const int index = int(m_actions.size());
    m_actions.append(Action{button, style, std::move(handler)});
    connect(button, &QAbstractButton::clicked, this, [this, index] { trigger(index); });
    button->show();
    // Placing the buttons also recomputes which one is bold, because a new action can change the
    // preferred one: a lone action is preferred, while two non-default ones are not.
    arrangeButtons();
    updateGeometry();
    return button;
}

QLabel *AlertController::addDetailText(const QString &text)
{
    auto *label = new QLabel(m_content);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgba(60, 60, 67, 0.6); background: transparent;"));
    // One line: a path of any length neither wraps nor widens the card.
    const int available = kWidth - 2 * kSideInset;
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideMiddle, available));
    label->setToolTip(text);
    label->setAccessibleName(text);
    m_contentLayout->addSpacing(6);
    m_contentLayout->addWidget(label);
    updateGeometry();
    return label;
}

QLineEdit *AlertController::addTextField(const std::function<void(QLineEdit *)> &configure)
{
    auto *field = new QLineEdit(m_content);
    QFont font = field->font();
    font.setPixelSize(13);
    field->setFont(font);
    field->setClearButtonEnabled(true);
    field->setFixedHeight(kFieldHeight);
    Palette::bind(field, [field] {
        const Palette::Colors &colours = Palette::current();
        field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3;"
                                            " border-radius: 7px; padding: 0 6px; }"
                                            "QLineEdit:focus { border: 1px solid %4; }")
                                 .arg(Palette::css(colours.background), Palette::css(colours.label),
                                      Palette::css(Palette::withAlpha(colours.labelTint, 73)), Palette::css(colours.systemBlue)));
    });
    // 16 px separates the first field from the text above; later fields sit 8 px apart.
    m_contentLayout->addSpacing(m_fields.isEmpty() ? 16 : 8);
    m_contentLayout->addWidget(field);
    m_fields.append(field);
    // configure runs after the field joins the layout, so the fallback name below sees any
    // placeholder it set; a field with neither a name nor a placeholder is named after the alert's
    // title.
    if (configure)
        configure(field);
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(field->placeholderText().isEmpty() ? m_title : field->placeholderText());
    updateTabOrder();
    updateGeometry();
    return field;
}

QList<QLineEdit *> AlertController::textFields() const
{
    return m_fields;
}

QList<QAbstractButton *> AlertController::actionButtons() const
{
    QList<QAbstractButton *> buttons;
    for (const Action &action : m_actions)
        buttons.append(action.button);
    return buttons;
}

void AlertController::setPreferredAction(QAbstractButton *button)
{
    m_preferred = button;
    arrangeButtons();
}

QAbstractButton *AlertController::preferredAction() const
{
    const int index = preferredIndex();
    return index < 0 ? nullptr : m_actions.at(index).button;
}

int AlertController::cancelIndex() const
{
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions.at(i).style == Style::cancel)
            return i;
    }
    // An alert with one button closes with Escape whatever its style: otherwise nothing would.
    return m_actions.size() == 1 ? 0 : -1;
}

int AlertController::preferredIndex() const
{
    // A button set through setPreferredAction that is not one of this alert's actions matches
    // nothing, and the search falls through to the rules below.
    for (int i = 0; m_preferred && i < m_actions.size(); ++i) {
        if (m_actions.at(i).button == m_preferred)
            return i;
    }
    if (m_actions.size() == 1)
        return 0;
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions.at(i).style == Style::defaultStyle)
            return i;
    }
    return -1;
}

bool AlertController::presentFrom(ViewController *from, std::function<void()> presented)
{
    if (from && from->present(this, std::make_unique<AlertPresentation>(), true, std::move(presented)))
        return true;
    // A failed presentation deletes only a parentless alert, since a parent owns and deletes its
    // children; show returns null in that case.
    if (!parent())
        deleteLater();
    return false;
}

AlertController *AlertController::show(ViewController *from, const QString &title, const QString &message,
                                       const QString &button, Style style, Handler handler,
                                       std::function<void()> presented)
{
    auto *alert = new AlertController(title, message);
    alert->addAction(button, style, std::move(handler));
    return alert->presentFrom(from, std::move(presented)) ? alert : nullptr;
}

void AlertController::trigger(int index)
{
    // One press per alert: a second click while it fades out does nothing.
    if (m_triggered || index < 0 || index >= m_actions.size())
        return;
    // Reaching this point needs a valid index: the −1 that cancelIndex or preferredIndex give when
    // nothing qualifies is dropped by the range check, without setting the flag.
    m_triggered = true;
    // The handler is copied out before dismiss is called, and the completion closure runs that
    // copy, skipping an empty one.
    Handler handler = m_actions.at(index).handler;
    dismiss(true, [handler] {
        if (handler)
            handler();
    });
}

bool AlertController::buttonsSideBySide(int width) const
{
    if (m_actions.size() != 2)
        return false;
    // Example: at 270 px each half is 135, so titles of 105 and 120 px go side by side in a 44 px
    // area, while a 140 px title forces a stack of two, 88 px tall.
    const int half = width / 2;
    return m_actions.at(0).button->titleWidth() <= half && m_actions.at(1).button->titleWidth() <= half;
}

int AlertController::buttonAreaHeight(int width) const
{
    if (m_actions.isEmpty())
        return 0;
    return buttonsSideBySide(width) ? AlertButton::kHeight : AlertButton::kHeight * int(m_actions.size());
}

QList<int> AlertController::displayOrder() const
{
    QList<int> order;
    const int cancel = cancelIndex();
    // Before the first resize, width() is 0, so the default card width decides the layout.
    const bool sideBySide = buttonsSideBySide(width() > 0 ? width() : kWidth);
    // Examples: [OK default, Cancel, Delete] stacked gives [0, 2, 1]; a side-by-side [Delete,
    // Cancel] gives [1, 0], putting cancel on the left.
    if (sideBySide && cancel >= 0)
        order.append(cancel);
    for (int i = 0; i < m_actions.size(); ++i) {
        if (i != cancel)
            order.append(i);
    }
    if (!sideBySide && cancel >= 0)
        order.append(cancel);
    return order;
}

int AlertController::heightForWidth(int width) const
{
    // A negative answer means the content has no height-for-width, so its size hint's height is
    // used.
    int content = m_content->heightForWidth(width);
    if (content < 0)
        content = m_content->sizeHint().height();
    return content + buttonAreaHeight(width);
}

QSize AlertController::sizeHint() const
{
    return {kWidth, heightForWidth(kWidth)};
}

void AlertController::arrangeButtons()
{
    const int preferred = preferredIndex();
    for (int i = 0; i < m_actions.size(); ++i)
        m_actions.at(i).button->setBold(i == preferred);

    // Before the widget has a size, it falls back to kWidth and its own heightForWidth, so buttons
    // already have geometry when the alert is first measured.
    const int w = width() > 0 ? width() : kWidth;
    const int h = height() > 0 ? height() : heightForWidth(w);
    const int area = buttonAreaHeight(w);
    // The scroll area takes everything above the button area; a card shorter than the buttons need
    // gives it zero height rather than a negative one.
    m_scroll->setGeometry(0, 0, w, qMax(0, h - area));
    const QList<int> order = displayOrder();
    if (buttonsSideBySide(w)) {
        const int half = w / 2;
        AlertButton *left = m_actions.at(order.at(0)).button;
        AlertButton *right = m_actions.at(order.at(1)).button;
        // The right button takes w − half, so an odd width leaves no gap: at 271 px the two widths
        // are 135 and 136.
        left->setGeometry(0, h - area, half, AlertButton::kHeight);
        // The left button gets a top hairline and the card's bottom-left corner; the right one
        // adds a leading hairline as the divider and takes the bottom-right corner.
        left->setEdges(true, false, true, false);
        right->setGeometry(half, h - area, w - half, AlertButton::kHeight);
        right->setEdges(true, true, false, true);
    } else {
        int y = h - area;
        for (int i = 0; i < order.size(); ++i) {
            const bool last = i == order.size() - 1;
            AlertButton *button = m_actions.at(order.at(i)).button;
            button->setGeometry(0, y, w, AlertButton::kHeight);
            // Every stacked button has a top hairline; only the last rounds its bottom corners, as
            // it alone meets the card's bottom edge.
            button->setEdges(true, false, last, last);
            y += AlertButton::kHeight;
        }
    }
    updateTabOrder();
}

void AlertController::updateTabOrder()
{
    // Top to bottom: the fields, then the buttons as they are shown.
    QList<QWidget *> chain(m_fields.begin(), m_fields.end());
    for (int index : displayOrder())
        chain.append(m_actions.at(index).button);
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

void AlertController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    // Buttons are placed by hand rather than by a layout, so every resize must place them again.
    arrangeButtons();
}

void AlertController::viewDidAppear()
{
    // A field takes the keys as the phone's keyboard would come up; otherwise the card takes them, so
    // Return and Escape work before anything is focused.
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void AlertController::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad flag is dropped, so Enter on the number pad counts as unmodified; any other
    // modifier lets the key pass to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        // The event is accepted even when no action qualifies and trigger does nothing.
        trigger(preferredIndex());
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        trigger(cancelIndex());
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}

void AlertController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // AlertButton uses this same radius for its highlight's bottom corners, so a pressed bottom
    // button stays inside the card's outline.
    card.addRoundedRect(QRectF(rect()), AlertButton::kCardRadius, AlertButton::kCardRadius);
    painter.fillPath(card, Palette::current().elevated);
}
