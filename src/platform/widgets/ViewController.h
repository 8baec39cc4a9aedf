#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class Presentation;
class PresentationLayer;

// A screen: built once (viewDidLoad), then told by its container or presenter when it really appears
// and disappears. Presents other screens over the window, each in a Presentation's style.
class ViewController : public QWidget
{
    Q_OBJECT

public:
    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // Builds the screen once.
    void loadViewIfNeeded();
    bool isViewLoaded() const { return m_loaded; }

    // Called by containers and the presenter around a change of what is on screen; each runs the
    // matching hook once per change and never twice in a row.
    void beginAppearanceTransition(bool appearing);
    void endAppearanceTransition();
    // Between viewDidAppear and viewWillDisappear.
    bool hasAppeared() const { return m_appearance == Appearance::appeared; }

    // Presents a screen over the window in the given style; the completion runs when it is on screen.
    // Refused (false) while this screen already presents one. A controller without a parent is owned by
    // the presentation and deleted after its dismissal; one with a parent goes back to it, hidden.
    bool present(ViewController *controller, std::unique_ptr<Presentation> presentation, bool animated = true,
                 std::function<void()> completion = {});
    // Dismisses the screen this one presents, or, when it presents none, this screen itself.
    void dismiss(bool animated = true, std::function<void()> completion = {});

    ViewController *presentedViewController() const { return m_presented; }
    ViewController *presentingViewController() const { return m_presenting; }
    // How this screen is presented; null when it is not.
    Presentation *presentation() const;

    // Containers answer the child screen they show (a tab controller its selected tab).
    virtual ViewController *visibleChildViewController() const { return nullptr; }
    // The container holding this screen: the nearest screen among its parent widgets.
    ViewController *parentViewController() const;
    // From this screen, through shown children and presented screens, to the one on top.
    ViewController *topMostViewController();

    // The screen that contains a widget: the first screen among the widget and its parents.
    static ViewController *nearest(QWidget *widget);

    // The control that takes the keys when the screen gets them back with nothing focused before (a
    // presented screen went away); null: the first control in Tab order.
    virtual QWidget *preferredFocusWidget() const { return nullptr; }
    // How assistive technologies present the screen. A screen under a presented one reads as invisible.
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Client; }

protected:
    virtual void viewDidLoad() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}

    void showEvent(QShowEvent *event) override;

private:
    friend class PresentationLayer;
    enum class Appearance { disappeared, appearing, appeared, disappearing };

    bool m_loaded = false;
    Appearance m_appearance = Appearance::disappeared;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<PresentationLayer> m_layer; // the layer this screen is presented in
};
