#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class UrlOpener;

// Mail on the desktop: a mailto: address handed to the desktop's mail program. Mail can be sent when
// the desktop names a handler for mailto: (xdg-mime), asked once per process.
class MailComposer final
{
public:
    using Probe = std::function<bool()>;

    static MailComposer &shared();

    // An empty probe asks the desktop (desktopHasMailHandler).
    explicit MailComposer(UrlOpener &opener, Probe hasMailHandler = {});

    bool canSendMail() const;
    // Opens a new mail to the recipient with the subject and an empty body; false when nothing opened.
    bool compose(const QString &recipient, const QString &subject) const;

    // mailto:<recipient>?subject=<subject>, both percent-encoded so neither can add header fields.
    static QUrl mailtoUrl(const QString &recipient, const QString &subject);

    // Runs "<program> query default x-scheme-handler/mailto": true when it exits cleanly naming a
    // handler. A missing program, a failure or no answer within the time-out count as none.
    static bool queryMailHandler(const QString &program, std::chrono::milliseconds timeout);
    static constexpr std::chrono::milliseconds kQueryTimeout{2000};
    // queryMailHandler("xdg-mime", kQueryTimeout), asked once per process.
    static bool desktopHasMailHandler();

private:
    UrlOpener &m_opener;
    Probe m_probe;
};
