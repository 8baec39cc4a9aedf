#pragma once

#include "platform/widgets/LinkPreview.h"
#include "platform/widgets/ViewController.h"

#include <QList>
#include <QUrl>

#include <functional>

class QAbstractButton;
class QVBoxLayout;

// The desktop's share sheet: a preview of the shared link (picture, title, host), the text being
// shared, and what a desktop can do with them: copy them to the clipboard, open the link. It hands on
// exactly what it was given. Escape or the close button closes it.
class SharePanel final : public ViewController
{
    Q_OBJECT

public:
    // One thing being shared: a text, or a link.
    struct Item
    {
        QString text;
        QUrl url;

        static Item ofText(const QString &text) { return Item{text, {}}; }
        static Item ofLink(const QUrl &url) { return Item{{}, url}; }
        bool isLink() const { return !url.isEmpty(); }
    };

    // What the user did before the panel went away.
    enum class Activity { none, copy, copyLink, openLink };

    SharePanel(QList<Item> items, LinkPreview preview, QWidget *parent = nullptr);
    ~SharePanel() override;

    QList<Item> items() const { return m_items; }
    LinkPreview preview() const { return m_preview; }

    // Opens a link for the panel ("Open Link"); without one the panel offers no such action. Set it
    // before the panel is shown.
    void setLinkOpener(std::function<void(const QUrl &)> opener) { m_opener = std::move(opener); }
    // Runs once, when the panel has gone away, whichever way it was closed.
    std::function<void(Activity)> onCompleted;

    // Presents the panel over `from`: a sheet in the middle of the window on a tablet, a bottom panel
    // fitted to its content on a phone. False (and the panel deleted) when `from` cannot present.
    bool presentFrom(ViewController *from, bool tablet, std::function<void()> presented = {});

    // The actions in the order shown, and the close button.
    QList<QAbstractButton *> actionButtons() const { return m_actions; }
    QAbstractButton *closeButton() const { return m_close; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void copyToClipboard(bool linksOnly) const;
    void finish(Activity activity);
    QUrl firstLink() const;
    QStringList texts() const;

    QList<Item> m_items;
    LinkPreview m_preview;
    std::function<void(const QUrl &)> m_opener;
    QVBoxLayout *m_layout = nullptr;
    QAbstractButton *m_close = nullptr;
    QList<QAbstractButton *> m_actions;
    Activity m_activity = Activity::none;
    bool m_finishing = false;
    bool m_completed = false;
};
