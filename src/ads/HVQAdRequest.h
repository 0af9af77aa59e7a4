#pragma once

#include "ads/HVQAdTaxonomy.h"
#include "foundation/HVQHookStore.h"

#include "platform/gfx/Geometry.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQSection;

namespace ui {
class ViewController;
}

inline constexpr std::string_view HVQAdRequestProviderTypeDefaultsKey = "HVQAdRequestProviderTypeDefaultsKey";
inline constexpr std::string_view HVQAdRequestDFPTaxonomyExceptionsDefaultsKey
    = "HVQAdRequestDFPTaxonomyExceptionsDefaultsKey";
inline constexpr std::string_view HVQAdRequestDebugKeywordDefaultsKey = "HVQAdRequestDebugKeywordDefaultsKey";

// Ad types the app's screens use.
enum HVQAdType : unsigned {
    HVQAdTypeNone = 0,
    HVQAdTypeArticleInline = 1,
    HVQAdTypeHalfPage = 2,
    HVQAdTypeInterstitial = 3,
    HVQAdTypePhoneBanner = 4,
    HVQAdTypeSectionBanner = 5,
    HVQAdTypeTopNewsBanner = 6,
    HVQAdTypeArticleFirstInline = 17,
    HVQAdTypeSponsorLine = 18,
};

struct HVQAdLocation {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = 0;
};

// What the request builder asks of subsystems above advertising: the
// account facade, the extensions' defaults and the audience-data tracker.
// Neutral until installed: a reader who is not logged in, a Watch app never
// activated, no audience segments.
struct HVQAdRequestHooks {
    std::function<bool()> isUserLoggedIn;
    std::function<bool()> watchHasBeenActivated;
    std::function<std::optional<std::string>()> audienceSegmentsString;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("isUserLoggedIn", isUserLoggedIn, HVQSlotUse::Required);
        visit("watchHasBeenActivated", watchHasBeenActivated, HVQSlotUse::Required);
        visit("audienceSegmentsString", audienceSegmentsString, HVQSlotUse::Required);
    }
    static HVQAdRequestHooks current();
    static void install(std::function<void(HVQAdRequestHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQAdRequestHooks installedForTesting();
    static void resetForTesting();
};

// One ad request: the slot's ad type, where it belongs, the orientation, the
// surrounding article's URL and the targeting sent with it. Built and read
// on the main thread.
class HVQAdRequest {
public:
    using Keywords = std::map<std::string, std::string>;

    HVQAdRequest(unsigned type, HVQAdTaxonomy taxonomy, long orientation, std::string contentURLString);

    // The ad-server request for any provider (there is only the one).
    static std::shared_ptr<HVQAdRequest> requestForProvider(unsigned providerType, unsigned adType,
        HVQAdTaxonomy taxonomy, long orientation, std::string contentURLString = {});
    // The app's request for a slot, with its targeting.
    static std::shared_ptr<HVQAdRequest> requestWithAdType(unsigned adType, std::shared_ptr<HVQSection> const& section,
        std::shared_ptr<HVQArticle> const& article, long orientation);

    // The slot sizes in order of preference; none for types above 18.
    static std::optional<std::vector<gfx::Size>> sizesForAdType(
        unsigned adType, unsigned providerType, long orientation);
    static gfx::Size sizeForAdType(unsigned adType, unsigned providerType, long orientation);
    // The first size for the default provider, zero when none.
    static gfx::Size sizeForAdType(unsigned adType, long orientation);
    static bool adTypeIsOrientationDependent(unsigned adType);

    static HVQAdTaxonomy taxonomyForSection(
        std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQArticle> const& article, unsigned adType);
    static void adjustAdUnitIDForTaxonomy(HVQAdTaxonomy& taxonomy);
    static Keywords DFPAppSpecificKeywordsForSection(
        std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQArticle> const& article);
    static std::string DFPContentTypeForSection(
        std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQArticle> const& article);
    static std::optional<Keywords> MRAIDAppSpecificKeywords();

    static void setDefaultProviderType(unsigned type);
    static unsigned defaultProviderType();
    static void setDFPTaxonomyExceptions(std::map<std::string, std::string> const& exceptions);
    static std::optional<std::map<std::string, std::string>> DFPTaxonomyExceptions();
    // Lower-cased and trimmed; null removes it, an empty result changes nothing.
    static void setDebugKeyword(std::optional<std::string_view> keyword);
    static std::optional<std::string> debugKeyword();
    static void setLastKnownLocation(std::optional<HVQAdLocation> location);

    unsigned type() const { return m_type; }
    HVQAdTaxonomy const& taxonomy() const { return m_taxonomy; }
    long orientation() const { return m_orientation; }
    std::string const& contentURLString() const { return m_contentURLString; }
    std::vector<gfx::Size> const& sizes() const { return m_sizes; }
    gfx::Size size() const { return m_sizes.empty() ? gfx::Size {} : m_sizes.front(); }
    // The size of the ad answering the request.
    gfx::Size adSize() const { return sizeForAdType(m_type, m_orientation); }
    unsigned providerType() const { return 0; }
    // Type, orientation (or "-"), ad unit and provider: "%zd%@%@%lu".
    std::string uniqueKey() const;
    std::string cacheKey() const { return m_cacheKey ? *m_cacheKey : uniqueKey(); }
    void setCacheKey(std::string key) { m_cacheKey = std::move(key); }
    bool userLoggedIn() const { return m_userLoggedIn; }
    void setUserLoggedIn(bool value) { m_userLoggedIn = value; }
    std::optional<HVQAdLocation> const& location() const { return m_location; }
    void setLocation(std::optional<HVQAdLocation> location) { m_location = location; }
    std::shared_ptr<ui::ViewController> presentingViewController() const { return m_presentingViewController.lock(); }
    void setPresentingViewController(std::weak_ptr<ui::ViewController> controller)
    {
        m_presentingViewController = std::move(controller);
    }
    Keywords const& additionalKeywords() const { return m_additionalKeywords; }
    void setAdditionalKeywords(Keywords keywords) { m_additionalKeywords = std::move(keywords); }
    // "ver", "sub", then the additional keywords over them.
    Keywords allKeywords() const;

private:
    unsigned m_type;
    HVQAdTaxonomy m_taxonomy;
    long m_orientation;
    std::string m_contentURLString;
    std::vector<gfx::Size> m_sizes;
    std::optional<std::string> m_cacheKey;
    bool m_userLoggedIn = false;
    std::optional<HVQAdLocation> m_location;
    std::weak_ptr<ui::ViewController> m_presentingViewController;
    Keywords m_additionalKeywords;
};
