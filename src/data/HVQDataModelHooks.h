#pragma once

// Answers the content model's questions to the data core: the store's
// sections by feed name, the top news section, saving a section, and
// whether a media item's picture is downloaded and its bytes. Installed by
// the app at launch and by the data tests.
void installDataModelHooks();
