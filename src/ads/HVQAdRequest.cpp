/*
 * Builds ad requests with their sizes, ad unit and targeting keywords. requestWithAdType is the
 * main path: it derives the taxonomy from the section and article, applies the stored ad unit
 * exceptions, creates the request, then adds login state, location and keywords. Provider type,
 * exceptions and debug keyword are kept in the user defaults, while the last location is a
 * process-wide value under a mutex. These are read while a request is built, so a later change
 * leaves its ad unit, keywords and location as they were.
 */
#include "ads/HVQAdRequest.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQHookStore.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {

// Guards lastKnownLocation.
std::mutex locationMutex;
std::optional<HVQAdLocation> lastKnownLocation;

// Every value other than 1 and 2, 0 included, counts as landscape.
bool isPortrait(long orientation) { return orientation == 1 || orientation == 2; }

std::optional<std::string> nonEmpty(std::string const& text)
{
    if (text.empty())
        return std::nullopt;
    return text;
}

std::string trimmedLowerCase(std::string_view text)
{
    // The cast to unsigned char matters: std::isspace is undefined for negative values, which
    // plain char can yield for non-ASCII bytes.
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), isSpace);
    // The backward search stops at begin, so text made up of spaces alone gives an empty range
    // rather than an inverted one.
    auto end = std::find_if_not(text.rbegin(), std::string_view::reverse_iterator(begin), isSpace).base();
    std::string result(begin, end);
    for (auto& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}

HVQAdRequestHooks HVQAdRequestHooks::current()
{
    // Works on a copy and fills in the neutral answers, so callers can invoke each slot without
    // testing it.
    auto hooks = HVQHookStore<HVQAdRequestHooks>::copy();
    fillHook(hooks.isUserLoggedIn, [] { return false; });
    fillHook(hooks.watchHasBeenActivated, [] { return false; });
    fillHook(hooks.audienceSegmentsString, []() -> std::optional<std::string> { return std::nullopt; });
    return hooks;
}

void HVQAdRequestHooks::install(std::function<void(HVQAdRequestHooks&)> const& change)
{
    HVQHookStore<HVQAdRequestHooks>::install(change);
}

void HVQAdRequestHooks::resetForTesting() { HVQHookStore<HVQAdRequestHooks>::reset(); }

HVQAdRequestHooks HVQAdRequestHooks::installedForTesting() { return HVQHookStore<HVQAdRequestHooks>::copy(); }

HVQAdRequest::HVQAdRequest(unsigned type, HVQAdTaxonomy taxonomy, long orientation, std::string contentURLString)
    : m_type(type)
    , m_taxonomy(std::move(taxonomy))
    , m_orientation(orientation)
    , m_contentURLString(std::move(contentURLString))
{
    // An unknown type yields an empty list, not an error; size() then returns a zero size. The
    // list is fixed here for the orientation given.
    m_sizes = sizesForAdType(type, 0, orientation).value_or(std::vector<gfx::Size> {});
}

std::shared_ptr<HVQAdRequest> HVQAdRequest::requestForProvider(
    unsigned, unsigned adType, HVQAdTaxonomy taxonomy, long orientation, std::string contentURLString)
{
    return std::make_shared<HVQAdRequest>(adType, std::move(taxonomy), orientation, std::move(contentURLString));
}

// The order within a list matters, because sizeForAdType and size() take the first entry. For type
// 15 that is 414 by 457, with the other sizes as alternatives. Type 0 has one zero-sized entry,
// whereas an unknown type has no list at all.
std::optional<std::vector<gfx::Size>> HVQAdRequest::sizesForAdType(unsigned adType, unsigned, long orientation)
{
    using Sizes = std::vector<gfx::Size>;
    gfx::Size const banner = isPortrait(orientation) ? gfx::Size { 728, 90 } : gfx::Size { 970, 90 };
    switch (adType) {
    case 0:
        return Sizes { { 0, 0 } };
    case 1:
    case 2:
        return Sizes { { 300, 600 } };
    case 3:
        // A full-screen size applies on the tablet only; elsewhere type 3 falls back to the
        // banner, 728 by 90 in portrait and 970 by 90 in landscape.
        if (isiPadUserInterface())
            return Sizes { isPortrait(orientation) ? gfx::Size { 768, 1024 } : gfx::Size { 1024, 768 } };
        return Sizes { banner };
    case 4:
        return Sizes { { 320, 50 } };
    case 5:
    case 6:
        return Sizes { banner };
    case 7:
    case 10:
        return Sizes { { 300, 250 } };
    case 8:
        return Sizes { { 347, 256 } };
    case 9:
        return Sizes { { 500, 50 } };
    case 11:
    case 12:
    case 13:
        return Sizes { { 300, 250 }, { 320, 50 } };
    case 14:
        return Sizes { { 300, 250 }, { 320, 50 }, { 414, 457 } };
    case 15:
        return Sizes { { 414, 457 }, { 300, 250 }, { 300, 300 }, { 320, 50 } };
    case 16:
        return Sizes { { 414, 457 }, { 300, 250 }, { 320, 50 } };
    case 17:
        return Sizes { { 300, 250 }, { 300, 600 } };
    case 18:
        return Sizes { { 320, 25 } };
    default:
        return std::nullopt;
    }
}

