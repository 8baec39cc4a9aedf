/*
 * Builds a share panel from a list of text and link items plus a preview. viewDidLoad lays out a
 * header with a thumbnail, title, host and close button, then a bubble with the shared texts, then
 * a rounded group of action rows chosen from what the items hold. Each action copies to the
 * clipboard or calls the link opener, then calls finish, which records the Activity and dismisses.
 * m_finishing turns every later action and finish into a no-op. viewDidDisappear hands the
 * recorded Activity to onCompleted once. presentFrom loads the view first, so heightForWidth can
 * size a tablet sheet from the built layout.
 */
#include "platform/widgets/SharePanel.h"

#include "platform/Localization.h"
#include "platform/widgets/BottomPanelPresentation.h"
#include "platform/widgets/FocusRingButton.h"
#include "platform/widgets/FormSheetPresentation.h"
#include "platform/widgets/Palette.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// In dark mode this is the palette's label colour, otherwise a fixed dark grey. It is called at
// paint time, so each repaint uses the current theme.
QColor glyphColour()
{
    return Palette::isDark() ? Palette::current().label : QColor(0x1C, 0x1C, 0x1E);
}
constexpr int kThumbnail = 56;
constexpr int kRowHeight = 50;
// The bubble and group stylesheets and the row highlights all use this one radius, so their
// corners match.
constexpr int kGroupRadius = Palette::groupRadius;

// The colour is passed as a callable and read inside the update given to Palette::bind, so it
// reads whatever palette is current when that update runs.
QLabel *plainLabel(const QString &text, int pixels, QFont::Weight weight, std::function<QColor()> colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Forcing plain text keeps shared text that contains markup from being rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    label->setFont(font);
    Palette::bind(label, [label, colour = std::move(colour)] {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour());
        label->setPalette(colours);
    });
    // The label's own text is its accessible name, so a screen reader reads its content.
    label->setAccessibleName(text);
    return label;
}

