#pragma once

#include <QWidget>

class AnimatedSegmentControl;
class QPushButton;

// Beside the styles: the picture's shape (square, portrait, landscape) and a compact switch that keeps
// new pictures private (in the library only, never sent to the feed). Both show and store the
// preferences the coordinator reads when a request starts.
class PictureChoicesBar final : public QWidget
{
    Q_OBJECT

public:
    explicit PictureChoicesBar(QWidget *parent = nullptr);

    AnimatedSegmentControl *shapeControl;
    QPushButton *privateButton;

    // Shows the saved choices again (another screen may have changed them).
    void refresh();

    static constexpr auto kPrivateName = QT_TRANSLATE_NOOP("Pixovera", "Keep new pictures private");
};
