#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// Pull-to-refresh for a TableView: a spinner above the first row. While the list is pulled down its
// ticks appear one by one; a pull past the trigger distance (or the keyboard's refresh) starts a
// refresh: the spinner turns and stays in view until the owner ends the refresh.
class RefreshControl final : public QWidget
{
    Q_OBJECT

public:
    explicit RefreshControl(QWidget *parent = nullptr);
    ~RefreshControl() override;

    bool isRefreshing() const { return m_refreshing; }
    // Shows the turning spinner; sends nothing.
    void beginRefreshing();
    void endRefreshing();
    // What a finished pull does: begins refreshing and sends valueChanged. Nothing (false) while a
    // refresh is already under way.
    bool requestRefresh();

    // How far a pull has gone towards the trigger distance, 0 to 1.
    qreal pullProgress() const { return m_progress; }
    void setPullProgress(qreal progress);

    void setTintColor(const QColor &color);

    // The room the spinner takes above the first row while refreshing, and how far a pull must go.
    static constexpr int kHeight = 60;
    static constexpr int kTriggerDistance = 80;

Q_SIGNALS:
    // The user asked for a refresh.
    void valueChanged();
    void refreshingChanged(bool refreshing);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTicking();

    bool m_refreshing = false;
    qreal m_progress = 0;
    int m_step = 0;
    QColor m_tint = QColor(0x8E, 0x8E, 0x93);
    QVariantAnimation *m_ticker;
};
