#pragma once

#include "feed/LibraryEntry.h"
#include "platform/Error.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>

#include <QCoroTask>

#include <optional>

// The library's pictures for a grid, newest first, a page at a time: the view asks for the next page
// as it scrolls to the end. Every query runs on the background pool, so a large library never blocks
// the GUI thread. Pictures being deleted (waiting for an undo) stay out of it until they come back.
class LibraryListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // The picture's file, empty when the library has only the feed's copy (PictureUrlRole).
    enum Role { EntryIdRole = Qt::UserRole + 1, PicturePathRole, PictureUrlRole };

    explicit LibraryListModel(QString directory, QObject *parent = nullptr);
    ~LibraryListModel() override;

    QString directory() const { return m_directory; }
    void setPageSize(int size) { m_pageSize = qMax(1, size); }
    int pageSize() const { return m_pageSize; }

    // Starts over with pictures whose prompt or style name match the typed text (empty: all) and of
    // one style kind (empty: every style).
    void setFilter(const QString &search, const QString &style);
    // Loads the first page of the current filter again.
    void reload();
    QString search() const { return m_search; }
    QString style() const { return m_style; }

    bool isLoading() const { return m_loading; }
    // The first page of the current filter has arrived.
    bool hasLoaded() const { return m_loaded; }

    std::optional<LibraryEntry> entryAt(int row) const;
    int rowOf(qint64 id) const;
    // Empty for a picture whose only copy is the feed's.
    QString picturePath(const LibraryEntry &entry) const;

    // Takes a picture out of the grid (and out of pages still to come) until it is restored or forgotten.
    std::optional<LibraryEntry> take(qint64 id);
    // Puts a taken picture back where it belongs.
    void restore(const LibraryEntry &entry);
    // A taken picture is gone for good.
    void forget(qint64 id) { m_taken.remove(id); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

Q_SIGNALS:
    void loadingChanged(bool loading);
    // A page of the current filter arrived (possibly empty).
    void pageLoaded();
    void loadFailed(const Error &error);

private:
    QCoro::Task<void> loadPage(LibraryQuery query, quint64 generation);
    void setLoading(bool loading);
    // Where an entry goes to keep newest first.
    int insertionRow(const LibraryEntry &entry) const;

    QString m_directory;
    QString m_search;
    QString m_style;
    int m_pageSize = 60;
    QList<LibraryEntry> m_entries;
    QSet<qint64> m_taken;
    // Keyset of the next page: the oldest entry the last page held, shown or not.
    std::optional<std::pair<QDateTime, qint64>> m_cursor;
    quint64 m_generation = 0; // tells an answer for an earlier filter from one for this one
    bool m_loading = false;
    bool m_loaded = false;
    bool m_hasMore = false; // nothing loads before a filter is set
    bool m_failed = false;
};
