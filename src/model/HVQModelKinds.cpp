/*
 * Answers each kind test with a dynamic_cast, which yields null, and so false, for a null pointer
 * or an unrelated type. The casts need the complete classes.
 */
#include "model/HVQModelKinds.h"

#include "model/HVQSection.h"

bool isArticle(HVQModelObject const* object) { return dynamic_cast<HVQArticle const*>(object); }
bool isMultimedia(HVQModelObject const* object) { return dynamic_cast<HVQMultimedia const*>(object); }
bool isImage(HVQModelObject const* object) { return dynamic_cast<HVQImage const*>(object); }
bool isSlideshow(HVQModelObject const* object) { return dynamic_cast<HVQSlideshow const*>(object); }
bool isVideo(HVQModelObject const* object) { return dynamic_cast<HVQNewsVideo const*>(object); }
// Subclasses pass too: an HVQLiveResultsInteractive counts as an interactive.
bool isInteractive(HVQModelObject const* object) { return dynamic_cast<HVQInteractive const*>(object); }
bool isSection(HVQModelObject const* object) { return dynamic_cast<HVQSection const*>(object); }
bool isPackage(HVQModelObject const* object) { return dynamic_cast<HVQPackage const*>(object); }
