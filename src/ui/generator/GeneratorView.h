#pragma once

#include "engine/Generation.h"
#include "platform/Published.h"
#include "platform/images/ImageLoad.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class ActivityIndicatorView;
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
    // Under a picture that went to the library only.
    QLabel *privateNoteLabel;
    static constexpr auto kPrivateNote = "Kept private: only in your library";

    void runAgain();
    void improveImage();
    void saveImage();
    void shareImage();

    // The six loading messages, used as they stand.
    static const QStringList &loadingMessages();
    static constexpr auto kShareText = "Check out this art I made with this app called Pixovera";

    // The spinner and message are up.
    bool isLoadingShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showGeneration(const Generation &generation);
    void showLoadingState();
    void showAsset();
    void endLoadingState();
    void placeLoadingViews();
    void fitLoadingLabel();

    QVBoxLayout *m_layout;
    ImageLoad m_pictureLoad;
    QString m_assetName; // the picture shown is this asset of the application's own
    QSize m_assetDecodedFor;
    // The loading message's fitted font is found again only for another message or width.
    QString m_fittedText;
    int m_fittedWidth = -1;
};
