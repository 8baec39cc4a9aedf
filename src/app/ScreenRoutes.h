#pragma once

class FeedViewController;
class GeneratorViewController;
class LibraryViewController;
class QString;
class TabBarController;

// The ways one tab's screen hands work to another, wired by the shell so that no screen knows the
// others or where the tab controller keeps them.
namespace ScreenRoutes {

// The feed's "Run again" (button or menu) writes its prompt on the generator tab and selects it.
void connectRunAgain(TabBarController &tabs, FeedViewController &feed, GeneratorViewController &generator);
// The library's Run Again, as the feed's: the prompt goes to the generator tab, the style stays.
void connectRunAgain(TabBarController &tabs, LibraryViewController &library, GeneratorViewController &generator);

// Selects the generator tab and puts a prompt and a style (a carousel position) back on it.
void reuseOnGenerator(TabBarController &tabs, GeneratorViewController &generator, const QString &prompt, int style);

} // namespace ScreenRoutes
