#pragma once

#include "platform/widgets/ViewController.h"
#include "ui/onboarding/CollectionView.h"

#include <QImage>
#include <QSet>
#include <QSize>
#include <QStringList>

#include <functional>

class ImageView;
class OnboardingButton;
class QLabel;
class QScrollArea;

// The last onboarding page: the kinds of art as bubbles to pick from. Continue posts the choice as an
// "onboardingselection" row without waiting for it, dismisses the onboarding and then runs the
// finished action.
class ArtSelectionViewController final : public ViewController, private CollectionView::DataSource,
                                         private CollectionView::Delegate
{
    Q_OBJECT

public:
    explicit ArtSelectionViewController(QWidget *parent = nullptr);

    // Run once the onboarding's container has been dismissed (at once when there is none).
    void setOnboardingFinished(std::function<void()> finished) { m_onboardingFinished = std::move(finished); }

    ImageView *backgroundImageView() const { return m_backgroundImageView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_contentView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    CollectionView *bubbleCollectionView() const { return m_bubbleCollectionView; }
    OnboardingButton *continueButton() const { return m_continueButton; }
    QString backgroundAssetName() const { return m_backgroundAssetName; }

    const QStringList &artCategories() const { return m_artCategories; }
    const QSet<QString> &selectedCategories() const { return m_selectedCategories; }

    // The bubble of a category: its title at the system font, 16 / 18 points medium, plus the
    // insets, never narrower than 80 / 120 points; 44 / 52 points tall.
    static QSizeF bubbleSize(const QString &category);

    void continueTapped();
    // The background as the page before decoded it for a page of `decodedFor` pixels: the same picture,
    // which this page then need not decode again on its way in.
    void reuseBackground(const QImage &picture, const QSize &decodedFor);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int numberOfItems(CollectionView *collectionView) const override;
    CollectionViewCell *cellForItem(CollectionView *collectionView, int item) override;
    void didSelectItem(CollectionView *collectionView, int item) override;
    QSizeF sizeForItem(CollectionView *collectionView, const CollectionViewFlowLayout &layout, int item) const override;
    QMarginsF insetForSection(CollectionView *collectionView, const CollectionViewFlowLayout &layout) const override;

    void buildViews();
    void layoutRootViews();
    // Decodes the background for a page of this size, unless it already is.
    void showBackground(const QSize &points);
    void sendSelection(const QStringList &selections) const;

    ImageView *m_backgroundImageView;
    QScrollArea *m_scrollView;
    QWidget *m_contentView;
    QLabel *m_titleLabel;
    CollectionView *m_bubbleCollectionView;
    OnboardingButton *m_continueButton;
    const QStringList m_artCategories;
    QSet<QString> m_selectedCategories;
    QString m_backgroundAssetName;
    QSize m_backgroundDecodedFor;
    std::function<void()> m_onboardingFinished;
    bool m_finishing = false;
};
