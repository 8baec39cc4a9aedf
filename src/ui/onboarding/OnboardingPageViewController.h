#pragma once

#include "platform/widgets/ContentScrollView.h"
#include "platform/widgets/ViewController.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class ImageView;
class QAbstractButton;

// What both onboarding pages are: black under the shared background picture, their content in a scroll
// view that ends above the page's button, which sits at a fixed distance from the bottom.
class OnboardingPageViewController : public ViewController
{
    Q_OBJECT

public:
    // Run when the onboarding has ended.
    void setOnboardingFinished(std::function<void()> finished) { m_onboardingFinished = std::move(finished); }

    ImageView *backgroundImageView() const { return m_backgroundImageView; }
    ContentScrollView *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_contentView; }
    // The asset the background shows (whether or not it exists).
    QString backgroundAssetName() const { return m_backgroundAssetName; }

    // The background as the page before decoded it for a page of `decodedFor` pixels: the same picture,
    // which this page then need not decode again on its way in.
    void reuseBackground(const QImage &picture, const QSize &decodedFor);

protected:
    // The button's frame: its side insets, height and distance from the page's bottom.
    struct ButtonFrame
    {
        int inset;
        int height;
        int bottom;
    };

    explicit OnboardingPageViewController(QWidget *parent = nullptr);

    // The black page, its background and the scroll view; called first when the page builds its views.
    void setUpPage();
    // Hands the content view, once its layout is in place, to the scroll view (which then sizes it by
    // its text), and raises the page's button over everything.
    void finishPage(QAbstractButton *button, ButtonFrame frame);
    QSize backgroundDecodedFor() const { return m_backgroundDecodedFor; }
    const std::function<void()> &onboardingFinished() const { return m_onboardingFinished; }

    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPage();
    // Decodes the background for a page of this size, unless it already is.
    void showBackground(const QSize &points);

    ImageView *m_backgroundImageView;
    ContentScrollView *m_scrollView;
    QWidget *m_contentView;
    QAbstractButton *m_button = nullptr;
    ButtonFrame m_buttonFrame{};
    QString m_backgroundAssetName;
    QSize m_backgroundDecodedFor;
    std::function<void()> m_onboardingFinished;
};
