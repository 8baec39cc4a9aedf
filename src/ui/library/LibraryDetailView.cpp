/*
 * Shows one library entry large. showEntry fills the labels at once, increments a serial and then
 * either reads the picture file on the background pool or asks the shared downloader for the
 * feed's copy. Each completion compares its captured serial with m_serial, so a late answer for an
 * earlier entry is dropped. It then stores the picture, refreshes the buttons and emits
 * pictureLoaded. The buttons only forward clicks as signals; the actions themselves happen
 * elsewhere.
 */
#include "ui/library/LibraryDetailView.h"

#include "engine/StyleCatalogue.h"
#include "platform/BackgroundPool.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/ImageDownloader.h"
#include "platform/widgets/ImageView.h"
#include "ui/library/LibraryColors.h"

#include <QEvent>
#include <QFile>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Larger files are refused before reading, and the read itself is capped at the same size.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

struct Loaded
{
    QByteArray bytes;
    QImage picture;
};

// Runs on a pool thread. An open failure, an oversized file or a failed decode yields an empty
// Loaded. Bytes are cleared on a failed decode, so non-empty bytes always come with a picture.
Loaded readPicture(const QString &path)
{
    BackgroundPool::enter();
    Loaded loaded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return loaded;
    loaded.bytes = file.read(kMaxFileBytes);
    if (std::optional<QImage> picture = ImageDecoder::decode(loaded.bytes))
        loaded.picture = std::move(*picture);
    else
        loaded.bytes.clear();
    return loaded;
}

// A strong focus policy lets keyboard users tab to each button as well as click it; the title
// doubles as the accessible name.
QPushButton *actionButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// All buttons exist before the layout and tab order are built. The trailing updatePictureActions
// runs with no entry and no picture, so the five action buttons start disabled and only Back
// works.
LibraryDetailView::LibraryDetailView(QWidget *parent)
    : QWidget(parent)
    , closeButton(actionButton(tr("Back"), this))
    , pictureView(new ImageView(this))
    , promptLabel(new QLabel(this))
    , detailsLabel(new QLabel(this))
    , runAgainButton(actionButton(tr("Run Again"), this))
    , saveButton(actionButton(tr("Save"), this))
    , copyButton(actionButton(tr("Copy"), this))
    , shareButton(actionButton(tr("Share"), this))
    , deleteButton(actionButton(tr("Delete"), this))
{
    setAccessibleName(tr("Picture"));
    pictureView->setContentMode(ImageView::ContentMode::aspectFit);
    pictureView->setMinimumHeight(120);
    pictureView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Prompts are the user's text and may hold anything: never markup.
    promptLabel->setTextFormat(Qt::PlainText);
    promptLabel->setWordWrap(true);
    promptLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont promptFont = promptLabel->font();
    // The prompt is drawn 15% larger than the label's default, e.g. 10 pt becomes 11.5 pt.
    promptFont.setPointSizeF(promptFont.pointSizeF() * 1.15);
    promptLabel->setFont(promptFont);
    detailsLabel->setTextFormat(Qt::PlainText);
    detailsLabel->setWordWrap(true);

    auto *top = new QHBoxLayout;
    top->addWidget(closeButton);
    top->addStretch();

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    for (QPushButton *button : {runAgainButton, saveButton, copyButton, shareButton, deleteButton})
        actions->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addLayout(top);
    // Stretch factor 1 gives the picture all spare vertical space; the labels and button rows keep
    // their natural height.
    layout->addWidget(pictureView, 1);
    layout->addWidget(promptLabel);
    layout->addWidget(detailsLabel);
    layout->addLayout(actions);

    connect(closeButton, &QPushButton::clicked, this, &LibraryDetailView::closeRequested);
    connect(runAgainButton, &QPushButton::clicked, this, &LibraryDetailView::runAgainRequested);
    connect(saveButton, &QPushButton::clicked, this, &LibraryDetailView::saveRequested);
    connect(copyButton, &QPushButton::clicked, this, &LibraryDetailView::copyRequested);
    connect(shareButton, &QPushButton::clicked, this, &LibraryDetailView::shareRequested);
    connect(deleteButton, &QPushButton::clicked, this, &LibraryDetailView::deleteRequested);
    // Keyboard order runs Back, Run Again, Save, Copy, Share, Delete, matching the visual order.
    setTabOrder(closeButton, runAgainButton);
    setTabOrder(runAgainButton, saveButton);
    setTabOrder(saveButton, copyButton);
    setTabOrder(copyButton, shareButton);
    setTabOrder(shareButton, deleteButton);
    applyColors();
    updatePictureActions();
}