gfx::Size HVQAdRequest::sizeForAdType(unsigned adType, unsigned providerType, long orientation)
{
    auto sizes = sizesForAdType(adType, providerType, orientation);
    return sizes && !sizes->empty() ? sizes->front() : gfx::Size {};
}

gfx::Size HVQAdRequest::sizeForAdType(unsigned adType, long orientation)
{
    return sizeForAdType(adType, defaultProviderType(), orientation);
}

// Must list exactly the types whose sizes vary with orientation in sizesForAdType. uniqueKey
// leaves the orientation out for the others, so a type omitted here would share one key between
// its portrait and landscape ads.
bool HVQAdRequest::adTypeIsOrientationDependent(unsigned adType) { return adType == 3 || adType == 5 || adType == 6; }

HVQAdTaxonomy HVQAdRequest::taxonomyForSection(
    std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQArticle> const& article, unsigned adType)
{
    std::optional<std::string> name;
    std::optional<std::string> subName;
    // The article's names win even when they are empty: the section's are not used to fill gaps.
    // The feed name below still comes from the section in either case.
    if (article) {
        name = nonEmpty(article->taxonomySectionName());
        subName = nonEmpty(article->taxonomySubsectionName());
    } else if (section) {
        name = nonEmpty(section->taxonomySectionName());
        subName = nonEmpty(section->taxonomySubsectionName());
    }
    std::optional<std::string> feedName = section ? nonEmpty(section->uniqueFeedName()) : std::nullopt;
    HVQAdTaxonomy taxonomy(name, subName, feedName, !article && adType != HVQAdTypeInterstitial);
    // Runs last because the exceptions are looked up by the finished ad unit.
    adjustAdUnitIDForTaxonomy(taxonomy);
    return taxonomy;
}

// Exceptions are keyed by the unit without its section-front ending, which is put back afterwards.
// With "news/world" mapped to "news/globe", the unit "news/world/sectionfront" becomes
// "news/globe/sectionfront". No match or an empty replacement leaves the unit unchanged.
void HVQAdRequest::adjustAdUnitIDForTaxonomy(HVQAdTaxonomy& taxonomy)
{
    constexpr std::string_view ending = "/sectionfront";
    std::string unit = taxonomy.adUnitID();
    std::string base = unit;
    bool endsInSectionFront = unit.size() >= ending.size() && unit.ends_with(ending);
    if (endsInSectionFront)
        base = unit.substr(0, unit.rfind(ending));
    auto exceptions = DFPTaxonomyExceptions();
    if (!exceptions)
        return;
    auto found = exceptions->find(base);
    if (found == exceptions->end() || found->second.empty())
        return;
    taxonomy.setAdUnitID(found->second + (endsInSectionFront ? std::string(ending) : std::string()));
}

std::string HVQAdRequest::DFPContentTypeForSection(
    std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQArticle> const& article)
{
    // The order sets precedence: an article on a blog is "bl", not "art", and an article given
    // with the top news section is "art", not "hp".
    if ((section && section->isBlog()) || (article && article->isBlog()))
        return "bl";
    if (article)
        return "art";
    if (section && section->isTopNews())
        return "hp";
    return "sf";
}

HVQAdRequest::Keywords HVQAdRequest::DFPAppSpecificKeywordsForSection(
    std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQArticle> const& article)
{
    auto hooks = HVQAdRequestHooks::current();
    Keywords keywords;
    bool pad = isiPadUserInterface();
    keywords["prop"] = pad ? "itabapp" : "iapp";
    keywords["plat"] = pad ? "tablet" : "phone";
    keywords["typ"] = DFPContentTypeForSection(section, article);
    keywords["edn"] = HVQDefaults::currentEditionIsInternational() ? "intl" : "us";
    keywords["watchext"] = hooks.watchHasBeenActivated() ? "yes" : "no";
    if (auto keyword = debugKeyword(); keyword && !keyword->empty())
        keywords["adv"] = *keyword;
    if (article) {
        // Assigned after the app's keywords so that the article's own win: its "typ" would replace
        // "art". Values that aren't strings are skipped.
        auto const& own = article->dfpKeywords();
        if (auto const* dictionary = own.asDictionary()) {
            for (auto const& [key, value] : *dictionary) {
                if (auto const* text = value.asString())
                    keywords[std::string(key)] = std::string(*text);
            }
        }
    }
    // Set last, so the audience segments override any "ksg" the article supplied; without segments
    // the article's stays.
    if (auto segments = hooks.audienceSegmentsString(); segments && !segments->empty())
        keywords["ksg"] = *segments;
    return keywords;
}

