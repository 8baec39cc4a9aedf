/*
 * Holds the layout shared by both onboarding pages. A subclass calls setUpPage, fills contentView
 * with a layout, then calls finishPage with its button. After that, layoutPage runs on each
 * resize: it stretches the background over the page, puts the button at its frame measured from
 * the bottom, and ends the scroll view 20 points above the button. The background is decoded again
 * only when the page's pixel size outgrows the last decoded size. reuseBackground lets a page take
 * over the previous page's picture together with that size.
 */
#include "ui/onboarding/OnboardingPageViewController.h"

#include "platform/widgets/ImageView.h"
#include "ui/onboarding/OnboardingBackground.h"

#include <QAbstractButton>

#include <algorithm>

namespace {

constexpr int kScrollToButton = 20;

} // namespace

OnboardingPageViewController::OnboardingPageViewController(QWidget *parent)
    : ViewController(parent)
    , m_backgroundImageView(new ImageView(this))
    , m_scrollView(new ContentScrollView(this))
    , m_contentView(new QWidget(m_scrollView))
{
}

void OnboardingPageViewController::setUpPage()
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    // Without the picture the black root shows through.
    m_backgroundAssetName = OnboardingBackground::assetName();
    m_backgroundImageView->setContentMode(ImageView::ContentMode::aspectFill);
    // The page covers the window it is presented in.
    showBackground(window()->size());

    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setShowsScrollIndicator(false);
}

void OnboardingPageViewController::finishPage(QAbstractButton *button, ButtonFrame frame)
{
    m_scrollView->setWidget(m_contentView);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_contentView->setAutoFillBackground(false);
    m_button = button;
    m_buttonFrame = frame;
    m_button->raise();
    layoutPage();
}

void OnboardingPageViewController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutPage();
}

void OnboardingPageViewController::layoutPage()
{
    m_backgroundImageView->setGeometry(rect());
    // Decodes again only while visible; before then, the window-sized decode from setUpPage
    // stands.
    if (isVisible())
        showBackground(size());
    // Until finishPage has run there is no button, so only the background is laid out.
    if (!m_button)
        return;
    // On a 390×844 page with frame {16, 50, 71}, the button is at x 16, y 844 − 71 − 50 = 723, and
    // is 358 wide; the scroll view is 703 tall.
    const QRect button(m_buttonFrame.inset, height() - m_buttonFrame.bottom - m_buttonFrame.height,
                       width() - 2 * m_buttonFrame.inset, m_buttonFrame.height);
    m_button->setGeometry(button);
    m_scrollView->setGeometry(0, 0, width(), std::max(0, button.top() - kScrollToButton));
}

void OnboardingPageViewController::showBackground(const QSize &points)
{
    // A picture decoded for a larger page serves a smaller one (the view scales it once per size).
    const QSize pixels = points * devicePixelRatioF();
    // Skips an empty size and any size that fits inside the decoded one on both axes. After
    // 1170×2532, a 1000×2000 page keeps the picture, while 1200×2000 decodes again for 1200×2000.
    if (pixels.isEmpty() || m_backgroundDecodedFor.expandedTo(pixels) == m_backgroundDecodedFor)
        return;
    m_backgroundDecodedFor = pixels;
    OnboardingBackground::show(m_backgroundImageView, OnboardingBackground::image(pixels), devicePixelRatioF());
}

void OnboardingPageViewController::reuseBackground(const QImage &picture, const QSize &decodedFor)
{
    // A null picture or an empty size is ignored, and this page then decodes its own.
    if (picture.isNull() || decodedFor.isEmpty())
        return;
    OnboardingBackground::show(m_backgroundImageView, picture, devicePixelRatioF());
    m_backgroundDecodedFor = decodedFor;
}
