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

    // Whether a presented screen lies over the widget: a layer above the part of the window holding it
    // is up (and not on its way out). Covered widgets are out of reach of clicks, keys and Tab, and
    // hidden from assistive technologies.
    static bool isCovered(const QWidget *widget);
    // The uncovered layer of a window, or null when nothing is presented in it.
    static PresentationLayer *topLayer(const QWidget *window);
    // Tab and Shift+Tab inside the presented screen.
    void moveFocus(bool next) { focusNextPrevChild(next); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreController();
    // After the screen went: focus back where it was before, or to the screen now on top.
    void restoreFocus();
    // Tells assistive technologies that what lies under this layer is hidden, or shown again.
    void announceCovering(bool covered) const;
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
