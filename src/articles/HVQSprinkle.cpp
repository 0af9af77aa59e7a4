/*
 * Decides which paragraph of an article each media item belongs to and which items find no place.
 * Work starts in createSprinklesForArticle(), which runs placeSprinkles() on a background queue
 * and hands the result to the completion on the main queue. Placement has two passes: items with a
 * matching tag go by the tag's position, then, unless the placement flag is on, the other
 * candidates are spread at a fixed stride that steers around blockquotes. The result is a map from
 * paragraph index to sprinkles plus an overflow list.
 */
#include "articles/HVQSprinkle.h"

#include "config/HVQFeatureFlagManager.h"
#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "model/HVQArticle.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQMultimediaTag.h"
#include "model/HVQTwitterTweetInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/DispatchQueue.h"

#include <algorithm>
#include <fmt/format.h>

HVQSprinkle::HVQSprinkle(std::shared_ptr<HVQMultimedia> multimedia, core::Range paragraphRange, int paragraphIndex)
    : m_paragraphRange(paragraphRange)
    , m_multimedia(std::move(multimedia))
    , m_paragraphIndex(paragraphIndex)
{
}

// Ties the cached image to the sprinkle's life. The cache key is the file path the media loader
// derives from the URL, so it has to match the key used when the image was cached.
HVQSprinkle::~HVQSprinkle()
{
    if (!m_multimedia)
        return;
    auto image = m_multimedia->multimediaImage();
    if (image && !image->url().empty())
        HVQImageCache::sharedImageCache().uncacheImageForFilePath(
            HVQMediaLoader::sharedLoader()->pathForImageWithURLString(image->url()));
}

std::string HVQSprinkle::description() const
{
    // Doubled braces print as single ones, giving for example "3 {120, 45} Headline".
    return fmt::format("{} {{{}, {}}} {}", m_paragraphIndex, m_paragraphRange.location, m_paragraphRange.length,
        m_multimedia ? m_multimedia->headline() : std::string("(null)"));
}

// Returns the last index of the blockquote run that begins at fromParagraphIndex: with quotes at 2
// and 3, a start of 2 gives 3. A run that reaches the end gives ranges.size(), which the caller
// treats as no room. Call it only for a paragraph that is a quote, since any other start yields
// the index before it, and 0 would wrap.
std::size_t HVQSprinkle::paragraphIndexAfterBlockquote(
    std::vector<core::Range> const& blockquotes, std::size_t fromParagraphIndex, std::vector<core::Range> const& ranges)
{
    for (std::size_t i = fromParagraphIndex; i < ranges.size(); ++i) {
        if (std::find(blockquotes.begin(), blockquotes.end(), ranges[i]) == blockquotes.end())
            return i - 1;
    }
    return ranges.size();
}

