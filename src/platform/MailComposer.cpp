/*
 * Opens mail by handing a percent-encoded mailto: address to the UrlOpener. Whether mail can be
 * sent comes from a probe. The default probe runs xdg-mime once per process and keeps its answer.
 * A caller can pass its own probe to the constructor.
 */
#include "platform/MailComposer.h"

#include "platform/UrlOpener.h"

#include <QProcess>

MailComposer &MailComposer::shared()
{
    static MailComposer composer(UrlOpener::shared());
    return composer;
}

MailComposer::MailComposer(UrlOpener &opener, Probe hasMailHandler)
    : m_opener(opener)
    , m_probe(hasMailHandler ? std::move(hasMailHandler) : Probe(desktopHasMailHandler))
{
}

bool MailComposer::canSendMail() const
{
    return m_probe();
}

bool MailComposer::compose(const QString &recipient, const QString &subject) const
{
    return m_opener.open(mailtoUrl(recipient, subject));
}

QUrl MailComposer::mailtoUrl(const QString &recipient, const QString &subject)
{
    // The recipient keeps '@' literal and everything else reserved is escaped, so a subject
    // "a&cc=x" becomes "a%26cc%3Dx" and cannot start another field; StrictMode rejects malformed
    // encoding.
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(recipient, "@") + "?subject="
                                 + QUrl::toPercentEncoding(subject),
                             QUrl::StrictMode);
}

bool MailComposer::queryMailHandler(const QString &program, std::chrono::milliseconds timeout)
{
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    // With standard input on the null device, a program that tries to read cannot block waiting
    // for input.
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(program, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForStarted(int(timeout.count())))
        return false;
    if (!query.waitForFinished(int(timeout.count()))) {
        // Killed and reaped before QProcess goes out of scope.
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    // A clean exit with empty output means no default handler is set.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

bool MailComposer::desktopHasMailHandler()
{
    // The first call may block for up to two time-outs plus a second; later calls return the
    // cached answer.
    static const bool answer = queryMailHandler(QStringLiteral("xdg-mime"), kQueryTimeout);
    return answer;
}
