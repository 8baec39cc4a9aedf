#pragma once

#include "platform/widgets/ScrollView.h"

#include <QPointer>

// A vertical scroll view around one content widget, as wide as the view and as tall as it needs at
// that width (at least the view's height). The area's own vertical scroll bar, never shown, follows
// the offset, so the wheel and the keys move the content as in any scroll area.
class ContentScrollView final : public ScrollView
{
    Q_OBJECT

public:
    explicit ContentScrollView(QWidget *parent = nullptr);
    ~ContentScrollView() override;

    // Puts the widget in the view (which keeps it).
    void setWidget(QWidget *widget);
    QWidget *widget() const { return m_widget; }

    qreal maximumScrollOffset() const override;
    qreal contentLength() const override { return m_contentHeight; }

protected:
    void scrollOffsetChanged(qreal offset) override;
    // Focus moves jump: the next control is shown at once.
    void moveScrollOffset(qreal target, bool animated) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutContent();

    QPointer<QWidget> m_widget;
    int m_contentHeight = 0;
    bool m_followingOffset = false;
};
