#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPropertyAnimation;
class QPushButton;

// A small segmented switch: a white rounded box with a row of equally wide text buttons and a blue
// highlight that slides under the selected one. It reports the chosen index to one callback and
// knows nothing about what the segments mean. Left and Right move the selection when it has focus.
// The titles take the control's font, bold when selected.
class AnimatedSegmentControl final : public QWidget
{
    Q_OBJECT

public:
    explicit AnimatedSegmentControl(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    // Rebuilds the buttons and selects the first segment, without calling onSegmentSelected.
    void setItems(const QStringList &items);

    int selectedIndex() const { return m_selectedIndex; }
    const QList<QPushButton *> &buttons() const { return m_buttons; }
    QWidget *selectedSegmentView() const { return m_selectedSegmentView; }

    // Called at every tap with the new selectedIndex, at once (as the highlight starts to slide), also
    // when the segment was already selected.
    void setOnSegmentSelected(std::function<void(int)> onSegmentSelected);

    // Selects a segment as a tap on it would (animated, then the callback). Out of range does nothing.
    void buttonTapped(int tag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutSegments(bool animated);
    void styleButtons();
    QRect highlightFrame() const;

    QList<QPushButton *> m_buttons;
    QWidget *m_selectedSegmentView;
    int m_selectedIndex = 0;
    QStringList m_items;
    bool m_focusFromKeyboard = false;
    std::function<void(int)> m_onSegmentSelected;
    QPropertyAnimation *m_slide;
};
