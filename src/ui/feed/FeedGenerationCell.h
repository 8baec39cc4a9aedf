#pragma once

#include "feed/FeedGeneration.h"
#include "platform/images/ImageLoad.h"
#include "platform/widgets/TableViewCell.h"
#include "ui/common/PictureActions.h"

#include <QImage>
#include <QTimer>

#include <optional>

class ActivityIndicatorView;
class CaptionView;
class ElidedLabel;
class ImageDownloader;
class ImageView;
class PatternView;
class PictureMenu;
class QVBoxLayout;
class RoundedButton;

// One card of the feed: the picture, when and where it was made with its style badge, the prompt in
// quotes, and three actions: run the prompt again on the generator tab, save the picture, share a link
// to the application previewed with it. Every field of the item may come from another installation and
// is taken as it is, whatever it holds: the card always draws.
class FeedGenerationCell final : public TableViewCell
{
    Q_OBJECT

public:
    static constexpr auto kReuseIdentifier = "FeedGenerationCell";

    explicit FeedGenerationCell(ImageDownloader &images, QWidget *parent = nullptr);
    ~FeedGenerationCell() override;

    std::optional<FeedGeneration> feedGeneration;
    ImageView *photoImageView;
    CaptionView *captionTextView;
    ElidedLabel *createdAtLabel;
    PatternView *patternView;
    QWidget *metadataView;
    RoundedButton *regeneratorButton;
    RoundedButton *saveButton;
    RoundedButton *shareButton;
    QWidget *exportButtonView;
    QVBoxLayout *layout;
    ActivityIndicatorView *activityIndicator;
    QWidget *layoutWrapper;
    // The picture's context menu and drag; its Save, Share and Run Again are the buttons' actions.
    PictureMenu *pictureMenu;

    // Fills the card from feedGeneration; does nothing without one.
    void configure();
    void prepareForReuse() override;

    void runAgain();
    void exportToCameraRoll();
    void shareImage();

    // The picture as it arrived (what saving and sharing use); null until then.
    const QImage &picture() const { return m_picture; }
    bool isLoadingPicture() const { return m_pictureLoad.isActive(); }
    // The spinner will come up if the picture is still on its way 0.2 s after the card was filled.
    bool isSpinnerScheduled() const { return m_spinnerDelay.isActive(); }

    // The card's height in a list of the given width.
    static int rowHeight(int width);
    // The picture area's height in a list of the given width.
    static int pictureHeight(int width);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // How the picture was made, as it is saved and copied with it.
    PictureActions::Origin origin() const;
    void pictureArrived(const QImage &picture);
    void showPicture();
    void stopSpinner();

    ImageDownloader &m_images;
    ImageLoad m_pictureLoad;
    QTimer m_spinnerDelay;
    QImage m_picture;
    // Counts configurations, so that work begun for an earlier item never lands on this one.
    quint64 m_configuration = 0;
};
