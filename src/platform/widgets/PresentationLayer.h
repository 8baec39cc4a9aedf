#pragma once

#include "platform/widgets/Presentation.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "platform/widgets/ViewController.h"

// The layer one presented screen lives in: it covers the whole window, dims what lies under it, takes
// clicks and keys that miss the screen, keeps Tab inside, and follows the window's size.
class PresentationLayer final : public QWidget
{
    Q_OBJECT

public:
    PresentationLayer(QWidget *window, ViewController *presenting, ViewController *presented,
                      std::unique_ptr<Presentation> presentation);
    ~PresentationLayer() override;

    Presentation *presentation() const { return m_presentation.get(); }
    ViewController *presented() const { return m_presented; }

    void setBackdropAlpha(qreal alpha);
    qreal backdropAlpha() const { return m_backdropAlpha; }

    // Brings the screen in; `completion` runs once it is on screen.
    void show(bool animated, std::function<void()> completion);
    // Takes the screen away and deletes the layer; `completion` runs after the screen disappeared.
    void close(bool animated, bool interactive, std::function<void()> completion);
    bool isClosing() const { return m_closing; }

    // The view that moves: the surface when the presentation has one, else the screen.
    QWidget *movingView() const;
    Presentation::Context context() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreController();
    QList<QWidget *> focusChain() const;
    void focusFirstChild();

    std::unique_ptr<Presentation> m_presentation;
    QPointer<ViewController> m_presenting;
    QPointer<ViewController> m_presented;
    QPointer<QWidget> m_surface;
    QPointer<QWidget> m_previousOwner; // the parent the screen had before; null: the layer owns it
    QPointer<QWidget> m_previousFocus;
    qreal m_backdropAlpha = 0.0;
    bool m_shown = false;
    bool m_closing = false;
    std::vector<std::function<void()>> m_closeCompletions;
};
