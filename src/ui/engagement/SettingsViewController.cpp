/*
 * Builds the settings panel as a fixed table whose rows are numbered by the Row enum. The kRows
 * table supplies each row's translatable title and emoji through title() and emoji(), and
 * cellForRow renders them as text plus a drawn emoji picture. didSelectRow turns a tap into the
 * matching action. Two rows carry a switch bound to stored preferences: cellForRow shows the
 * stored value under a signal blocker and reconnects the switch, and the toggled slots write and
 * flush it. The table is wired to this controller in viewDidLoad and reloaded on each
 * viewWillAppear; on the desktop class one more About row follows the fixed rows.
 */
#include "ui/engagement/SettingsViewController.h"

#include "config/Analytics.h"
#include "config/PreferenceKeys.h"
#include "config/Preferences.h"
#include "platform/DeploymentSettings.h"
#include "platform/Haptics.h"
#include "platform/Localization.h"
#include "platform/MailComposer.h"
#include "platform/UrlOpener.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/DeviceClass.h"
#include "platform/widgets/Palette.h"
#include "platform/widgets/TableView.h"
#include "platform/widgets/TableViewCell.h"
#include "platform/widgets/ToggleSwitch.h"
#include "ui/common/Fonts.h"
#include "ui/common/PictureActions.h"
#include "ui/engagement/AboutViewController.h"
#include "ui/engagement/SettingsToggleCell.h"
#include "ui/engagement/SuggestionForm.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace {

// One fixed row's text: a title that is only marked for translation here and translated in
// title(), and a UTF-8 emoji; both point at string literals.
struct RowContent
{
    const char *title;
    const char *emoji;
};

// Indexed by the Row enum, so the entries must stay in the order shareRow through sharingRow. The
// About row has no entry: title() and emoji() answer for it before indexing.
constexpr std::array<RowContent, SettingsViewController::rowCount> kRows{{
    {QT_TRANSLATE_NOOP("Pixovera", "Share with a friend"), "❤️"},
    {QT_TRANSLATE_NOOP("Pixovera", "Submit feedback"), "📣"},
    {QT_TRANSLATE_NOOP("Pixovera", "Review on App Store"), "⭐️"},
    {QT_TRANSLATE_NOOP("Pixovera", "Remove Watermark"), "🌎"},
    {QT_TRANSLATE_NOOP("Pixovera", "Try out Loomwise"), "👕"},
    {QT_TRANSLATE_NOOP("Pixovera", "Contact Us"), "📫"},
    {QT_TRANSLATE_NOOP("Pixovera", "Share new pictures to the global feed"), "🌐"},
}};

// Reuse identifier for every row without a switch; it is registered in viewDidLoad and dequeued by
// cellForRow.
const QString kPlainCell = QStringLiteral("cell");
// Used both for the header label's geometry and by heightForHeader, so the label and the space
// reserved for it agree.
constexpr int kHeaderHeight = 40;
// Side of the square emoji picture in points; emojiImage multiplies it by the device pixel ratio
// to get pixels.
constexpr int kIconSide = 30;

// Reads a deployment-specific value, such as a store address or the support mail address, from the
// shared deployment settings.
QString setting(DeploymentSettings::Key key)
{
    return DeploymentSettings::instance().value(key);
}

// Opens a store address when the desktop can; otherwise nothing happens.
void openIfPossible(const QUrl &url)
{
    if (UrlOpener::canOpen(url))
        UrlOpener::shared().open(url);
}

} // namespace

// Delegates to the composer overload, passing the shared mail composer.
SettingsViewController::SettingsViewController(QWidget *parent)
    : SettingsViewController(MailComposer::shared(), parent)
{
}

// The table is created here as a child, but its data source, delegate and cell kinds are set only
// in viewDidLoad. m_mail is a reference, so the composer must outlive the controller.
SettingsViewController::SettingsViewController(MailComposer &mail, QWidget *parent)
    : ViewController(parent)
    , settingsTableView(new TableView(this))
    , m_mail(mail)
{
    setAccessibleName(Localization::text("Settings"));
    // The six rows fit: no scrolling, no scroll indicator.
    settingsTableView->setScrollEnabled(false);
    settingsTableView->setAllowsSelection(true);
    settingsTableView->setAccessibleName(Localization::text("Settings"));
}

SettingsViewController::~SettingsViewController() = default;

QString SettingsViewController::title(int row)
{
    // aboutRow equals rowCount, so it lies past the end of kRows. It is answered here first, and
    // only on the desktop class, where numberOfRows adds that row.
    if (row == aboutRow && DeviceClass::isDesktop())
        return tr("About Pixovera");
    // A desktop has no store: the row opens the application's page.
    if (row == reviewRow && DeviceClass::isDesktop())
        return tr("Review on the app's page");
    // Any other index outside 0 to rowCount-1, for example -1 or aboutRow off the desktop, gives
    // an empty string instead of indexing out of range.
    return row >= 0 && row < rowCount ? Localization::text(kRows.at(size_t(row)).title) : QString();
}

