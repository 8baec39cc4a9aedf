#pragma once

#include "feed/LibraryEntry.h"
#include "platform/images/ImageLoad.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <optional>

class ImageView;
class QLabel;
class QPushButton;

// One picture of the library, large, with what made it and what can be done with it. The picture is
// read and decoded on the background pool; until it is there, the actions that need it wait.
class LibraryDetailView final : public QWidget
{
    Q_OBJECT

public:
    explicit LibraryDetailView(QWidget *parent = nullptr);

    void showEntry(const LibraryEntry &entry, const QString &picturePath);
    const std::optional<LibraryEntry> &entry() const { return m_entry; }
    const QImage &picture() const { return m_picture; }
    // The file as the library keeps it (a PNG); empty for a picture only the feed has.
    const QByteArray &pictureBytes() const { return m_bytes; }
    bool hasPicture() const { return !m_picture.isNull(); }

    // The style's display name for a kind name kept in the library; the kept text when no style has it.
    static QString styleName(const QString &kind);

    QPushButton *closeButton; // back to the grid
    ImageView *pictureView;
    QLabel *promptLabel;
    QLabel *detailsLabel;
    QPushButton *runAgainButton;
    QPushButton *saveButton;
    QPushButton *copyButton;
    QPushButton *shareButton;
    QPushButton *deleteButton;

Q_SIGNALS:
    void closeRequested();
    void runAgainRequested();
    void saveRequested();
    void copyRequested();
    void shareRequested();
    void deleteRequested();
    // The picture arrived (or could not be read).
    void pictureLoaded(bool ok);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadPicture(QString path, quint64 serial);
    void downloadPicture(QUrl url, quint64 serial);
    void updatePictureActions();
    void applyColors();

    std::optional<LibraryEntry> m_entry;
    QImage m_picture;
    QByteArray m_bytes;
    quint64 m_serial = 0;
    ImageLoad m_download;
};
