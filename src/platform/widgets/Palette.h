#pragma once

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>

// The colours every screen draws with, in a light and a dark variant. The light variant is the phone's
// look; the dark one follows the desktop (the platform palette's window colour) unless the setting
// ui.colorScheme says "light" or "dark". Widgets read the current variant when they paint; those that
// hand colours to others (labels, style sheets) apply them again on changed().
class Palette final : public QObject
{
    Q_OBJECT

public:
    enum class Scheme { light, dark };

    struct Colors
    {
        QColor accent; // the app's blue: focus rings, Share, the selected tag
        QColor systemBlue; // the platform's tint: alert buttons, stars, share actions
        QColor destructive;
        QColor label; // body text
        QColor labelTint; // secondary texts, placeholders and hairlines, each at its own opacity
        QColor grey; // unselected tab items, empty-state texts, spinners
        QColor background; // the window and the screens on it
        QColor elevated; // panels, sheets, alerts, dialogs
        QColor barBackground; // the tab bar
        QColor groupedFill; // grouped rows, the input field
        QColor fill; // round controls, a highlighted row
        QColor pressedFill;
        QColor barSeparator;
        QColor pressedOverlay; // laid over a pressed control
        QColor primaryButton; // the black buttons and tags of the light look
        QColor primaryButtonTitle;
        QColor secondaryButton; // the white buttons of the light look
        QColor secondaryButtonTitle;
        QColor improve; // the Improve button
        QColor toggleOff;
        QColor toggleKnob;
        QColor toggleKnobPressed;
        QColor placeholderArt; // a picture not yet loaded
        QColor caption; // the name under a style's thumbnail
        QColor warningText; // the feed's error banner
        QColor warningBackground;
        QColor bannerText; // the review banner's message
        QColor bannerButton; // its second button
    };

    // The colour at an opacity out of 255, for the tints above.
    static QColor withAlpha(QColor color, int alpha)
    {
        color.setAlpha(alpha);
        return color;
    }
    // The colour as a style sheet takes it.
    static QString css(const QColor &color) { return color.name(QColor::HexArgb); }

    // Width of every focus ring, and the corner radius of panels and grouped rows.
    static constexpr qreal focusRingWidth = 2;
    static constexpr int groupRadius = 12;

    static Palette &instance();
    // The variant in use.
    static const Colors &current();
    static const Colors &colors(Scheme scheme);
    static bool isDark() { return instance().scheme() == Scheme::dark; }

    Scheme scheme() const { return m_scheme; }

    // Runs colour now and again after every change of scheme, for as long as context lives.
    static void bind(QObject *context, const std::function<void()> &colour);

    // The scheme a ui.colorScheme value ("light", "dark", "auto") asks for on a desktop whose windows
    // have the given colour.
    static Scheme schemeFor(const QString &setting, const QColor &desktopWindow);
    // Applies what the setting and the desktop ask for now; repaints every window and emits changed()
    // when the scheme differs.
    void follow();
    // Tests set the variant outright; std::nullopt goes back to following.
    void overrideForTesting(std::optional<Scheme> scheme);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Palette();
    void apply(Scheme scheme);

    Scheme m_scheme = Scheme::light;
    std::optional<Scheme> m_override;
};
