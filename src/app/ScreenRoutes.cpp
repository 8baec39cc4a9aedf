/*
 * Connects the feed's and the library's run-again signals to the generator, and puts a dropped
 * picture's prompt and style back on it. Each route switches to the generator's tab first. The tab
 * is found by scanning the controller, so no route depends on a fixed index.
 */
#include "app/ScreenRoutes.h"

#include "platform/widgets/TabBarController.h"
#include "ui/feed/FeedViewController.h"
#include "ui/generator/GeneratorViewController.h"
#include "ui/library/LibraryViewController.h"

#include <QPointer>

namespace ScreenRoutes {

namespace {

int generatorTab(const TabBarController &tabs, const GeneratorViewController &generator)
{
    // Walks the indexes until viewController returns null. It returns -1 when the generator is not
    // among the tabs; callers then leave the selection alone and still fill the prompt.
    for (int index = 0; tabs.viewController(index); ++index) {
        if (tabs.viewController(index) == &generator)
            return index;
    }
    return -1;
}

} // namespace

void connectRunAgain(TabBarController &tabs, FeedViewController &feed, GeneratorViewController &generator)
{
    // The generator is the receiver, so Qt drops the connection when it is destroyed. The
    // QPointers also cover a tab controller deleted first.
    QObject::connect(&feed, &FeedViewController::runAgainRequested, &generator,
                     [tabs = QPointer<TabBarController>(&tabs), screen = QPointer<GeneratorViewController>(&generator)](
                         const QString &prompt) {
                         if (!tabs || !screen)
                             return;
                         if (const int tab = generatorTab(*tabs, *screen); tab >= 0)
                             tabs->setSelectedIndex(tab);
                         // The style selection stays as the user left it.
                         screen->prefillPrompt(prompt);
                     });
}

void connectRunAgain(TabBarController &tabs, LibraryViewController &library, GeneratorViewController &generator)
{
    QObject::connect(&library, &LibraryViewController::runAgainRequested, &generator,
                     [tabs = QPointer<TabBarController>(&tabs), screen = QPointer<GeneratorViewController>(&generator)](
                         const QString &prompt, const QString &) {
                         if (!tabs || !screen)
                             return;
                         if (const int tab = generatorTab(*tabs, *screen); tab >= 0)
                             tabs->setSelectedIndex(tab);
                         screen->prefillPrompt(prompt);
                     });
}

void reuseOnGenerator(TabBarController &tabs, GeneratorViewController &generator, const QString &prompt, int style)
{
    if (const int tab = generatorTab(tabs, generator); tab >= 0)
        tabs.setSelectedIndex(tab);
    generator.reusePrompt(prompt, style);
}

} // namespace ScreenRoutes