QString SettingsViewController::emoji(int row)
{
    // The desktop About row has no kRows entry, so its emoji is supplied here.
    if (row == aboutRow && DeviceClass::isDesktop())
        return QStringLiteral("ℹ️");
    // fromUtf8 because the table's emoji are UTF-8 literals. An out-of-range row gives an empty
    // string, which emojiImage draws as a blank transparent picture.
    return row >= 0 && row < rowCount ? QString::fromUtf8(kRows.at(size_t(row)).emoji) : QString();
}

QPixmap SettingsViewController::emojiImage(const QString &emoji, qreal devicePixelRatio)
{
    // A zero or negative ratio falls back to 1, so the pixmap never gets an empty size. With ratio
    // 2 it is 60 × 60 pixels but still lays out as 30 × 30 points.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap picture(QSize(kIconSide, kIconSide) * ratio);
    picture.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it is cleared to transparent and only the glyph
    // shows over the cell.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The colour face first: some emoji (the heart) also have a plain glyph in the text face.
    QFont font = Fonts::system(25);
    // The colour family is put ahead only when it is installed. Otherwise the system font's own
    // families are used unchanged.
    if (QFontDatabase::hasFamily(QStringLiteral("Noto Color Emoji")))
        font.setFamilies(QStringList{QStringLiteral("Noto Color Emoji")} + font.families());
    painter.setFont(font);
    // Drawn centred in point coordinates; the pixmap's pixel ratio maps the drawing onto its
    // scaled pixels.
    painter.drawText(QRectF(0, 0, kIconSide, kIconSide), Qt::AlignCenter, emoji);
    return picture;
}

void SettingsViewController::viewDidLoad()
{
    // Both cell kinds must be registered before reloadData dequeues them, so the registration
    // precedes the reload below.
    settingsTableView->setDataSource(this);
    settingsTableView->setDelegate(this);
    settingsTableView->registerCell(QString::fromLatin1(SettingsToggleCell::kReuseIdentifier),
                                    [] { return new SettingsToggleCell; });
    settingsTableView->registerCell(kPlainCell, [] { return new TableViewCell(kPlainCell); });
    // The layout makes the table fill the controller edge to edge.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(settingsTableView);
    settingsTableView->reloadData();
}

void SettingsViewController::viewWillAppear()
{
    // The switch shows what is stored, whatever changed it since the last opening.
    settingsTableView->reloadData();
}

void SettingsViewController::viewDidAppear()
{
    // The keys start on the first row, without the ring a Tab would show.
    if (TableViewCell *first = settingsTableView->cellForRow(shareRow))
        first->setFocus(Qt::OtherFocusReason);
}

// On the desktop class the extra row at index rowCount is aboutRow; elsewhere only rows 0 to
// rowCount-1 exist.
int SettingsViewController::numberOfRows(TableView *) const
{
    return DeviceClass::isDesktop() ? rowCount + 1 : rowCount;
}

// Every row gets the same default height; the row and width are ignored.
int SettingsViewController::heightForRow(TableView *, int, int) const
{
    return TableViewCell::kDefaultHeight;
}

QWidget *SettingsViewController::viewForHeader(TableView *)
{
    // Built on the first call and then reused. m_header is a QPointer, so if the widget is
    // destroyed elsewhere the pointer becomes null and a new header is built.
    if (!m_header) {
        auto *header = new QWidget;
        auto *label = new QLabel(Localization::text("Settings"), header);
        label->setObjectName(QStringLiteral("settingsHeaderLabel"));
        label->setFont(Fonts::named(QStringLiteral("Avenir-Black"), 27));
        // The label's colour comes from the current palette's label colour, applied as a style
        // sheet through Palette::bind.
        Palette::bind(label, [label] { label->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::css(Palette::current().label))); });
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Clicks pass through the label to the header underneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The label is indented 15 points and made far wider than the panel, so its own width
        // never cuts the title; the header bounds what is visible.
        label->setGeometry(15, 0, 2000, kHeaderHeight);
        m_header = header;
    }
    return m_header;
}

int SettingsViewController::heightForHeader(TableView *) const
{
    return kHeaderHeight;
}

