#include "platform/Redaction.h"

#include <QReadWriteLock>
#include <QStringList>

#include <algorithm>

namespace {

// A half of a key pair shorter than this is too common a text to blank out everywhere.
constexpr qsizetype kMinimumHalf = 8;

struct Known
{
    QReadWriteLock lock;
    QStringList texts; // longest first, so that a secret holding another is blanked whole
};

// Never destroyed: threads may still log while the process exits.
Known &known()
{
    static Known *instance = new Known;
    return *instance;
}

QStringList textsOf(const Secret &secret)
{
    const QString &value = secret.reveal();
    // What is sent is trimmed, and services quote what they were sent. White space alone is no secret.
    const QString sent = value.trimmed();
    if (sent.isEmpty())
        return {};
    QStringList texts{value};
    if (sent != value)
        texts.append(sent);
    if (const qsizetype colon = sent.indexOf(QLatin1Char(':')); colon >= 0) {
        for (const QString &half : {sent.left(colon).trimmed(), sent.mid(colon + 1).trimmed()}) {
            if (half.size() >= kMinimumHalf)
                texts.append(half);
        }
    }
    return texts;
}

void insertSorted(QStringList &texts, const QString &text)
{
    if (texts.contains(text))
        return;
    const auto at = std::find_if(texts.begin(), texts.end(), [&](const QString &other) { return other.size() < text.size(); });
    texts.insert(at, text);
}

} // namespace

namespace Redaction {

void addSecret(const Secret &secret)
{
    const QStringList texts = textsOf(secret);
    if (texts.isEmpty())
        return;
    QWriteLocker lock(&known().lock);
    for (const QString &text : texts)
        insertSorted(known().texts, text);
}

QString redacted(QString text, const QList<Secret> &further)
{
    QStringList texts;
    {
        QReadLocker lock(&known().lock);
        texts = known().texts;
    }
    for (const Secret &secret : further) {
        for (const QString &part : textsOf(secret))
            insertSorted(texts, part);
    }
    for (const QString &secret : std::as_const(texts))
        text.replace(secret, QStringLiteral("<redacted>"));
    return text;
}

} // namespace Redaction
