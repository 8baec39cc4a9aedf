#include "feed/FeedStore.h"

#include <QRegularExpression>

bool FeedStore::isDocumentPath(const QString &path)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[A-Za-z0-9_-]+/[A-Za-z0-9_-]+$)"));
    return pattern.match(path).hasMatch();
}
