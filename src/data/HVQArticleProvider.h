#pragma once

#include "data/HVQAssetFetcher.h"

#include "platform/core/Error.h"
#include "platform/core/URL.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

class HVQArticle;
class HVQAsset;
class HVQSection;

inline constexpr std::string_view HVQArticleProviderErrorDomain = "com.hovaquin.HVQArticleProviderErrorDomain";
enum HVQArticleProviderErrorCode : std::int64_t {
    HVQArticleProviderErrorUnknown = 0,
    // The asset fetcher failed; its error lies beneath.
    HVQArticleProviderErrorArticleFetch = 1,
    HVQArticleProviderErrorOffline = 2,
};

// What an article is looked for by: its web URL or its asset id.
using HVQArticleElement = std::variant<core::URL, std::int64_t>;

// Turns a web URL or an asset id into one article: when asked, first from the
// sections on the device (a given section first, then the other loaded ones),
// else from the content service through the asset fetcher. Each caller makes
// its own provider (with std::make_shared) and keeps it while it waits: a
// provider released before a fetch ends drops that fetch's completion.
//
// A local hit and the offline refusal reach the completion before the call
// returns, on the caller's thread; a fetched asset arrives on the queue the
// call was made on, as the asset fetcher delivers it.
class HVQArticleProvider : public std::enable_shared_from_this<HVQArticleProvider> {
public:
    using SectionPtr = std::shared_ptr<HVQSection>;
    using Completion = std::function<void(std::shared_ptr<HVQAsset> const& asset, core::Error const* error)>;
    using ArticleCompletion = std::function<void(std::shared_ptr<HVQArticle> const& article, core::Error const* error)>;
    using FetchArticleBlock
        = std::function<void(std::optional<HVQArticleElement> const& element, Completion completion)>;
    using LocalArticleSearchBlock
        = std::function<void(std::optional<HVQArticleElement> const& element, ArticleCompletion completion)>;
    using ElementComparisonBlock = std::function<bool(HVQArticle const& article)>;

    explicit HVQArticleProvider(std::shared_ptr<HVQAssetFetcher> assetFetcher);
    // A new asset fetcher on the client.
    explicit HVQArticleProvider(std::shared_ptr<HVQNetworkClient> networkClient);

    std::shared_ptr<HVQAssetFetcher> const& assetFetcher() const { return m_assetFetcher; }
    void setAssetFetcher(std::shared_ptr<HVQAssetFetcher> fetcher) { m_assetFetcher = std::move(fetcher); }

    void articleWithURL(
        std::optional<core::URL> const& URL, SectionPtr const& section, bool checkLocally, Completion completion);
    void articleWithID(
        std::optional<std::int64_t> assetID, SectionPtr const& section, bool checkLocally, Completion completion);
    // The common road; section is where the local search block looks first.
    // Nothing runs when a block or the completion is missing.
    void articleWithElement(std::optional<HVQArticleElement> const& element, SectionPtr const& section,
        bool checkLocally, FetchArticleBlock fetchArticleBlock, LocalArticleSearchBlock localArticleSearchBlock,
        Completion completion);

    // A URL matches an article's url ignoring case, and nothing else; an id
    // an article's asset id.
    void findLocalArticleForURL(
        std::optional<core::URL> const& URL, SectionPtr const& section, ArticleCompletion const& completion) const;
    void findLocalArticleForID(
        std::optional<std::int64_t> assetID, SectionPtr const& section, ArticleCompletion const& completion) const;
    // The given section first, then every other loaded section; a miss is
    // none with no error.
    void findLocalArticleForElement(std::optional<HVQArticleElement> const& element,
        ElementComparisonBlock const& elementComparisonBlock, SectionPtr const& section,
        ArticleCompletion const& completion) const;
    // The first article of the sections' swiping order that matches.
    static std::shared_ptr<HVQArticle> articleFromSections(
        std::vector<SectionPtr> const& sections, ElementComparisonBlock const& elementComparisonBlock);

    static core::Error unknownError();
    static core::Error articleFetchErrorWithUnderlyingError(core::Error const* underlyingError);
    static core::Error offlineError();

private:
    std::shared_ptr<HVQAssetFetcher> m_assetFetcher;
};
