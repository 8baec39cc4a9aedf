#pragma once

#include "engine/Generation.h"
#include "ui/common/PictureActions.h"
#include "platform/Published.h"
#include "platform/images/ImageLoad.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class ActivityIndicatorView;
class PictureMenu;
class CaptionView;
class GeneratorViewModel;
class ImageView;
class QLabel;
class QVBoxLayout;
class RoundedButton;

// The block in the middle of the generator screen: the current picture with its prompt as a caption, a
// loading state while a generation runs, and four actions for a finished result (run again, improve,
// save, share). It reads everything from the coordinator the screen hands it and acts on the screen
// that contains it.
class GeneratorView final : public QWidget
{
    Q_OBJECT

public:
    explicit GeneratorView(QWidget *parent = nullptr);
    ~GeneratorView() override;

    // Set once by the generator screen, then bind() subscribes to it.
    GeneratorViewModel *generatorViewModel = nullptr;
    void bind();

    Subscription cancellable;
    Subscription statusCancellable;
    QPointer<ActivityIndicatorView> activityIndicator;
    ImageView *photoImageView;
    CaptionView *captionTextView;
    RoundedButton *regeneratorButton;
    RoundedButton *improveButton;
    RoundedButton *saveButton;
    RoundedButton *shareButton;
    QWidget *exportButtonView;
    QLabel *loadingLabel;
    // Under the spinner while a generation runs: calls it off.
    RoundedButton *cancelButton;
    // The picture's context menu and drag; its Save, Share and Run Again are the buttons' actions.
    PictureMenu *pictureMenu;
    // Under a picture that went to the library only.
    QLabel *privateNoteLabel;
    static constexpr auto kPrivateNote = QT_TRANSLATE_NOOP("Pixovera", "Kept private: only in your library");

    void runAgain();
    void improveImage();
    void saveImage();
    void shareImage();
    void cancelGeneration();

    // The six loading messages, used as they stand.
    static QStringList loadingMessages();
    static constexpr auto kShareText = QT_TRANSLATE_NOOP("Pixovera", "Check out this art I made with this app called Pixovera");

    // The spinner and message are up.
    bool isLoadingShown() const;

    // Beside: the picture is the square on the left, as high as the view, and the caption, the result
    // actions and the side column (what the screen puts there) stack on the right. Otherwise they
    // stack under the picture, which is as wide as the view but never higher than `pictureLimit`.
    void setPictureBeside(bool beside);
    bool isPictureBeside() const { return m_beside; }
    void setPictureLimit(int points);
    QWidget *sideColumn() const { return m_sideColumn; }
    // The picture's side for the view's present size.
    int pictureSide() const;
    static constexpr int kSideColumnMinimum = 340;
    static constexpr int kColumnGap = 24;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // How the picture shown was made, as it is saved and copied with it.
    PictureActions::Origin origin() const;
    void showGeneration(const Generation &generation);
    void showLoadingState();
    void showAsset();
    void endLoadingState();
    void placeLoadingViews();
    void fitLoadingLabel();
    void placeBeside();
    void sizeStackedPicture();

    QVBoxLayout *m_layout;
    QWidget *m_sideColumn;
    bool m_beside = false;
    int m_pictureLimit = QWIDGETSIZE_MAX;
    ImageLoad m_pictureLoad;
    QString m_assetName; // the picture shown is this asset of the application's own
    QSize m_assetDecodedFor;
    // The loading message's fitted font is found again only for another message or width.
    QString m_fittedText;
    int m_fittedWidth = -1;
};
