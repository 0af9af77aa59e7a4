/*
 * Gathers the front layout's images by asking the layout hook once per orientation through one
 * temporary datasource.
 */
#include "data/HVQiPadBackgroundMediaDatasource.h"

#include "data/HVQBackgroundMediaHooks.h"

#include "model/HVQMultimedia.h"
#include "model/HVQSection.h"

#include <unordered_set>

HVQiPadBackgroundMediaDatasource::MediaItems HVQiPadBackgroundMediaDatasource::backgroundDownloadableImagesForSections(
    Sections const& sections)
{
    auto layout = HVQBackgroundMediaHooks::current().downloadableImagesOfFrontLayout;
    HVQiPadBackgroundMediaDatasource datasource;
    datasource.setSections(sections);
    MediaItems images;
    // The raw pointers stay valid because each item entered here is also kept in images.
    std::unordered_set<HVQMultimedia const*> seen;
    for (int orientation : { portraitOrientation, landscapeOrientation }) {
        // The layout receives nothing but the datasource, so the orientation is set before each
        // call.
        datasource.setInterfaceOrientation(orientation);
        for (auto const& item : layout(datasource))
            if (item && seen.insert(item.get()).second)
                images.push_back(item);
    }
    return images;
}
