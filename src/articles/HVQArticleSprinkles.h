#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class HVQImage;
class HVQMultimedia;

// The fixed slot pattern of inline media and ads, and the plan of slots it
// gives one article's body: which slot gets an ad, which a media item and
// which stays empty. The article page turns the plan into views.
namespace HVQArticleSprinkles {

inline constexpr int adSlot = 1;
inline constexpr int mediaSlot = 2;
// Items narrower than this are used up without a view.
inline constexpr double minimumSprinkleWidth = 270;
inline constexpr std::size_t wordsPerAd = 150;

// 30 times 1, 2, 2; built once, shared by every page.
std::vector<int> const& sprinklePattern();

// The words of a body (0 for none), counted up to atMost.
std::size_t wordCount(std::string_view body, std::size_t atMost = SIZE_MAX);
// min(words / 150, maxAdsPerArticle).
std::size_t adCount(std::size_t wordCount, std::int64_t maxAdsPerArticle);

struct Slot {
    enum class Kind { Placeholder, Ad, Media };
    Kind kind = Kind::Placeholder;
    std::size_t adIndex = 0; // of an ad slot
    std::shared_ptr<HVQMultimedia> media; // of a media slot
    bool operator==(Slot const&) const = default;
};

// The media left for the text once the top media item and the author's
// photo are taken out (the first item whose image's asset id equals the
// author image's, compared as numbers).
std::vector<std::shared_ptr<HVQMultimedia>> sprinkleMedia(std::vector<std::shared_ptr<HVQMultimedia>> media,
    std::shared_ptr<HVQMultimedia> const& topMedia, std::shared_ptr<HVQImage> const& authorImage);

// adCount + media + 1 slots, filled by the pattern. An interactive leading
// the media takes the first slot without using up a pattern entry.
std::vector<Slot> slots(
    std::vector<std::shared_ptr<HVQMultimedia>> const& media, std::size_t adCount, bool shouldRequestAds);

}
