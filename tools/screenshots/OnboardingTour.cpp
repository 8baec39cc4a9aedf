/*
 * Shoots the first-launch onboarding: the intro while its title's gradient is present, then the
 * interest page with two categories picked, and finishes by pressing continue. Each screen is
 * found by casting Tour::top. A screen that does not appear still gets its shot, but the false
 * ready flag counts a failure. If the intro never shows, the tour stops after its one shot.
 */
#include "Tour.h"

#include "app/AnimatedTabBarController.h"
#include "platform/widgets/ShimmerLabel.h"
#include "ui/onboarding/ArtSelectionViewController.h"
#include "platform/widgets/CollectionViewCell.h"
#include "ui/onboarding/IntroViewController.h"
#include "ui/onboarding/OnboardingButton.h"

#include <QtTest>

void runOnboardingTour(Tour &tour)
{
    // The first launch: the intro comes up two seconds after the generator.
    const bool intro = tour.settle([&] { return qobject_cast<IntroViewController *>(tour.top()); }, 10000, 900);
    auto *screen = qobject_cast<IntroViewController *>(tour.top());
    // Caught while the bright band crosses the title.
    const bool sweeping = screen && tour.settle([&] { return screen->titleLabel()->gradientLayer().has_value(); }, 6000, 550);
    tour.shoot(QStringLiteral("20-onboarding-intro"), intro && sweeping);
    if (!screen)
        return;

    QTest::mouseClick(screen->getStartedButton(), Qt::LeftButton);
    const bool selection = tour.settle([&] { return qobject_cast<ArtSelectionViewController *>(tour.top()); });
    if (auto *page = qobject_cast<ArtSelectionViewController *>(tour.top())) {
        for (const QString &category : {QStringLiteral("Landscapes"), QStringLiteral("Anime")}) {
            // A category whose cell cannot be found is not clicked. The shot then fails its check
            // that exactly two are picked.
            const int item = int(page->artCategories().indexOf(category));
            if (CollectionViewCell *bubble = page->bubbleCollectionView()->cellForItem(item))
                QTest::mouseClick(bubble, Qt::LeftButton, {}, bubble->rect().center());
        }
        tour.shoot(QStringLiteral("21-onboarding-interests"), selection && page->selectedCategories().size() == 2);
        QTest::mouseClick(page->continueButton(), Qt::LeftButton);
        // Waits until nothing presented is left on top, so the generator tour starts on the bare
        // tabs.
        tour.settle([&] { return !tour.top()->presentingViewController(); }, 5000, 300);
    } else {
        tour.shoot(QStringLiteral("21-onboarding-interests"), false);
    }
}
