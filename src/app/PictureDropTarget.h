#pragma once

#include "ui/common/DroppedPicture.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QDropEvent;
class QMimeData;
class Window;

// Takes pictures dropped anywhere on the window, the prompt field included: a PNG that Pixovera saved
// gives its prompt and style back (to `reuse`); anything else is refused with an alert and changes
// nothing. Drags that start inside the application are left to their targets.
class PictureDropTarget final : public QObject
{
    Q_OBJECT

public:
    using Reuse = std::function<void(const DroppedPicture::Reuse &picture)>;

    PictureDropTarget(Window *window, Reuse reuse);
    ~PictureDropTarget() override;

    // The refusal alert's texts, before the localisation lookup.
    static constexpr auto kRefusedTitle = QT_TRANSLATE_NOOP("Pixovera", "Not a Pixovera picture");
    static constexpr auto kRefusedMessage = QT_TRANSLATE_NOOP("Pixovera", "Drop a PNG picture saved by Pixovera to use its prompt and style again.");

    // Reads what was dropped: reuses it, or shows the refusal.
    void dropped(const QMimeData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isForWindow(QObject *watched, const QDropEvent &event) const;
    void refuse();

    QPointer<Window> m_window;
    Reuse m_reuse;
};
