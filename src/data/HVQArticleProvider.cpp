/*
 * Finds one article for a URL or an asset id, on the device or over the network. Both entry points
 * wrap their argument in a variant and build a fetch block and a search block for it, then hand
 * these to one shared routine that decides the order: local search if asked for, then the offline
 * check, then the fetch. The local searches run to their end within the call, and a miss there is
 * the signal to go to the network.
 */
#include "data/HVQArticleProvider.h"

#include "data/HVQDataManager.h"

#include "foundation/StringAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"

#include <algorithm>

namespace {

core::Error providerError(
    HVQArticleProviderErrorCode code, std::string_view text, core::Error const* underlyingError = nullptr)
{
    // The caller's error is copied, because the pointer need not outlive the call while the new
    // error keeps what lies beneath it.
    std::shared_ptr<core::Error const> underlying;
    if (underlyingError)
        underlying = std::make_shared<core::Error const>(*underlyingError);
    return core::Error(std::string(HVQArticleProviderErrorDomain), code,
        core::Bundle::main().localizedString(text, text), {}, std::move(underlying));
}

}

HVQArticleProvider::HVQArticleProvider(std::shared_ptr<HVQAssetFetcher> assetFetcher)
    : m_assetFetcher(std::move(assetFetcher))
{
}

// Throws std::invalid_argument for a null client, as the asset fetcher's constructor does; the
// other constructor accepts a null fetcher.
HVQArticleProvider::HVQArticleProvider(std::shared_ptr<HVQNetworkClient> networkClient)
    : HVQArticleProvider(std::make_shared<HVQAssetFetcher>(std::move(networkClient)))
{
}

void HVQArticleProvider::articleWithURL(
    std::optional<core::URL> const& URL, SectionPtr const& section, bool checkLocally, Completion completion)
{
    // Weak, so that a pending fetch does not keep the provider alive. A provider not owned by a
    // shared_ptr has an empty pointer here, and neither block would then do anything.
    std::weak_ptr<HVQArticleProvider> weakSelf = weak_from_this();
    auto fetch = [weakSelf](std::optional<HVQArticleElement> const& element, Completion done) {
        auto self = weakSelf.lock();
        if (!self || !self->assetFetcher())
            return;
        // A missing URL is passed on as none. The asset fetcher answers it with its nil-parameter
        // error, which reaches the caller wrapped in the article fetch error.
        auto const* URL = element ? std::get_if<core::URL>(&*element) : nullptr;
        self->assetFetcher()->fetchAssetWithURL(URL ? std::optional<core::URL>(*URL) : std::nullopt, std::move(done));
    };
    auto search = [weakSelf, section](std::optional<HVQArticleElement> const& element, ArticleCompletion done) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto const* URL = element ? std::get_if<core::URL>(&*element) : nullptr;
        self->findLocalArticleForURL(URL ? std::optional<core::URL>(*URL) : std::nullopt, section, done);
    };
    articleWithElement(URL ? std::optional<HVQArticleElement>(*URL) : std::nullopt, section, checkLocally,
        std::move(fetch), std::move(search), std::move(completion));
}

void HVQArticleProvider::articleWithID(
    std::optional<std::int64_t> assetID, SectionPtr const& section, bool checkLocally, Completion completion)
{
    std::weak_ptr<HVQArticleProvider> weakSelf = weak_from_this();
    auto fetch = [weakSelf](std::optional<HVQArticleElement> const& element, Completion done) {
        auto self = weakSelf.lock();
        if (!self || !self->assetFetcher())
            return;
        // An id of 0 is still an id; only an empty element counts as missing.
        auto const* ID = element ? std::get_if<std::int64_t>(&*element) : nullptr;
        self->assetFetcher()->fetchAssetWithID(ID ? std::optional<std::int64_t>(*ID) : std::nullopt, std::move(done));
    };
    auto search = [weakSelf, section](std::optional<HVQArticleElement> const& element, ArticleCompletion done) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto const* ID = element ? std::get_if<std::int64_t>(&*element) : nullptr;
        self->findLocalArticleForID(ID ? std::optional<std::int64_t>(*ID) : std::nullopt, section, done);
    };
    articleWithElement(assetID ? std::optional<HVQArticleElement>(*assetID) : std::nullopt, section, checkLocally,
        std::move(fetch), std::move(search), std::move(completion));
}

