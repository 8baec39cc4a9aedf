/*
 * Turns a library entry into one JSON object, with the creation time as UTC ISO text with
 * milliseconds; the feed record's name is not among the keys.
 */
#include "feed/LibraryEntry.h"

QJsonObject LibraryEntry::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("prompt"), prompt},
        {QStringLiteral("style"), style},
        {QStringLiteral("model"), model},
        {QStringLiteral("route"), route},
        {QStringLiteral("shape"), shape},
        {QStringLiteral("createdAt"), createdAt.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("file"), fileName},
        {QStringLiteral("published"), published},
    };
    // An entry with no feed address gets no feedUrl key at all, rather than an empty one.
    if (!feedUrl.isEmpty())
        object.insert(QStringLiteral("feedUrl"), feedUrl.toString());
    return object;
}
