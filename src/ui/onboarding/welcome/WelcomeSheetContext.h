/*
 * One object that the sheet's Qt Quick code binds to. It carries the pages as lists of maps,
 * layout sizes taken once from the main screen's metrics, and colours that all notify through
 * colorSchemeChanged. It also carries the corner rounding and the slide-to-dismiss flag. The sizes
 * and font families are declared CONSTANT, so Qt Quick reads them once. The three invokables turn
 * presses into signals for C++.
 */
#pragma once

#include "ui/onboarding/welcome/WelcomeSheetColorScheme.h"
#include "ui/onboarding/welcome/WelcomeSheetMetrics.h"
#include "ui/onboarding/welcome/WelcomeSheetPage.h"

#include <QColor>
#include <QObject>
#include <QVariantList>

// What the sheet's Qt Quick code reads and calls: the pages in display form, the screen-derived
// sizes, the colour scheme and fonts, and the presses that C++ handles.
class WelcomeSheetContext final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList pages READ pages NOTIFY pagesChanged)
    Q_PROPERTY(bool isiPad READ isiPad CONSTANT)
    Q_PROPERTY(qreal sideInset READ sideInset CONSTANT)
    Q_PROPERTY(qreal scaledWidth READ scaledWidth CONSTANT)
    Q_PROPERTY(qreal sectionSpacing READ sectionSpacing CONSTANT)
    Q_PROPERTY(bool dark READ isDark NOTIFY colorSchemeChanged)
    Q_PROPERTY(QColor platformAccentColor READ platformAccentColor NOTIFY colorSchemeChanged)
    Q_PROPERTY(QColor sheetBackgroundColor READ sheetBackgroundColor NOTIFY colorSchemeChanged)
    Q_PROPERTY(QColor labelColor READ labelColor NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool slideToDismissEnabled READ isSlideToDismissEnabled NOTIFY slideToDismissEnabledChanged)
    // The rounding of the surface the sheet is shown on, which the sheet's background follows.
    Q_PROPERTY(qreal cornerRadius READ cornerRadius NOTIFY cornersChanged)
    Q_PROPERTY(bool roundsBottomCorners READ roundsBottomCorners NOTIFY cornersChanged)
    Q_PROPERTY(QString scriptFontFamily READ scriptFontFamily CONSTANT)
    Q_PROPERTY(QString systemFontFamily READ systemFontFamily CONSTANT)
    Q_PROPERTY(QString rowTitleFontFamily READ rowTitleFontFamily CONSTANT)

public:
    explicit WelcomeSheetContext(QObject *parent = nullptr);

    // Returns the display list built by setPages, which is empty until setPages is called.
    QVariantList pages() const { return m_pages; }
    void setPages(const QList<WelcomeSheetPage> &pages);

    // Reads the tablet flag of the screen captured at construction.
    bool isiPad() const { return m_metrics.screen().isTablet; }
    qreal sideInset() const { return m_metrics.sideInset(); }
    qreal scaledWidth() const { return m_metrics.scaledWidth(); }
    qreal sectionSpacing() const { return m_metrics.sectionSpacing(); }

    WelcomeSheetColorScheme colorScheme() const { return m_colorScheme; }
    void setColorScheme(WelcomeSheetColorScheme scheme);
    // dark and the three colour properties all notify through colorSchemeChanged, so a scheme
    // change refreshes all four.
    bool isDark() const { return m_colorScheme == WelcomeSheetColorScheme::dark; }
    QColor platformAccentColor() const;
    QColor sheetBackgroundColor() const;
    QColor labelColor() const;

    // True until set otherwise.
    bool isSlideToDismissEnabled() const { return m_slideToDismissEnabled; }
    void setSlideToDismissEnabled(bool enabled);
    qreal cornerRadius() const { return m_cornerRadius; }
    bool roundsBottomCorners() const { return m_roundsBottomCorners; }
    // The radius and the bottom flag change together under a single cornersChanged.
    void setCorners(qreal radius, bool bottomToo);

    QString scriptFontFamily() const;
    QString systemFontFamily() const;
    QString rowTitleFontFamily() const;

    // Called from Qt Quick.
    Q_INVOKABLE void finish();
    // pageIndex is passed on unchecked, so the receiver must check it against the pages.
    Q_INVOKABLE void pressOptionalButton(int pageIndex);
    Q_INVOKABLE void requestInteractiveDismiss();

signals:
    void pagesChanged();
    void colorSchemeChanged();
    void slideToDismissEnabledChanged();
    void cornersChanged();
    void finishRequested();
    void optionalButtonPressed(int pageIndex);
    void interactiveDismissRequested();
    // Told to Qt Quick when the sheet is put on screen again.
    void presented();

private:
    QVariantList m_pages;
    // Taken from WelcomeSheetMetrics::mainScreen() in the constructor and never updated
    // afterwards.
    WelcomeSheetMetrics m_metrics;
    WelcomeSheetColorScheme m_colorScheme = WelcomeSheetColorScheme::light;
    bool m_slideToDismissEnabled = true;
    qreal m_cornerRadius = 0;
    // Starts square (radius 0), with bottom rounding on for when a radius is set.
    bool m_roundsBottomCorners = true;
};
