#pragma once

#include "platform/widgets/CollectionView.h"
#include "ui/onboarding/OnboardingPageViewController.h"

#include <QSet>
#include <QStringList>

class OnboardingButton;
class QLabel;

// The last onboarding page: the kinds of art as bubbles to pick from. Continue posts the choice as an
// "onboardingselection" row without waiting for it, dismisses the onboarding and then runs the
// finished action.
class ArtSelectionViewController final : public OnboardingPageViewController, private CollectionView::DataSource,
                                         private CollectionView::Delegate
{
    Q_OBJECT

public:
    explicit ArtSelectionViewController(QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_titleLabel; }
    CollectionView *bubbleCollectionView() const { return m_bubbleCollectionView; }
    OnboardingButton *continueButton() const { return m_continueButton; }

    const QStringList &artCategories() const { return m_artCategories; }
    const QSet<QString> &selectedCategories() const { return m_selectedCategories; }

    // The bubble of a category: its title at the system font, 16 / 18 points medium, plus the
    // insets, never narrower than 80 / 120 points; 44 / 52 points tall.
    static QSizeF bubbleSize(const QString &category);

    // Posts the choice, dismisses the onboarding's container, then runs the finished action (at once
    // when there is no container).
    void continueTapped();

protected:
    void viewDidLoad() override;

private:
    int numberOfItems(CollectionView *collectionView) const override;
    CollectionViewCell *cellForItem(CollectionView *collectionView, int item) override;
    void didSelectItem(CollectionView *collectionView, int item) override;
    QSizeF sizeForItem(CollectionView *collectionView, const CollectionViewFlowLayout &layout, int item) const override;
    QMarginsF insetForSection(CollectionView *collectionView, const CollectionViewFlowLayout &layout) const override;

    void buildViews();
    void sendSelection(const QStringList &selections) const;

    QLabel *m_titleLabel;
    CollectionView *m_bubbleCollectionView;
    OnboardingButton *m_continueButton;
    const QStringList m_artCategories;
    QSet<QString> m_selectedCategories;
    bool m_finishing = false;
};