void HVQArticleProvider::articleWithElement(std::optional<HVQArticleElement> const& element, SectionPtr const& section,
    bool checkLocally, FetchArticleBlock fetchArticleBlock, LocalArticleSearchBlock localArticleSearchBlock,
    Completion completion)
{
    (void)section;
    if (!fetchArticleBlock || !localArticleSearchBlock || !completion)
        return;
    std::weak_ptr<HVQArticleProvider> weakSelf = weak_from_this();
    // Holds copies of the element, the block and the completion, since the search block may finish
    // after this call has returned.
    auto fetch = [weakSelf, element, fetchArticleBlock, completion] {
        fetchArticleBlock(
            element, [weakSelf, completion](std::shared_ptr<HVQAsset> const& asset, core::Error const* error) {
                // A provider released meanwhile ends its operation here.
                if (!weakSelf.lock())
                    return;
                if (error) {
                    // The wrapped error lives only for this call, so a completion must copy it to
                    // keep it. An asset can come with it, when the fetcher got some results before
                    // failing.
                    auto const wrapped = articleFetchErrorWithUnderlyingError(error);
                    completion(asset, &wrapped);
                    return;
                }
                completion(asset, nullptr);
            });
    };
    // The network is asked only when there is one.
    auto fetchWhenOnline = [fetch, completion] {
        // Checked at the moment of fetching, after any local search, so a local hit works offline.
        // A miss while offline gives no asset and the offline error.
        if (HVQNetworkReachability::isOffline()) {
            auto const error = offlineError();
            completion(nullptr, &error);
            return;
        }
        fetch();
    };
    if (!checkLocally) {
        fetchWhenOnline();
        return;
    }
    localArticleSearchBlock(
        element, [fetchWhenOnline, completion](std::shared_ptr<HVQArticle> const& article, core::Error const* error) {
            // A search error without an article is dropped in favour of the fetch.
            if (article) {
                completion(article, error);
                return;
            }
            fetchWhenOnline();
        });
}

void HVQArticleProvider::findLocalArticleForURL(
    std::optional<core::URL> const& URL, SectionPtr const& section, ArticleCompletion const& completion) const
{
    // The comparison may hold this string by reference because the search below finishes before
    // the function returns.
    std::string const wanted = URL ? URL->absoluteString() : std::string();
    findLocalArticleForElement(
        URL ? std::optional<HVQArticleElement>(*URL) : std::nullopt,
        [&wanted](HVQArticle const& article) { return isEqualToCaseInsensitiveString(article.url(), wanted); }, section,
        completion);
}

void HVQArticleProvider::findLocalArticleForID(
    std::optional<std::int64_t> assetID, SectionPtr const& section, ArticleCompletion const& completion) const
{
    // Two empty optionals compare equal, hence the test that the article has an id at all.
    findLocalArticleForElement(
        assetID ? std::optional<HVQArticleElement>(*assetID) : std::nullopt,
        [assetID](HVQArticle const& article) { return article.assetID() && article.assetID() == assetID; }, section,
        completion);
}

void HVQArticleProvider::findLocalArticleForElement(std::optional<HVQArticleElement> const& element,
    ElementComparisonBlock const& elementComparisonBlock, SectionPtr const& section,
    ArticleCompletion const& completion) const
{
    if (!completion)
        return;
    // The element only tells whether there is something to look for; the comparison block carries
    // the value that is matched.
    if (!element || !elementComparisonBlock) {
        completion(nullptr, nullptr);
        return;
    }
    if (section) {
        if (auto hit = articleFromSections({ section }, elementComparisonBlock)) {
            completion(hit, nullptr);
            return;
        }
    }
    // A copy, so the erasure below leaves the data manager's list alone; with no sections loaded
    // it is empty.
    auto others = HVQDataManager::sharedDataManager()->sections().value_or(HVQDataManager::Sections());
    if (section) {
        // Compares feed names, not pointers, so another object for the section already searched is
        // left out too. Null entries stay and are skipped by the search.
        std::erase_if(others, [&section](SectionPtr const& candidate) {
            return candidate && candidate->uniqueFeedName() == section->uniqueFeedName();
        });
    }
    completion(articleFromSections(others, elementComparisonBlock), nullptr);
}

std::shared_ptr<HVQArticle> HVQArticleProvider::articleFromSections(
    std::vector<SectionPtr> const& sections, ElementComparisonBlock const& elementComparisonBlock)
{
    if (!elementComparisonBlock)
        return nullptr;
    for (auto const& section : sections) {
        if (!section)
            continue;
        for (auto const& article : section->articlesForSwiping()) {
            if (article && elementComparisonBlock(*article))
                return article;
        }
    }
    return nullptr;
}

core::Error HVQArticleProvider::unknownError()
{
    return providerError(HVQArticleProviderErrorUnknown, "Unknown error providing article");
}

// A null underlying error is allowed and leaves nothing beneath.
core::Error HVQArticleProvider::articleFetchErrorWithUnderlyingError(core::Error const* underlyingError)
{
    return providerError(HVQArticleProviderErrorArticleFetch, "Error fetching article.", underlyingError);
}

core::Error HVQArticleProvider::offlineError()
{
    return providerError(HVQArticleProviderErrorOffline, "Cannot provide article offline unless checking locally.");
}
