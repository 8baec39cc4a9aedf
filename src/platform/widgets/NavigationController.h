#pragma once

#include "platform/widgets/ViewController.h"

#include <QList>
#include <QPointer>

// A stack of screens shown one at a time: pushing slides the new screen in from the right over the
// current one. It shows no bar of its own (the screens it holds keep theirs hidden).
class NavigationController final : public ViewController
{
    Q_OBJECT

public:
    explicit NavigationController(ViewController *root, QWidget *parent = nullptr);

    void pushViewController(ViewController *controller, bool animated = true);
    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;

    ViewController *visibleChildViewController() const override { return topViewController(); }
    // The navigation controller a screen sits in, if any.
    static NavigationController *of(ViewController *screen);

    static constexpr int kPushMilliseconds = 350;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QPointer<ViewController>> m_stack;
    bool m_pushing = false;
};
