#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

// One row of a TableView. The default content is a picture at the leading edge and a text beside it;
// subclasses add their own views. A cell is made once and handed out again for other rows: the table
// calls prepareForReuse() before it does.
class TableViewCell : public QWidget
{
    Q_OBJECT

public:
    explicit TableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~TableViewCell() override;

    const QString &reuseIdentifier() const { return m_reuseIdentifier; }

    // The row's text (and its accessible name), shown by the text label.
    void setText(const QString &text);
    QString text() const;
    QLabel *textLabel();
    // The picture at the leading edge, drawn at its own size (set its device pixel ratio).
    void setImage(const QPixmap &image);
    const QPixmap &image() const { return m_image; }
    // Room kept free at the trailing edge (for a control beside the text).
    void setTrailingInset(int points);

    // Gray: pressing or focusing the row highlights it, and it can be chosen (a click, Return or Space).
    enum class SelectionStyle { none, gray };
    void setSelectionStyle(SelectionStyle style);
    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    // Resets the cell before the table hands it out for another row.
    virtual void prepareForReuse();

    static constexpr int kDefaultHeight = 44;
    static constexpr int kInset = 16;

Q_SIGNALS:
    // Chosen by a click or from the keyboard.
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void placeTextLabel();

    QString m_reuseIdentifier;
    QLabel *m_textLabel = nullptr;
    // The font the screen gave the text, and the one it was shrunk to so that a long title fits.
    std::optional<QFont> m_givenFont;
    QFont m_fittedFont;
    QPixmap m_image;
    int m_trailingInset = kInset;
    SelectionStyle m_selectionStyle = SelectionStyle::gray;
    bool m_highlighted = false;
    bool m_pressed = false;
    bool m_keyboardFocus = false;
};
