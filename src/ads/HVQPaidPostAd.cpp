/*
 * Decides which sections may show a paid post and fetches one through the shared ad fetcher. The
 * disabled list lives in user defaults and is read afresh on each question, so a change counts at
 * once. A fetch builds an ad request, tags it, and wraps a successful response in a new post.
 */
#include "ads/HVQPaidPostAd.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "model/HVQSection.h"

#include "platform/core/UserDefaults.h"

#include <algorithm>

void HVQPaidPostAd::setPaidPostsDisabledSectionNames(std::optional<std::vector<std::string>> names)
{
    auto& defaults = core::UserDefaults::standard();
    if (!names) {
        defaults.remove(HVQPaidPostAdDisabledSectionsDefault);
        return;
    }
    // An empty list is stored as an empty array, unlike nullopt, yet both read back as no disabled
    // names.
    core::Array array;
    for (auto& name : *names)
        array.push_back(core::Value(std::move(name)));
    defaults.set(HVQPaidPostAdDisabledSectionsDefault, core::Value(std::move(array)));
}

std::vector<std::string> HVQPaidPostAd::paidPostsDisabledSectionNames()
{
    std::vector<std::string> names;
    auto stored = core::UserDefaults::standard().objectForKey(HVQPaidPostAdDisabledSectionsDefault);
    // A missing or non-array value gives an empty list, and entries that are not strings are
    // skipped.
    if (auto const* array = stored.asArray()) {
        for (auto const& name : *array) {
            if (auto const* text = name.asString())
                names.emplace_back(*text);
        }
    }
    return names;
}

bool HVQPaidPostAd::paidPostsEnabledForSection(HVQSection const& section)
{
    if (section.isRecentlyViewedOrSavedSection() || section.isNumberedSection() || section.isMultimediaSection())
        return false;
    auto disabled = paidPostsDisabledSectionNames();
    return std::find(disabled.begin(), disabled.end(), section.uniqueFeedName()) == disabled.end();
}

void HVQPaidPostAd::fetchPaidPostForSection(std::shared_ptr<HVQSection> const& section,
    std::weak_ptr<ui::ViewController> presenter, long orientation,
    std::function<void(std::shared_ptr<HVQPaidPostAd>)> completion)
{
    // A null section returns without calling the completion.
    if (!section || !completion)
        return;
    auto request = HVQAdRequest::requestWithAdType(7, section, nullptr, orientation);
    // Copied, extended and set back, so the request's other keywords stay.
    auto keywords = request->additionalKeywords();
    keywords["pos"] = "paidpost";
    request->setAdditionalKeywords(std::move(keywords));
    request->setPresentingViewController(std::move(presenter));
    HVQAdFetcher::sharedFetcher().requestAdWithRequest(request, [completion](HVQAdResponse const& response) {
        if (response.error() || !response.adView()) {
            completion(nullptr);
            return;
        }
        auto post = std::make_shared<HVQPaidPostAd>();
        // The response is only lent to the callback, so the post keeps its own copy.
        post->setSectionFrontAdResponse(std::make_shared<HVQAdResponse>(response));
        completion(post);
    });
}
