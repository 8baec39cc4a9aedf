/*
 * Parses INI-like text line by line into a flat hash keyed "group/name", keeping values literal.
 * read() only decodes the file as UTF-8 and passes it to parse().
 */
#include "platform/SettingsFile.h"

#include <QFile>
#include <QList>
#include <QStringView>

namespace SettingsFile {

QHash<QString, QString> parse(const QString &text)
{
    QHash<QString, QString> entries;
    QString group;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        line = line.trimmed();
        // A leading byte-order mark is dropped so that a first [group] or name line is still
        // recognised.
        if (line.startsWith(u'\uFEFF'))
            line = line.mid(1).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // A line with no '=' (-1), or one that starts with '=' (0), has no name and is skipped.
        if (equals <= 0)
            continue;
        const QString name = line.left(equals).trimmed().toString();
        if (name.isEmpty())
            continue;
        QStringView value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // A repeated key in the same group replaces the earlier value.
        entries.insert(group.isEmpty() ? name : group + QLatin1Char('/') + name, value.toString());
    }
    return entries;
}

QHash<QString, QString> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(QString::fromUtf8(file.readAll()));
}

} // namespace SettingsFile
