#pragma once

// The status bar's network activity indicator, shared by everything that
// talks to the network: it shows while at least one show is not yet matched
// by a hide. Thread-safe; one mutex owns the count.
class HVQNetworkActivityIndicator {
public:
    // Adds one and shows.
    static void show();
    // Takes one from a positive count; hides at 0. An extra hide does nothing.
    static void hide();
    // Hides whatever the count.
    static void hideAll();

    static bool isVisible();
    static int count();
    static void resetForTesting();
};