// The link's picture, filling a rounded square; a tinted square with a link glyph when there is none.
class Thumbnail final : public QWidget
{
public:
    Thumbnail(const QImage &image, QWidget *parent)
        : QWidget(parent), m_image(image)
    {
        setFixedSize(kThumbnail, kThumbnail);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        // The clip applies to both the fallback gradient and the photo, so each takes the 12-px
        // rounded shape of the 56-px square.
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.setClipPath(shape);
        // With no picture, a vertical gradient runs from a fixed colour to the palette accent,
        // under a white link glyph inset 16 px on each side (a 24-px area).
        if (m_image.isNull()) {
            QLinearGradient fill(0, 0, 0, height());
            fill.setColorAt(0, QColor(0x60, 0xA5, 0xFA));
            fill.setColorAt(1, Palette::current().accent);
            painter.fillRect(rect(), fill);
            drawLinkGlyph(painter, QRectF(rect()).adjusted(16, 16, -16, -16), QColor(Qt::white));
            return;
        }
        // Fill the square with the middle of the picture, as an aspect-fill image view does.
        const QSizeF source = m_image.size();
        // For a 200×100 image in the 56-px square: scale = max(0.28, 0.56) = 0.56, shown =
        // 100×100, crop starts at (50, 0). That is the middle 100×100 of the picture.
        const qreal scale = qMax(width() / source.width(), height() / source.height());
        const QSizeF shown(width() / scale, height() / scale);
        const QRectF crop(QPointF((source.width() - shown.width()) / 2, (source.height() - shown.height()) / 2), shown);
        painter.drawImage(QRectF(rect()), m_image, crop);
        // Clipping is lifted before the outline. The outline is inset by half a pixel, so its 1-px
        // translucent pen lies on the outermost pixel ring.
        painter.setClipping(false);
        painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

public:
    // Public and static so ActionRow's Copy Link glyph reuses it. Two rounded rects, each 0.62 of
    // the width by 0.36 of the height, are shifted so they overlap by 0.7 h around the centre. For
    // a 24-px area: w ≈ 14.9, h ≈ 8.6, pen 2. The pen is never thinner than 1.6.
    static void drawLinkGlyph(QPainter &painter, const QRectF &area, const QColor &colour)
    {
        // Two links of a chain, turned a quarter of the way round.
        painter.save();
        painter.translate(area.center());
        painter.rotate(-45);
        const qreal w = area.width() * 0.62;
        const qreal h = area.height() * 0.36;
        painter.setPen(QPen(colour, qMax(1.6, area.width() / 12), Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(-w + h * 0.35, -h / 2, w, h), h / 2, h / 2);
        painter.drawRoundedRect(QRectF(-h * 0.35, -h / 2, w, h), h / 2, h / 2);
        painter.restore();
    }

private:
    QImage m_image;
};

// A round grey button with a cross.
class CloseButton final : public FocusRingButton
{
public:
    explicit CloseButton(QWidget *parent)
        : FocusRingButton(parent)
    {
        // The circle is inset 1 px so the focus-ring pen stays inside the 30×30 square. The cross
        // arms reach 4.5 px from the centre.
        setFixedSize(30, 30);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette::Colors &colours = Palette::current();
        // The circle gets an outline only while showsFocusRing() reports true. The fill switches
        // to the pressed colour while the button is held down.
        painter.setPen(showsFocusRing() ? QPen(colours.systemBlue, Palette::focusRingWidth) : Qt::NoPen);
        painter.setBrush(isDown() ? colours.pressedFill : colours.fill);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Palette::withAlpha(colours.labelTint, 0xB3), 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = QRectF(rect()).center();
        const qreal d = 4.5;
        painter.drawLine(c + QPointF(-d, -d), c + QPointF(d, d));
        painter.drawLine(c + QPointF(-d, d), c + QPointF(d, -d));
    }

private:
};

// One row of the action list: its title at the left, its glyph at the right, a hairline below unless
// it is the last.
class ActionRow final : public FocusRingButton
{
public:
    // Chooses which drawing drawGlyph makes at the row's right edge.
    enum class Glyph { copy, link, open };

    ActionRow(const QString &title, Glyph glyph, QWidget *parent)
        : FocusRingButton(parent), m_glyph(glyph)
    {
        setText(title);
        setAccessibleName(title);
        setFixedHeight(kRowHeight);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    // Decides which highlight corners are rounded and whether a hairline is drawn. It only gives
    // the right result once every row exists, which is why viewDidLoad calls it after adding them
    // all.
    void setPlace(bool first, bool last)
    {
        m_first = first;
        m_last = last;
        update();
    }

protected:

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        if (isDown() || showsFocusRing()) {
            // The highlight keeps to the group's rounded corners.
            QPainterPath shape;
            // A middle row's shape is stretched by the radius above and below, then cut back to
            // the row, so its highlight has square corners. The first row keeps its top corners
            // rounded and the last row its bottom ones.
            shape.addRoundedRect(area.adjusted(0, m_first ? 0 : -kGroupRadius, 0, m_last ? 0 : kGroupRadius),
                                 kGroupRadius, kGroupRadius);
            QPainterPath clip;
            clip.addRect(area);
            painter.fillPath(shape.intersected(clip), isDown() ? Palette::withAlpha(Palette::current().label, 26)
                                                               : Palette::withAlpha(Palette::current().systemBlue, 31));
        }
        // The hairline runs from x = 16 to the right edge. Antialiasing is off and the pen is
        // cosmetic (width 0), so the line stays one device pixel and crisp.
        if (!m_last) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setPen(QPen(Palette::withAlpha(Palette::current().labelTint, 0x4A), 0));
            painter.drawLine(QPointF(16, area.bottom()), QPointF(area.right(), area.bottom()));
            painter.setRenderHint(QPainter::Antialiasing);
        }
        QFont title = font();
        title.setPixelSize(17);
        painter.setFont(title);
        painter.setPen(Palette::current().label);
        // 16 px is left of the title and 52 px is reserved on the right for the glyph. A longer
        // title is elided with an ellipsis.
        const QRect textArea = rect().adjusted(16, 0, -52, 0);
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(title).elidedText(text(), Qt::ElideRight, textArea.width()));
        // The glyph sits in a 22-px square 40 px from the right edge, centred vertically: in a
        // 50-px row its top is at 14.
        drawGlyph(painter, QRectF(width() - 40, (height() - 22) / 2.0, 22, 22));
    }

private:
    void drawGlyph(QPainter &painter, const QRectF &area) const
    {
        painter.save();
        painter.setPen(QPen(glyphColour(), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        switch (m_glyph) {
        case Glyph::copy: {
            // Two sheets, one over the other.
            const qreal s = area.width() * 0.62;
            painter.drawRoundedRect(QRectF(area.left() + area.width() - s - 1, area.top() + 1, s, s), 3, 3);
            painter.setBrush(Palette::current().elevated);
            painter.drawRoundedRect(QRectF(area.left() + 1, area.bottom() - s - 1, s, s), 3, 3);
            break;
        }
        case Glyph::link:
            Thumbnail::drawLinkGlyph(painter, area, glyphColour());
            break;
        case Glyph::open: {
            // A box with an arrow leaving it at the top right.
            const QRectF box = area.adjusted(1, 4, -4, -1);
            QPainterPath outline;
            outline.moveTo(box.left() + box.width() * 0.5, box.top());
            outline.lineTo(box.left() + 3, box.top());
            outline.quadTo(box.topLeft(), QPointF(box.left(), box.top() + 3));
            outline.lineTo(box.left(), box.bottom() - 3);
            outline.quadTo(box.bottomLeft(), QPointF(box.left() + 3, box.bottom()));
            outline.lineTo(box.right() - 3, box.bottom());
            outline.quadTo(box.bottomRight(), QPointF(box.right(), box.bottom() - 3));
            outline.lineTo(box.right(), box.top() + box.height() * 0.5);
            painter.drawPath(outline);
            const QPointF tip(area.right() - 1, area.top() + 1);
            painter.drawLine(QPointF(box.center().x(), box.center().y()), tip);
            painter.drawLine(tip, tip + QPointF(-7, 0));
            painter.drawLine(tip, tip + QPointF(0, 7));
            break;
        }
        }
        painter.restore();
    }

    Glyph m_glyph;
    bool m_first = false;
    bool m_last = false;
};

} // namespace

// Only stores the items and preview; all widgets are built in viewDidLoad. ClickFocus lets a click
// on the background give the panel the keyboard focus it needs for Escape.
SharePanel::SharePanel(QList<Item> items, LinkPreview preview, QWidget *parent)
    : ViewController(parent)
    , m_items(std::move(items))
    , m_preview(std::move(preview))
{
    setFocusPolicy(Qt::ClickFocus);
    Palette::bind(this, [this] {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Palette::current().label);
        setPalette(colours);
    });
}

