#pragma once

#include "AppHarness.h"

#include <QString>

#include <functional>

class GeneratorViewController;
class ViewController;

// One walk through the window's states: waits for each state, then writes the window as a PNG.
struct Tour
{
    AppHarness &harness;
    QString out;
    int failures = 0;

    GeneratorViewController *generator() const;
    // The screen on top of everything in the window.
    ViewController *top() const;

    // Waits until the condition holds (with the event loop running), then lets animations settle.
    bool settle(const std::function<bool()> &condition, int timeoutMs = 15000, int afterMs = 700);
    // Writes the window as <name>.png; a state that did not come up counts as a failure.
    void shoot(const QString &name, bool ready);
    // Dismisses the screen on top, if it is presented.
    void closeTop();
    // Types the prompt into the generator's input bar and presses Return.
    void send(const QString &prompt);
    // An alert with this title is on top.
    bool alertShown(const QString &title) const;
};

// The first launch's onboarding: the intro while its title shimmers, the interests with two picked.
void runOnboardingTour(Tour &tour);

// The generator tab's states: sample, loading, result, rating, share, saved, alerts, review panel.
void runGeneratorTour(Tour &tour);

// The example welcome sheet over the generator, first and last page, light and dark.
void runWelcomeTour(Tour &tour);

// The feed tab's states: the global feed with cards, a refresh, the own history, the empty hint, the
// settings panel, its suggestion form and its mail alert.
void runFeedTour(Tour &tour);

// The library from the own history's "See all": the grid, a search without a match, a picture's detail.
void runLibraryTour(Tour &tour);
// The desktop window at the given size, or maximised on its screen when the size is empty.
void placeDesktopWindow(AppHarness &harness, QSize size);

// All states side by side at half size, to look over a run at a glance.
void writeContactSheet(const QString &folder);
