#pragma once

#include "demo/ContentGenerator.h"

#include <vector>

namespace demo {

// Sections the section list does not carry, whose feeds the older content
// system still writes ("books.json", "travel.json"): camelCase asset
// documents typed by "type", pictures with "crops", HTML bodies, a "groups"
// lede package and a "liveResults" interactive.
std::vector<SectionInfo> olderFormatSections();
// Adds their feeds to the set's olderFeeds, with the pictures and pages they name.
void addOlderFormatFeeds(ContentSet& set, GeneratorOptions const& options);

}
