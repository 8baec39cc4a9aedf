#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QWidget;

// Work the window's first frame does not need, run right after it: once the watched widget has
// painted for the first time, each piece runs on the event loop, in the order added.
class AfterFirstFrame final : public QObject
{
    Q_OBJECT

public:
    // Watches widget, which owns the watcher.
    explicit AfterFirstFrame(QWidget *widget);

    void add(std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<std::function<void()>> m_work;
};
