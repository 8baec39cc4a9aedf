/*
 * Holds the loaded entries in newest-first order and grows them a page at a time. fetchMore builds
 * a keyset query from m_cursor and starts the loadPage coroutine, which runs the query on the pool
 * and appends the result once it resumes on the GUI thread. reload and setFilter bump
 * m_generation, so replies for an earlier filter are discarded. take and restore move entries out
 * and back, and m_taken also keeps taken entries out of pages that arrive later.
 */
#include "ui/library/LibraryListModel.h"

#include "feed/PictureLibrary.h"
#include "platform/BackgroundPool.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent>

namespace {

// Newer first; the same moment falls back on the id, as the library's own order does.
bool newer(const LibraryEntry &a, const LibraryEntry &b)
{
    // The comparison is strict (equal entries are not newer than each other), which lets
    // lower_bound use it directly.
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return a.id > b.id;
}

Result<QList<LibraryEntry>> queryOnPool(const QString &directory, const LibraryQuery &query)
{
    BackgroundPool::enter();
    // A library object belongs to the thread that made it: one per query.
    PictureLibrary library(directory);
    return library.list(query);
}

} // namespace

LibraryListModel::LibraryListModel(QString directory, QObject *parent)
    : QAbstractListModel(parent)
    , m_directory(std::move(directory))
{
}

LibraryListModel::~LibraryListModel() = default;

void LibraryListModel::setFilter(const QString &search, const QString &style)
{
    m_search = search;
    m_style = style;
    reload();
}

void LibraryListModel::reload()
{
    // The reset clears the list and bumps the generation. setLoading(false) lets fetchMore start a
    // fresh page even while an older one is still running; that older answer is then ignored.
    beginResetModel();
    m_entries.clear();
    m_cursor.reset();
    m_hasMore = true;
    m_failed = false;
    m_loaded = false;
    ++m_generation;
    setLoading(false);
    endResetModel();
    fetchMore();
}

std::optional<LibraryEntry> LibraryListModel::entryAt(int row) const
{
    // Out-of-range rows give nullopt.
    if (row < 0 || row >= m_entries.size())
        return std::nullopt;
    return m_entries.at(row);
}

int LibraryListModel::rowOf(qint64 id) const
{
    // This is a linear search, costing one comparison per loaded row.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).id == id)
            return row;
    }
    return -1;
}

QString LibraryListModel::picturePath(const LibraryEntry &entry) const
{
    // No file name gives an empty path, so the delegate falls back to the feed URL.
    if (entry.fileName.isEmpty())
        return {};
    return m_directory + QStringLiteral("/pictures/") + entry.fileName;
}

std::optional<LibraryEntry> LibraryListModel::take(qint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return std::nullopt;
    // The id is marked taken before the row goes, so a page arriving later skips it too.
    m_taken.insert(id);
    beginRemoveRows({}, row, row);
    LibraryEntry entry = m_entries.takeAt(row);
    endRemoveRows();
    return entry;
}

void LibraryListModel::restore(const LibraryEntry &entry)
{
    // Only entries that were taken and are not already shown come back. A second restore of the
    // same id does nothing.
    if (!m_taken.remove(entry.id) || rowOf(entry.id) >= 0)
        return;
    // Only among what is loaded: an older picture comes back with its page. A picture of another
    // filter than the one it was taken from comes back with the next reload of that filter.
    if (m_hasMore) {
        // Before the first page arrives there is no cursor, and that page will include the entry
        // anyway.
        if (!m_cursor)
            return;
        LibraryEntry oldestLoaded;
        oldestLoaded.id = m_cursor->second;
        oldestLoaded.createdAt = m_cursor->first;
        // An entry older than the oldest loaded one is left for a later page. With the cursor at
        // (t5, id 9), an entry at t3 is skipped and arrives with the next page, now that it is no
        // longer marked taken.
        if (newer(oldestLoaded, entry))
            return;
    }
    const int row = insertionRow(entry);
    beginInsertRows({}, row, row);
    m_entries.insert(row, entry);
    endInsertRows();
}

int LibraryListModel::insertionRow(const LibraryEntry &entry) const
{
    // lower_bound finds the first row not newer than the entry. With times [9, 7, 4], an entry at
    // 5 goes into row 2.
    const auto place = std::lower_bound(m_entries.cbegin(), m_entries.cend(), entry, newer);
    return int(place - m_entries.cbegin());
}

int LibraryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant LibraryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const LibraryEntry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        // The prompt serves as the display text, the accessible text and the tooltip.
        return entry.prompt;
    case EntryIdRole:
        return entry.id;
    case PicturePathRole:
        return picturePath(entry);
    case PictureUrlRole:
        return entry.feedUrl;
    default:
        return {};
    }
}

bool LibraryListModel::canFetchMore(const QModelIndex &parent) const
{
    // No more fetching for child indexes, past the end, after a failure (until reload) or while a
    // page is loading.
    return !parent.isValid() && m_hasMore && !m_failed && !m_loading;
}

void LibraryListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    LibraryQuery query;
    query.search = m_search;
    query.style = m_style;
    query.limit = m_pageSize;
    // The first page has no cursor; each later page starts strictly after the previous page's last
    // entry.
    query.before = m_cursor;
    setLoading(true);
    loadPage(std::move(query), m_generation);
}

QCoro::Task<void> LibraryListModel::loadPage(LibraryQuery query, quint64 generation)
{
    // The coroutine resumes after the await, by which time the model may have been destroyed; the
    // guard is checked before any member is touched.
    QPointer<LibraryListModel> self(this);
    const QString directory = m_directory;
    QFuture<Result<QList<LibraryEntry>>> running
        = QtConcurrent::run(BackgroundPool::instance(), [directory, query] { return queryOnPool(directory, query); });
    Result<QList<LibraryEntry>> page = co_await running;
    if (!self || generation != m_generation)
        co_return;
    setLoading(false);
    if (!page) {
        // A failure stops further fetches until the next reload. It still counts as loaded, and
        // pageLoaded fires so waiting views stop waiting.
        m_failed = true;
        m_loaded = true;
        Q_EMIT loadFailed(page.error());
        Q_EMIT pageLoaded();
        co_return;
    }
    const QList<LibraryEntry> &entries = page.value();
    // Only a full page suggests more: with a limit of 60, 60 rows mean another fetch and 59 mean
    // the end. An exact multiple costs one extra, empty fetch.
    m_hasMore = entries.size() >= query.limit;
    if (!entries.isEmpty())
        m_cursor = std::pair(entries.last().createdAt, entries.last().id);
    QList<LibraryEntry> shown;
    for (const LibraryEntry &entry : entries) {
        if (!m_taken.contains(entry.id))
            shown.append(entry);
    }
    // Only the entries not taken are inserted, as rows first through first plus count minus one.
    if (!shown.isEmpty()) {
        const int first = int(m_entries.size());
        beginInsertRows({}, first, first + int(shown.size()) - 1);
        m_entries.append(shown);
        endInsertRows();
    }
    m_loaded = true;
    Q_EMIT pageLoaded();
}

void LibraryListModel::setLoading(bool loading)
{
    // loadingChanged is emitted only on a real change.
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged(loading);
}