TableViewCell *SettingsViewController::cellForRow(TableView *tableView, int row)
{
    TableViewCell *cell = nullptr;
    // Both switch rows use the toggle cell and every other row uses the plain cell. The
    // static_cast relies on the toggle identifier being registered in viewDidLoad to make only
    // SettingsToggleCell.
    if (row == watermarkRow || row == sharingRow) {
        auto *toggle = static_cast<SettingsToggleCell *>(
            tableView->dequeueReusableCell(QString::fromLatin1(SettingsToggleCell::kReuseIdentifier)));
        const bool watermark = row == watermarkRow;
        {
            // The stored value is shown, not stored again: only the switch's own changes count.
            const QSignalBlocker quiet(toggle->toggleSwitch);
            // The sharing switch shows the inverse of the stored keep-private flag: on means new
            // pictures go to the feed. This matches shareNewPicturesToggled, which stores !on.
            toggle->toggleSwitch->setChecked(watermark ? Preferences::standard().boolean(PreferenceKeys::shouldRemoveWatermark)
                                                       : !Preferences::standard().boolean(PreferenceKeys::keepNewPicturesPrivate));
        }
        toggle->toggleSwitch->setAccessibleName(title(row));
        // Whatever flips it (a click, Space, an assistive tool's toggle) stores the new state. A reused
        // cell keeps no other row's connection.
        disconnect(toggle->toggleSwitch, &ToggleSwitch::toggled, this, nullptr);
        // Each dequeue connects the slot of the row now shown. A cell that moves from the
        // watermark row to the sharing row therefore writes the sharing preference.
        connect(toggle->toggleSwitch, &ToggleSwitch::toggled, this,
                watermark ? &SettingsViewController::removeWatermarkToggled : &SettingsViewController::shareNewPicturesToggled);
        cell = toggle;
    } else {
        cell = tableView->dequeueReusableCell(kPlainCell);
    }
    // Font, title and image are set on every dequeue, because a reused cell still holds the
    // previous row's content.
    cell->textLabel()->setFont(Fonts::named(QStringLiteral("Avenir-Medium"), 18));
    cell->setText(title(row));
    // The window's own ratio is preferred because it can differ per screen; a cell not yet in a
    // window uses the application's ratio.
    const qreal ratio = tableView->window() ? tableView->window()->devicePixelRatioF() : qApp->devicePixelRatio();
    cell->setImage(emojiImage(emoji(row), ratio));
    return cell;
}

void SettingsViewController::didSelectRow(TableView *tableView, int row)
{
    // Deselected at once with animation, so the row does not stay highlighted while its action
    // runs.
    tableView->deselectRow(row, true);
    switch (row) {
    case shareRow:
        shareApp();
        break;
    case feedbackRow:
        submitFeedback();
        break;
    case reviewRow:
        openReviewPage();
        break;
    case loomwiseRow:
        openLoomwise();
        break;
    case contactRow:
        contactSupport();
        break;
    case aboutRow:
        showAbout();
        break;
    // The sharing row also lands here: both switch rows change only through the switch's toggled
    // signal.
    default:
        break; // the watermark row holds its switch
    }
}

void SettingsViewController::shareApp()
{
    // Tracked before the share UI opens, so the event counts selections of the row, not completed
    // shares.
    Analytics::track(AnalyticsEvents::selectedShareAppFromSettings);
    // The store link alone, previewed with the application's picture.
    PictureActions::shareApp(QImage(), {}, this);
}

void SettingsViewController::submitFeedback()
{
    // The callback runs only after a non-empty suggestion has been written without error;
    // SuggestionForm queues it onto the application's thread.
    SuggestionForm::present(this, [] {
        // The panel stays open; a device that can feel it gets the confirmation.
        if (Haptics::supportsHaptics())
            Haptics::playContinuous(0.5);
    });
}

void SettingsViewController::openReviewPage()
{
    // An address the opener cannot handle opens nothing and shows no message.
    openIfPossible(QUrl(setting(DeploymentSettings::Key::StoreReviewUrl)));
}

void SettingsViewController::removeWatermarkToggled(bool on)
{
    // Tracked for both directions of the switch, before the value is stored.
    Analytics::track(AnalyticsEvents::removeWatermarkSettingToggle);
    Preferences &preferences = Preferences::standard();
    // Flushed right after the write rather than left to a later save.
    preferences.setBoolean(PreferenceKeys::shouldRemoveWatermark, on);
    preferences.flush();
}

void SettingsViewController::shareNewPicturesToggled(bool on)
{
    Preferences &preferences = Preferences::standard();
    // Stored inverted because the switch means share while the preference means keep private: on =
    // true writes false.
    preferences.setBoolean(PreferenceKeys::keepNewPicturesPrivate, !on);
    preferences.flush();
}

void SettingsViewController::openLoomwise()
{
    Analytics::track(AnalyticsEvents::selectedOpenLoomwise);
    // Same silent behaviour as the review row when the address cannot be opened.
    openIfPossible(QUrl(setting(DeploymentSettings::Key::LoomwiseUrl)));
}

void SettingsViewController::showAbout()
{
    // Reached only from aboutRow, which exists only on the desktop class.
    AboutViewController::present(this);
}

void SettingsViewController::contactSupport()
{
    Analytics::track(AnalyticsEvents::selectedEmailSupport);
    // Read once and used both for the composer and for the fallback alert's text.
    const QString address = setting(DeploymentSettings::Key::SupportEmail);
    // A mail program that fails to open is as good as none: the user still gets the address.
    if (m_mail.canSendMail() && m_mail.compose(address, QString::fromLatin1(kMailSubject)))
        return;
    // The fallback message is built from the device-specific translated start, a space, the
    // address and the translated ending, with a single Cancel button.
    AlertController::show(this, Localization::text("Mail not configured"),
                          (DeviceClass::isDesktop()
                               ? Localization::text("You don't seem to have mail configured on this computer. Try sending an email to")
                               : Localization::text("You don't seem to have mail configured on your phone. Try sending an email to"))
                              + QLatin1Char(' ') + address + Localization::text(" directly"),
                          Localization::text("Cancel"), AlertController::Style::cancel);
}
