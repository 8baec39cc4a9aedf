#pragma once

class FeedViewController;
class GeneratorViewController;
class QString;
class TabBarController;

// The ways one tab's screen hands work to another, wired by the shell so that no screen knows the
// others or where the tab controller keeps them.
namespace ScreenRoutes {

// The feed's "Run again" (button or menu) writes its prompt on the generator tab and selects it.
void connectRunAgain(TabBarController &tabs, FeedViewController &feed, GeneratorViewController &generator);

// Selects the generator tab and puts a prompt and a style (a carousel position) back on it.
void reuseOnGenerator(TabBarController &tabs, GeneratorViewController &generator, const QString &prompt, int style);

} // namespace ScreenRoutes