QString LibraryDetailView::styleName(const QString &kind)
{
    // This is a linear scan of the catalogue, and the first pattern whose kind name matches wins.
    for (const Pattern &pattern : StyleCatalogue::allPatterns()) {
        if (StyleCatalogue::kindName(pattern) == kind)
            return pattern.name;
    }
    // An unknown or empty kind is shown as stored rather than hidden.
    return kind;
}

void LibraryDetailView::showEntry(const LibraryEntry &entry, const QString &picturePath)
{
    // The previous picture and bytes are dropped first, so nothing stale is shown or saved while
    // the new one loads.
    m_entry = entry;
    m_picture = QImage();
    m_bytes.clear();
    pictureView->clear();
    promptLabel->setText(entry.prompt);
    promptLabel->setAccessibleName(entry.prompt);

    const QLocale locale;
    // Only the three known shape keys are translated; any other stored value is shown as it is.
    QString shape = entry.shape;
    if (shape == QLatin1String("square"))
        shape = tr("Square");
    else if (shape == QLatin1String("portrait"))
        shape = tr("Portrait");
    else if (shape == QLatin1String("landscape"))
        shape = tr("Landscape");
    const QStringList lines = {
        tr("Style: %1").arg(styleName(entry.style)),
        tr("Model: %1").arg(entry.model),
        tr("Shape: %1").arg(shape),
        tr("Made: %1").arg(locale.toString(entry.createdAt.toLocalTime(), QLocale::LongFormat)),
        entry.published ? tr("Published to the feed") : tr("Private"),
    };
    detailsLabel->setText(lines.join(QLatin1Char('\n')));
    // Until the picture arrives, Save, Copy and Share stay disabled; Run Again and Delete are
    // enabled because an entry is now set.
    updatePictureActions();
    // Every call advances the serial, so callbacks from requests started for earlier entries see a
    // mismatch and return.
    ++m_serial;
    // An empty path means only the feed has the picture. In that branch m_bytes stays empty.
    if (!picturePath.isEmpty())
        loadPicture(picturePath, m_serial);
    else
        downloadPicture(entry.feedUrl, m_serial);
}

void LibraryDetailView::downloadPicture(QUrl url, quint64 serial)
{
    // Only the feed has this picture: it comes as the feed's cards get theirs.
    m_download = ImageDownloader::shared().load(url, ImagePriority::High, this,
                                                ImageTicket::Callback([this, serial](std::optional<QImage> picture) {
                                                    if (serial != m_serial)
                                                        return;
                                                    // A failed download gives a null image, which
                                                    // reports pictureLoaded(false) and leaves the
                                                    // picture actions disabled.
                                                    m_picture = picture.value_or(QImage());
                                                    pictureView->setImage(m_picture);
                                                    updatePictureActions();
                                                    Q_EMIT pictureLoaded(!m_picture.isNull());
                                                }));
}

void LibraryDetailView::loadPicture(QString path, quint64 serial)
{
    // The watcher is parented to the view and deleted after it finishes, even when its result is
    // stale.
    auto *watcher = new QFutureWatcher<Loaded>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        if (serial != m_serial)
            return;
        const Loaded loaded = watcher->result();
        m_bytes = loaded.bytes;
        m_picture = loaded.picture;
        pictureView->setImage(m_picture);
        updatePictureActions();
        Q_EMIT pictureLoaded(!m_picture.isNull());
    });
    // Only the path is captured, so the pool thread never touches the widget.
    watcher->setFuture(QtConcurrent::run(BackgroundPool::instance(), [path] { return readPicture(path); }));
}

void LibraryDetailView::updatePictureActions()
{
    // Save, Copy and Share need the decoded picture; Run Again and Delete need only an entry.
    for (QPushButton *button : {saveButton, copyButton, shareButton})
        button->setEnabled(hasPicture());
    runAgainButton->setEnabled(m_entry.has_value());
    deleteButton->setEnabled(m_entry.has_value());
}

void LibraryDetailView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The details colour is derived from the palette, so it must be recomputed whenever the
    // palette changes.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void LibraryDetailView::applyColors()
{
    // Starts from the label's own palette and overrides only its text colour, taken from the
    // view's palette.
    QPalette colors = detailsLabel->palette();
    colors.setColor(QPalette::WindowText, LibraryColors::secondaryText(palette()));
    detailsLabel->setPalette(colors);
}

void LibraryDetailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A plain QWidget paints nothing itself, so the whole area is filled here.
    painter.fillRect(rect(), LibraryColors::background(palette()));
}
