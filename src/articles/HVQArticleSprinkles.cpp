/*
 * Plans where ads and media go in an article body. The word count limits the ads, sprinkleMedia
 * drops the top item and the author's photo, and slots deals both kinds out along the repeating
 * pattern of one ad and two media places. A place that can't be filled stays a placeholder and
 * keeps its position in the plan.
 */
#include "articles/HVQArticleSprinkles.h"

#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQMultimedia.h"

#include "platform/core/TextBoundaries.h"

#include <algorithm>
#include <deque>

namespace HVQArticleSprinkles {

std::vector<int> const& sprinklePattern()
{
    static std::vector<int> const pattern = [] {
        std::vector<int> entries;
        entries.reserve(90);
        for (int i = 0; i < 30; ++i)
            entries.insert(entries.end(), { adSlot, mediaSlot, mediaSlot });
        return entries;
    }();
    return pattern;
}

std::size_t wordCount(std::string_view body, std::size_t atMost) { return core::countWords(body, atMost); }

std::size_t adCount(std::size_t words, std::int64_t maxAdsPerArticle)
{
    auto const byWords = words / wordsPerAd;
    // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge
    // number. 449 words give 2 ads if the limit allows.
    auto const maximum = maxAdsPerArticle < 0 ? std::size_t { 0 } : static_cast<std::size_t>(maxAdsPerArticle);
    return std::min(byWords, maximum);
}

std::vector<std::shared_ptr<HVQMultimedia>> sprinkleMedia(std::vector<std::shared_ptr<HVQMultimedia>> media,
    std::shared_ptr<HVQMultimedia> const& topMedia, std::shared_ptr<HVQImage> const& authorImage)
{
    // Removes by pointer identity, so an equal item held in another object stays.
    if (topMedia)
        std::erase(media, topMedia);
    if (authorImage && authorImage->assetID()) {
        auto const authorID = static_cast<double>(*authorImage->assetID());
        auto match = std::find_if(media.begin(), media.end(), [&](auto const& item) {
            auto image = item ? item->multimediaImage() : nullptr;
            return image && image->assetID() && static_cast<double>(*image->assetID()) == authorID;
        });
        if (match != media.end())
            media.erase(match);
    }
    return media;
}

std::vector<Slot> slots(
    std::vector<std::shared_ptr<HVQMultimedia>> const& mediaItems, std::size_t adCount, bool shouldRequestAds)
{
    auto const& fullPattern = sprinklePattern();
    std::deque<int> pattern(fullPattern.begin(), fullPattern.end());
    std::deque<std::shared_ptr<HVQMultimedia>> media(mediaItems.begin(), mediaItems.end());
    auto isInteractive = [](std::shared_ptr<HVQMultimedia> const& item) {
        return bool(std::dynamic_pointer_cast<HVQArticleInteractive>(item));
    };

    bool firstInteractive = !media.empty() && isInteractive(media.front());
    std::size_t adIndex = 0;
    // With ads requested, one ad and two wide media items give four slots: ad, media, media and a
    // placeholder. If the first item is interactive the order is media, ad, media, placeholder.
    std::size_t const count = adCount + media.size() + 1;
    std::vector<Slot> result;
    result.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Past the 90 entries the kind is 0, which fits neither case, so those slots stay
        // placeholders.
        int const kind = pattern.empty() ? 0 : pattern.front();
        Slot slot;
        if (kind == adSlot && !firstInteractive && shouldRequestAds && adIndex < adCount) {
            slot.kind = Slot::Kind::Ad;
            slot.adIndex = adIndex++;
        } else if (kind == mediaSlot || firstInteractive) {
            if (!media.empty()) {
                auto item = media.front();
                media.pop_front();
                // The item has already left the queue, so a null or too narrow one costs its slot;
                // interactive items are exempt from the width test.
                if (item && (isInteractive(item) || item->layoutSize().width >= minimumSprinkleWidth)) {
                    slot.kind = Slot::Kind::Media;
                    slot.media = std::move(item);
                }
            }
        }
        // The pattern entry is used up even when nothing filled the slot.
        if (!pattern.empty() && !firstInteractive)
            pattern.pop_front();
        result.push_back(std::move(slot));
        firstInteractive = false;
    }
    return result;
}

}
