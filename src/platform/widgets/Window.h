#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/widgets/ViewController.h"

// The application's one window: it holds the root screen, fills itself with it, and tells the root
// screen when the window shows and hides. Presentations cover it as layers of their own. F11 toggles
// full screen, Ctrl+W closes the window and Ctrl+Q every window of the application.
class Window final : public QWidget
{
    Q_OBJECT

public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    void setRootViewController(ViewController *controller);
    ViewController *rootViewController() const { return m_root; }

    // The key window: the window last made key and visible; null before.
    static Window *keyWindow();
    void makeKeyAndVisible();
    // Visible and the active window of the desktop (or, on platforms without activation, visible).
    bool isForegroundActive() const;

    // Keeps the window's place and maximised state in `path` between runs: taken from the file now (when
    // it holds a place on a present screen) and written there when the window closes.
    void rememberGeometryIn(const QString &path);
    void toggleFullScreen();

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<ViewController> m_root;
    QString m_geometryFile;
};