std::optional<HVQAdRequest::Keywords> HVQAdRequest::MRAIDAppSpecificKeywords()
{
    auto keyword = debugKeyword();
    if (!keyword || keyword->empty())
        return std::nullopt;
    return Keywords { { "HVQAdRequestDebugKeywordPlaceholderKey", *keyword } };
}

std::shared_ptr<HVQAdRequest> HVQAdRequest::requestWithAdType(unsigned adType,
    std::shared_ptr<HVQSection> const& section, std::shared_ptr<HVQArticle> const& article, long orientation)
{
    auto taxonomy = taxonomyForSection(section, article, adType);
    unsigned provider = defaultProviderType();
    auto request = requestForProvider(
        provider, adType, std::move(taxonomy), orientation, article ? article->url() : std::string());
    request->setUserLoggedIn(HVQAdRequestHooks::current().isUserLoggedIn());
    {
        // Held just long enough to copy the location, which setLastKnownLocation may be writing.
        std::lock_guard lock(locationMutex);
        request->setLocation(lastKnownLocation);
    }
    if (provider == 0)
        request->setAdditionalKeywords(DFPAppSpecificKeywordsForSection(section, article));
    return request;
}

void HVQAdRequest::setDefaultProviderType(unsigned type)
{
    core::UserDefaults::standard().set(HVQAdRequestProviderTypeDefaultsKey, core::Value(std::int64_t(type)));
}

unsigned HVQAdRequest::defaultProviderType()
{
    auto value = HVQDefaults::feedConfigurableIntegerForKey(HVQAdRequestProviderTypeDefaultsKey, 0);
    // A negative stored value would wrap to a large unsigned type, so it becomes 0.
    return value < 0 ? 0 : static_cast<unsigned>(value);
}

void HVQAdRequest::setDFPTaxonomyExceptions(std::map<std::string, std::string> const& exceptions)
{
    core::Dictionary dictionary;
    for (auto const& [base, replacement] : exceptions)
        dictionary.set(base, core::Value(replacement));
    core::UserDefaults::standard().set(
        HVQAdRequestDFPTaxonomyExceptionsDefaultsKey, core::Value(std::move(dictionary)));
}

std::optional<std::map<std::string, std::string>> HVQAdRequest::DFPTaxonomyExceptions()
{
    // A value that isn't a dictionary reads as none stored, and adjustAdUnitIDForTaxonomy then
    // changes nothing.
    auto stored = core::UserDefaults::standard().objectForKey(HVQAdRequestDFPTaxonomyExceptionsDefaultsKey);
    auto const* dictionary = stored.asDictionary();
    if (!dictionary)
        return std::nullopt;
    std::map<std::string, std::string> exceptions;
    for (auto const& [key, value] : *dictionary) {
        if (auto const* text = value.asString())
            exceptions[std::string(key)] = std::string(*text);
    }
    return exceptions;
}

void HVQAdRequest::setDebugKeyword(std::optional<std::string_view> keyword)
{
    auto& defaults = core::UserDefaults::standard();
    if (!keyword) {
        defaults.remove(HVQAdRequestDebugKeywordDefaultsKey);
        return;
    }
    auto trimmed = trimmedLowerCase(*keyword);
    if (!trimmed.empty())
        defaults.set(HVQAdRequestDebugKeywordDefaultsKey, core::Value(trimmed));
}

std::optional<std::string> HVQAdRequest::debugKeyword()
{
    // A reader of a store build can't choose test creatives, whatever a
    // link or an old install left stored.
    if (HVQConfiguration::isAppStore())
        return std::nullopt;
    return core::UserDefaults::standard().stringForKey(HVQAdRequestDebugKeywordDefaultsKey);
}

void HVQAdRequest::setLastKnownLocation(std::optional<HVQAdLocation> location)
{
    std::lock_guard lock(locationMutex);
    lastKnownLocation = location;
}

std::string HVQAdRequest::uniqueKey() const
{
    // Type 5 in orientation 1 with unit "a/b" gives "51a/b0"; type 4 gives "4-a/b0" in any
    // orientation. cacheKey() falls back to this key, so requests with equal keys share a cache
    // key unless one was set.
    std::string orientation = adTypeIsOrientationDependent(m_type) ? std::to_string(m_orientation) : "-";
    return fmt::format("{}{}{}{}", m_type, orientation, m_taxonomy.adUnitID(), providerType());
}

HVQAdRequest::Keywords HVQAdRequest::allKeywords() const
{
    Keywords keywords;
    auto const& version = core::Bundle::main().objectForInfoDictionaryKey("CFBundleShortVersionString");
    // Without a version string the keyword is present but empty rather than left out.
    keywords["ver"] = version.asString() ? std::string(*version.asString()) : std::string();
    keywords["sub"] = m_userLoggedIn ? "reg" : "anon";
    // Copied last, so an additional "ver" or "sub" replaces the value set above.
    for (auto const& [key, value] : m_additionalKeywords)
        keywords[key] = value;
    return keywords;
}
