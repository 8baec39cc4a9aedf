#pragma once

#include "platform/Error.h"

#include <QSqlError>
#include <QString>
#include <QVariant>

// What the SQLite stores share in binding values and reporting failures.
namespace SqlValues {

// Qt binds a null QString as SQL NULL; an empty text must stay a text.
inline QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

// An error of the store's domain whose description is the store's text and SQLite's own.
inline Error failure(const QString &domain, int code, const QString &text, const QSqlError &sqlError)
{
    QString description = text;
    if (!sqlError.databaseText().isEmpty())
        description += QLatin1Char(' ') + sqlError.databaseText();
    return Error(domain, code, description);
}

} // namespace SqlValues
