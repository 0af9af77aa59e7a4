#pragma once

// Answers the in-app browser's save button: the saved articles' item in
// the article's state, the toggle in the saved list, and the item's flip.
// Installed by the app at launch and by the browser's tests.
void installSavedWebHooks();