std::vector<std::shared_ptr<HVQMultimediaTag>> HVQSprinkle::embeddedMediaTags(
    std::vector<std::shared_ptr<HVQMultimediaTag>> const& tags, std::vector<core::Range> const& filteredRanges)
{
    std::vector<std::shared_ptr<HVQMultimediaTag>> copies;
    copies.reserve(tags.size());
    for (auto const& tag : tags) {
        if (!tag)
            continue;
        // The tags are copied because their positions are rewritten below and the article's own
        // must stay as they are.
        auto copy = tag->copy();
        // Moves the position to where it falls once the filtered ranges are gone. For a range at
        // 10 of length 5, position 20 becomes 15, 12 becomes 10 and 4 stays. Each range is tested
        // against the position as already shifted by earlier ones, so their order matters.
        for (auto const& range : filteredRanges) {
            // Positions are unsigned 32-bit values; an absent one reads as 0.
            auto p = static_cast<std::uint32_t>(copy->position().value_or(0));
            if (p >= range.end())
                copy->setPosition(static_cast<std::int64_t>(p - range.length));
            else if (p >= range.location)
                copy->setPosition(static_cast<std::int64_t>(range.location));
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

namespace {

bool isQuote(std::vector<core::Range> const& blockquotes, core::Range range)
{
    return std::find(blockquotes.begin(), blockquotes.end(), range) != blockquotes.end();
}

// Gives the feed's top item only if its image doesn't have a valid shape for the top slot, or if
// it has no image. Embedded interactives are left out.
std::shared_ptr<HVQMultimedia> leadingTopItem(HVQArticle const& article)
{
    auto top = article.topMultimediaFromFeed();
    if (!top || dynamic_cast<HVQArticleEmbeddedInteractive const*>(top.get()))
        return nullptr;
    auto image = top->multimediaImage();
    if (image && image->isValidAspectRatioForArticleTopImage())
        return nullptr;
    return top;
}

}

std::pair<HVQSprinkle::Placed, HVQSprinkle::Overflow> HVQSprinkle::placeSprinkles(HVQArticle const& article,
    std::vector<core::Range> const& paragraphs, std::vector<core::Range> const& blockquotes,
    std::vector<core::Range> const& filteredRanges)
{
    auto flags = HVQFeatureFlagManager::sharedManager();
    bool const serverPlacement = flags->flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling);
    bool const online = HVQNetworkReachability::isOnline();
    bool const tweets = online && flags->flagIsEnabledForKey(HVQFeatureFlagRenderTwitterSocialEmbeds);
    bool const videoPosts = online && flags->flagIsEnabledForKey(HVQFeatureFlagRenderYouTubeSocialEmbeds);

    Placed placed;
    Overflow overflow;
    std::shared_ptr<HVQMultimedia> lead;

    // Sorted by rank because items sharing a paragraph are appended in this order; the stable sort
    // keeps the article's order for equal ranks.
    auto placedMedia = article.placedMultimedia();
    std::stable_sort(
        placedMedia.begin(), placedMedia.end(), [](auto const& a, auto const& b) { return a->rank() < b->rank(); });
    auto const tags = embeddedMediaTags(article.multimediaTags(), filteredRanges);

    for (auto const& item : placedMedia) {
        if (dynamic_cast<HVQTwitterTweetInteractive const*>(item.get()) && !tweets)
            continue;
        if (dynamic_cast<HVQYouTubeVideoInteractive const*>(item.get()) && !videoPosts)
            continue;
        // An item without an asset ID never matches, so two missing IDs don't count as equal.
        auto tag = std::find_if(tags.begin(), tags.end(),
            [&](auto const& t) { return item->assetID() && t->assetID() == item->assetID(); });
        if (tag == tags.end())
            continue;
        // The extra 1 moves a tag on a paragraph's last character into the next paragraph. With
        // paragraphs {0, 100} and {100, 80}, position 99 gives 100, which falls in the second.
        std::int64_t const c = (*tag)->position().value_or(0) + 1;

        bool hit = false;
        int index = -1;
        core::Range range {};
        int previousIndex = -1;
        core::Range previousRange {};
        for (std::size_t i = 0; i < paragraphs.size(); ++i) {
            auto const& paragraph = paragraphs[i];
            auto const location = static_cast<std::int64_t>(paragraph.location);
            auto const end = static_cast<std::int64_t>(paragraph.end());
            bool const last = i + 1 == paragraphs.size();
            // The item is assigned to the paragraph before the one that contains c: in the same
            // example position 120 gives index 0 with range {0, 100}. A position past the end
            // counts as the last paragraph. A hit in the first paragraph gives index -1, and
            // position 0 then takes that paragraph's own range.
            if ((location <= c && c < end) || (last && c >= end)) {
                hit = true;
                index = previousIndex;
                range = c == 1 ? paragraph : previousRange;
                break;
            }
            previousIndex = static_cast<int>(i);
            previousRange = paragraph;
        }

        // An item ahead of the first paragraph joins the stride pass as the lead here; in other
        // cases it is placed under key -1.
        if (hit && index == -1 && article.type() == 0 && !serverPlacement) {
            lead = item;
            continue;
        }
        if (!hit) {
            if (!serverPlacement)
                overflow.push_back(std::make_shared<HVQSprinkle>(item));
            continue;
        }
        placed[index].push_back(std::make_shared<HVQSprinkle>(item, range, index));
    }

    // Overflow is empty on this path, because the loop above adds to it only when the flag is off.
    if (serverPlacement)
        return { std::move(placed), std::move(overflow) };

    // The order of candidates is their priority, as earlier ones get the earlier slots: top item,
    // lead, embedded, then related. The top item is inserted after the lead so that it ends up in
    // front.
    std::vector<std::shared_ptr<HVQMultimedia>> candidates = article.embeddedMultimedia();
    auto related = article.relatedMultimedia();
    candidates.insert(candidates.end(), related.begin(), related.end());
    if (lead)
        candidates.insert(candidates.begin(), lead);
    if (auto top = leadingTopItem(article))
        candidates.insert(candidates.begin(), top);

    int const stride = HVQArticle::paragraphStride();
    auto const count = static_cast<long>(paragraphs.size());
    // The bounds check comes first, so callers may pass an index past the end, and afterQuote() is
    // reached only for a real quote.
    auto quoteAt = [&](long i) { return i >= 0 && i < count && isQuote(blockquotes, paragraphs[i]); };
    auto afterQuote = [&](long i) {
        return static_cast<long>(paragraphIndexAfterBlockquote(blockquotes, static_cast<std::size_t>(i), paragraphs));
    };
    std::vector<std::shared_ptr<HVQSprinkle>> clients;
    for (auto const& candidate : candidates) {
        if (!candidate)
            continue;
        long i = stride - 1;
        if (quoteAt(i))
            i = afterQuote(i);
        // Walks the clients in paragraph order and steps a full stride past each one that is too
        // close. With stride 4, 20 paragraphs and no quotes, items land at 3, 7, 11, 15 and 19,
        // and the next reaches 23 and overflows. If 3 and 4 are quotes, the first item lands at 4
        // and the second at 8.
        for (auto const& client : clients) {
            if (i >= count)
                break;
            if (quoteAt(i))
                i = afterQuote(i);
            long const p = client->paragraphIndex();
            if (i - stride < p && p < i + stride) {
                i = p + stride;
                if (quoteAt(i))
                    i = afterQuote(i);
                continue;
            }
            break;
        }
        // The same object or the same asset ID counts as a duplicate. The candidate is dropped,
        // not sent to overflow, so the one with higher priority keeps its slot.
        bool const duplicate = std::any_of(clients.begin(), clients.end(), [&](auto const& client) {
            auto const& other = client->multimedia();
            return other == candidate || (other->assetID() && other->assetID() == candidate->assetID());
        });
        if (duplicate)
            continue;
        if (i >= 0 && i < count) {
            clients.push_back(std::make_shared<HVQSprinkle>(candidate, paragraphs[i], static_cast<int>(i)));
            // The walk above relies on clients being sorted by paragraph index, so order is
            // restored after each insertion.
            std::stable_sort(clients.begin(), clients.end(),
                [](auto const& a, auto const& b) { return a->paragraphIndex() < b->paragraphIndex(); });
        } else {
            overflow.push_back(std::make_shared<HVQSprinkle>(candidate));
        }
    }

    // Takes at most one match with the author's image out of each list. This happens after slots
    // are given, so the other items don't move up into the gap.
    if (auto const& author = article.authorImage()) {
        auto sameAsAuthor = [&](auto const& sprinkle) {
            auto id = sprinkle->multimedia()->assetID();
            return id && author->assetID() && static_cast<double>(*id) == static_cast<double>(*author->assetID());
        };
        if (auto found = std::find_if(clients.begin(), clients.end(), sameAsAuthor); found != clients.end())
            clients.erase(found);
        if (auto found = std::find_if(overflow.begin(), overflow.end(), sameAsAuthor); found != overflow.end())
            overflow.erase(found);
    }
    // Appended last, so under a shared paragraph the items placed by tag come first.
    for (auto const& client : clients)
        placed[client->paragraphIndex()].push_back(client);
    return { std::move(placed), std::move(overflow) };
}

// The arrays are taken by value and moved into the task, so the caller may reuse its own. The
// article is shared, not copied, and is read on the background queue, so it shouldn't be modified
// until the completion runs.
void HVQSprinkle::createSprinklesForArticle(std::shared_ptr<HVQArticle> article,
    std::vector<core::Range> bodyTextParagraphArray, std::vector<core::Range> blockquoteParagraphArray,
    std::vector<core::Range> filteredBlockquoteRanges, Completion completion)
{
    if (!completion)
        return;
    if (!article) {
        // Without an article the completion runs at once on the calling thread, with two null
        // pointers, so it has to handle both.
        completion(nullptr, nullptr);
        return;
    }
    core::DispatchQueue::global().async(
        [article = std::move(article), paragraphs = std::move(bodyTextParagraphArray),
            quotes = std::move(blockquoteParagraphArray), filtered = std::move(filteredBlockquoteRanges),
            completion = std::move(completion)]() mutable {
            auto result
                = std::make_shared<std::pair<Placed, Overflow>>(placeSprinkles(*article, paragraphs, quotes, filtered));
            core::DispatchQueue::main().async([result, completion = std::move(completion)] {
                // Both pointers alias the one result pair: either of them keeps the whole pair
                // alive, and neither the map nor the list is copied.
                completion(std::shared_ptr<Placed const>(result, &result->first),
                    std::shared_ptr<Overflow const>(result, &result->second));
            });
        });
}