SharePanel::~SharePanel() = default;

// Returns the URL of the first link item, or the preview's URL when no item is a link.
QUrl SharePanel::firstLink() const
{
    for (const Item &item : m_items) {
        if (item.isLink())
            return item.url;
    }
    return m_preview.url;
}

// Returns the non-empty text items in their given order; links are left out.
QStringList SharePanel::texts() const
{
    QStringList texts;
    for (const Item &item : m_items) {
        if (!item.isLink() && !item.text.isEmpty())
            texts.append(item.text);
    }
    return texts;
}

void SharePanel::viewDidLoad()
{
    const QUrl link = firstLink();
    QString title = m_preview.title;
    QString host = link.host();
    if (host.startsWith(QStringLiteral("www.")))
        host = host.mid(4);
    if (host.isEmpty())
        host = link.toDisplayString();
    if (title.isEmpty())
        title = host.isEmpty() ? Localization::text("Share") : host;
    setAccessibleName(title);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(16, 22, 16, 20);
    m_layout->setSpacing(0);

    // The preview: picture, title and host, and the close button.
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *thumbnail = new Thumbnail(m_preview.image, this);
    thumbnail->setAccessibleName(title);
    header->addWidget(thumbnail, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addStretch();
    auto *titleLabel = plainLabel(title, 17, QFont::DemiBold, [] { return Palette::current().label; }, this);
    names->addWidget(titleLabel);
    if (!host.isEmpty())
        names->addWidget(plainLabel(host, 13, QFont::Normal, [] { return Palette::withAlpha(Palette::current().labelTint, 0x99); }, this));
    names->addStretch();
    header->addLayout(names, 1);
    auto *close = new CloseButton(this);
    close->setAccessibleName(Localization::text("Close"));
    close->setToolTip(Localization::text("Close"));
    // Closing records Activity::none, the same as Escape.
    connect(close, &QAbstractButton::clicked, this, [this] { finish(Activity::none); });
    header->addWidget(close, 0, Qt::AlignTop);
    m_close = close;
    m_layout->addLayout(header);

    // The text being shared, as the message it will become.
    const QStringList shared = texts();
    // The bubble exists only when some item is non-link text. Several texts are joined into one
    // label, one per line.
    if (!shared.isEmpty()) {
        m_layout->addSpacing(16);
        auto *bubble = new QFrame(this);
        bubble->setObjectName(QStringLiteral("sharedText"));
        // The selector names the frame's object name, so the background and radius don't spread to
        // the label inside it.
        Palette::bind(bubble, [bubble] {
            bubble->setStyleSheet(QStringLiteral("QFrame#sharedText { background: %1; border-radius: %2px; }")
                                      .arg(Palette::current().groupedFill.name())
                                      .arg(kGroupRadius));
        });
        auto *bubbleLayout = new QVBoxLayout(bubble);
        bubbleLayout->setContentsMargins(14, 11, 14, 12);
        auto *text = plainLabel(shared.join(QLatin1Char('\n')), 15, QFont::Normal, [] { return Palette::current().label; }, bubble);
        text->setWordWrap(true);
        // Mouse selection lets the user copy part of the text by hand.
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        bubbleLayout->addWidget(text);
        m_layout->addWidget(bubble);
    }

    // What can be done with it.
    auto *group = new QFrame(this);
    group->setObjectName(QStringLiteral("actions"));
    Palette::bind(group, [group] {
        group->setStyleSheet(QStringLiteral("QFrame#actions { background: %1; border-radius: %2px; }")
                                 .arg(Palette::current().groupedFill.name())
                                 .arg(kGroupRadius));
    });
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    // Rows are appended to m_actions in display order; actionButtons() and the tab chain use that
    // order.
    auto addRow = [&](const char *title, ActionRow::Glyph glyph, std::function<void()> run) {
        auto *row = new ActionRow(Localization::text(title), glyph, group);
        connect(row, &QAbstractButton::clicked, this, std::move(run));
        groupLayout->addWidget(row);
        m_actions.append(row);
    };
    // A preview URL alone is not enough, because copyToClipboard copies only the items' URLs. A
    // link item must also exist before Copy Link or Open Link is offered.
    const bool hasLink = !link.isEmpty() && std::any_of(m_items.begin(), m_items.end(), [](const Item &item) { return item.isLink(); });
    if (!shared.isEmpty()) {
        addRow(QT_TRANSLATE_NOOP("Pixovera", "Copy"), ActionRow::Glyph::copy, [this] {
            copyToClipboard(false);
            finish(Activity::copy);
        });
    }
    if (hasLink) {
        addRow(QT_TRANSLATE_NOOP("Pixovera", "Copy Link"), ActionRow::Glyph::link, [this] {
            copyToClipboard(true);
            finish(Activity::copyLink);
        });
        // The opener is read only here, so setting it after the view has loaded adds no row.
        if (m_opener) {
            // The guard stops the opener from running once the panel is finishing; finish alone
            // would still let the opener run first.
            addRow(QT_TRANSLATE_NOOP("Pixovera", "Open Link"), ActionRow::Glyph::open, [this, link] {
                if (m_finishing)
                    return;
                m_opener(link);
                finish(Activity::openLink);
            });
        }
    }
    // With Copy and Copy Link, Copy is placed first (hairline, rounded top) and Copy Link last (no
    // hairline, rounded bottom). A single row is both first and last.
    for (int i = 0; i < m_actions.size(); ++i)
        static_cast<ActionRow *>(m_actions.at(i))->setPlace(i == 0, i == m_actions.size() - 1);
    if (!m_actions.isEmpty()) {
        m_layout->addSpacing(16);
        m_layout->addWidget(group);
    } else {
        // With no actions, the group stays a hidden child and is never added to the layout.
        group->hide();
    }

    // Tab runs top to bottom: the close button, then the actions.
    QWidget *previous = close;
    for (QAbstractButton *action : std::as_const(m_actions)) {
        setTabOrder(previous, action);
        previous = action;
    }
}

// Items [text "Hi", link u] give "Hi\nu" plus the URL list [u] for Copy, and "u" plus [u] for Copy
// Link. The clipboard takes ownership of the new QMimeData. Nothing is copied once finishing has
// begun.
void SharePanel::copyToClipboard(bool linksOnly) const
{
    if (m_finishing)
        return;
    QStringList lines;
    QList<QUrl> urls;
    for (const Item &item : m_items) {
        if (item.isLink()) {
            lines.append(item.url.toString());
            urls.append(item.url);
        } else if (!linksOnly && !item.text.isEmpty()) {
            lines.append(item.text);
        }
    }
    auto *data = new QMimeData;
    if (!urls.isEmpty())
        data->setUrls(urls);
    data->setText(lines.join(QLatin1Char('\n')));
    QGuiApplication::clipboard()->setMimeData(data);
}

// The first call wins: it records the activity and calls dismiss(true). Later clicks or an Escape
// during the dismissal change nothing.
void SharePanel::finish(Activity activity)
{
    if (m_finishing)
        return;
    m_finishing = true;
    m_activity = activity;
    dismiss(true);
}

// The view is loaded first so m_layout exists when the tablet sheet's height is computed for 420
// px. Phones get a bottom panel with a 0.3 backdrop that a swipe can remove. When `from` is null
// or refuses, a parentless panel deletes itself later; a parented one stays with its parent.
bool SharePanel::presentFrom(ViewController *from, bool tablet, std::function<void()> presented)
{
    loadViewIfNeeded();
    std::unique_ptr<Presentation> presentation;
    if (tablet) {
        constexpr int width = 420;
        presentation = std::make_unique<FormSheetPresentation>(QSize(width, heightForWidth(width)));
    } else {
        auto panel = std::make_unique<BottomPanelPresentation>();
        panel->setBackdropAlpha(0.3);
        panel->setRemovableBySwipe(true);
        presentation = std::move(panel);
    }
    if (from && from->present(this, std::move(presentation), true, std::move(presented)))
        return true;
    if (!parent())
        deleteLater();
    return false;
}

// Before viewDidLoad there is no layout, so the fixed 300 is returned. totalHeightForWidth gives a
// negative value when nothing in the layout wraps, such as when there is no text bubble; the size
// hint's height is used then.
int SharePanel::heightForWidth(int width) const
{
    if (!m_layout)
        return 300;
    // Without wrapping texts the layout has no height for a width; its size hint then holds.
    const int height = m_layout->totalHeightForWidth(width);
    return height >= 0 ? height : m_layout->totalSizeHint().height();
}

QSize SharePanel::sizeHint() const
{
    return {390, heightForWidth(390)};
}

void SharePanel::viewDidAppear()
{
    // The panel takes the keys, so Escape closes it at once; Tab goes into its buttons.
    setFocus(Qt::OtherFocusReason);
}

// m_completed limits onCompleted to one call. A panel closed without finish, such as by a swipe,
// reports the initial Activity::none.
void SharePanel::viewDidDisappear()
{
    if (m_completed)
        return;
    m_completed = true;
    if (onCompleted)
        onCompleted(m_activity);
}

// Escape is accepted so it goes no further; every other key goes to ViewController.
void SharePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(Activity::none);
        event->accept();
        return;
    }
    ViewController::keyPressEvent(event);
}
