#pragma once

#include "platform/widgets/TableViewDataSource.h"
#include "platform/widgets/TableViewDelegate.h"
#include "platform/widgets/ViewController.h"

#include <QPixmap>
#include <QPointer>

class MailComposer;
class TableView;

// The settings panel's content: a short fixed list under a "Settings" header. Share the application,
// send a suggestion, review it on the store, the watermark switch, the cross-promoted Loomwise, and
// mail to support, and whether new pictures go to the global feed. Made once with the feed screen and shown again on every opening.
class SettingsViewController final : public ViewController, public TableViewDataSource, public TableViewDelegate
{
    Q_OBJECT

public:
    // The desktop class adds the About row after the others.
    enum Row { shareRow, feedbackRow, reviewRow, watermarkRow, loomwiseRow, contactRow, sharingRow, rowCount, aboutRow = rowCount };

    explicit SettingsViewController(QWidget *parent = nullptr);
    // Mail goes through the given composer (tests choose whether mail can be sent).
    explicit SettingsViewController(MailComposer &mail, QWidget *parent = nullptr);
    ~SettingsViewController() override;

    TableView *settingsTableView;

    // The row's title (looked up) and its emoji.
    static QString title(int row);
    static QString emoji(int row);
    // An emoji drawn into a transparent 30 × 30-point picture at the given scale.
    static QPixmap emojiImage(const QString &emoji, qreal devicePixelRatio);

    void shareApp();
    void submitFeedback();
    void openReviewPage();
    void removeWatermarkToggled(bool on);
    void shareNewPicturesToggled(bool on);
    void openLoomwise();
    void contactSupport();
    void showAbout();

    static constexpr auto kMailSubject = "Pixovera Support";

    // TableViewDataSource
    int numberOfRows(TableView *tableView) const override;
    TableViewCell *cellForRow(TableView *tableView, int row) override;
    // TableViewDelegate
    int heightForRow(TableView *tableView, int row, int width) const override;
    QWidget *viewForHeader(TableView *tableView) override;
    int heightForHeader(TableView *tableView) const override;
    void didSelectRow(TableView *tableView, int row) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

private:
    MailComposer &m_mail;
    QPointer<QWidget> m_header;
};
