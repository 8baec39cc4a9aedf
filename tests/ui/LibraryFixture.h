/*
 * Builds fixtures for library-screen tests. Pictures keeps a picture library in a temporary
 * directory and adds entries with generated PNG data. Screen opens a LibraryViewController on a
 * directory, inside a phone-sized window. The usual order is to fill Pictures first, then
 * construct Screen with its directory so the controller reads what was added. Tests wait on
 * settled() before reading shown(), and work any presented alert through alert() and press().
 */
#pragma once

#include "feed/PictureLibrary.h"
#include "platform/widgets/AlertController.h"
#include "platform/widgets/Window.h"
#include "ui/library/LibraryListModel.h"
#include "ui/library/LibraryViewController.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace LibraryTest {

// A fixed reference time, so the createdAt values from add() are deterministic and differ only by
// their offsets.
inline const QDateTime kStart = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// Fills an RGB32 image with one colour and PNG-encodes it into memory; the default size is 24x16.
inline QByteArray png(QColor colour, QSize size = QSize(24, 16))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A library of our own in a temporary folder, filled the way the app fills it.
struct Pictures
{
    QTemporaryDir root;
    // Members are initialised in declaration order, so root exists before directory is taken from
    // it, and library is built on that path; the folder goes away with the temporary directory.
    QString directory = root.filePath(QStringLiteral("library"));
    PictureLibrary library{directory};

    // secondsAfterStart orders entries by creation time; for example, 0 and 60 put two entries one
    // minute apart.
    LibraryEntry add(const QString &prompt, const QString &style = QStringLiteral("Normal"), qint64 secondsAfterStart = 0,
                     QColor colour = QColor(200, 60, 40))
    {
        LibraryEntry entry;
        entry.prompt = prompt;
        entry.style = style;
        entry.model = QStringLiteral("fal-ai/flux-1/schnell");
        entry.route = QStringLiteral("fal");
        entry.createdAt = kStart.addSecs(secondsAfterStart);
        const auto kept = library.add(entry, png(colour));
        // If the library refuses the entry, a default-constructed entry comes back instead of a
        // test failure, so callers that care must check it.
        return kept ? kept.value() : LibraryEntry{};
    }
};

// The library screen filling a window the size of a phone.
struct Screen
{
    explicit Screen(const QString &directory, int pageSize = 60)
        : library(new LibraryViewController(directory))
    {
        // The page size is set before the window is shown and the controller becomes root.
        library->model()->setPageSize(pageSize);
        // A 390x844 window, the size of a phone.
        window.resize(390, 844);
        window.setRootViewController(library);
        window.makeKeyAndVisible();
    }

    // The prompts the grid holds, top to bottom.
    QStringList shown() const
    {
        QStringList prompts;
        for (int row = 0; row < library->model()->rowCount(); ++row)
            prompts.append(library->model()->entryAt(row)->prompt);
        return prompts;
    }
    // Both conditions are needed: at least one load has finished, and no other load is in flight.
    bool settled() const { return library->model()->hasLoaded() && !library->model()->isLoading(); }

    AlertController *alert() const { return qobject_cast<AlertController *>(library->presentedViewController()); }
    // Presses the alert's button with this title and waits for the alert to go.
    bool press(const QString &title) const
    {
        AlertController *shown = alert();
        if (!shown)
            return false;
        // The alert may be deleted once its button acts, so a guarded pointer is watched rather
        // than the raw one.
        QPointer<AlertController> watched(shown);
        for (QAbstractButton *button : shown->actionButtons()) {
            if (button->text() == title) {
                QTest::mouseClick(button, Qt::LeftButton);
                // The result is qWaitFor's: false if neither the alert's deletion nor its
                // dismissal happens before the default timeout.
                return QTest::qWaitFor([&] { return !watched || !library->presentedViewController(); });
            }
        }
        // No button carries this title.
        return false;
    }

    Window window;
    LibraryViewController *library;
};

} // namespace LibraryTest
