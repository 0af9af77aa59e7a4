#pragma once

// Installs the extensions' real calls wherever the app and the data manager
// ask for them: the Watch update and its schedule, and the Watch extension's
// requests, carried by the Watch channel to the application delegate; the
// Newsstand helper's issue and push flag for the background image loader;
// the search index of each section's front items; the Today widget's file.
void installExtensionServices();
