/*
 * Searches stored articles and a web service for a keyword and reports to a delegate on the main
 * thread. A local search ranks the articles of the stored sections on its own queue and caches the
 * list. A web search requests one page at a time, parses it on a second queue and numbers the
 * articles in order of arrival. Each kind has a generation counter that a new search raises, and
 * results of an older generation are dropped before delivery. The web state is shared between
 * threads under m_webMutex, the cache under m_cacheMutex.
 */
#include "search/HVQSearchManager.h"

#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQArticleProvider.h"
#include "data/HVQDataManager.h"
#include "foundation/StringAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQURLRequestAdditions.h"
#include "text/HTMLEntitiesParsing.h"
#include "text/HVQHTMLStripper.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Json.h"
#include "platform/core/Locale.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/QueueCheck.h"
#include "platform/core/Strings.h"
#include "platform/core/TextBoundaries.h"
#include "platform/core/TimeZone.h"
#include "platform/core/URL.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

namespace {

// Entries must be lower case, as they are compared with lowercased words. A keyword made up of
// these alone, such as "to be", leaves no tokens and so finds nothing on the device.
constexpr std::array<std::string_view, 35> stopWords { "a", "an", "and", "are", "as", "at", "be", "but", "by", "for",
    "if", "in", "into", "is", "it", "no", "not", "of", "on", "or", "s", "such", "t", "that", "the", "their", "then",
    "there", "these", "they", "this", "to", "was", "will", "with" };

// An empty result means that the word stands as typed. The views point at string literals, so they
// outlive the call.
std::string_view replacementFor(std::string_view lowercasedWord)
{
    if (lowercasedWord == "wifi")
        return "wi-fi";
    return {};
}

constexpr std::string_view addPath = "/services/add/v1/sitesearch.json";
constexpr std::string_view csePath = "/services/cse/v2/sitesearch.json";

// Guards the shared manager in sharedSlot().
std::mutex sharedMutex;
std::shared_ptr<HVQSearchManager>& sharedSlot()
{
    static std::shared_ptr<HVQSearchManager> instance;
    return instance;
}

core::Error searchError(std::int64_t code) { return core::Error(std::string(HVQSearchManagerErrorDomain), code); }

// Whether the character before offset (in UTF-8 text) is no letter or digit.
bool beginsWord(std::string_view text, std::size_t offset)
{
    if (offset == 0)
        return true;
    std::size_t start = offset - 1;
    // In UTF-8, every byte after the first of a character has the form 10xxxxxx. Stepping back
    // over these finds the character's first byte: for "é", stored as C3 A9, start moves from A9
    // to C3.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
        --start;
    std::u16string previous = core::toU16(text.substr(start, offset - start));
    if (previous.empty())
        return true;
    // Characters beyond the 16-bit range come as two surrogates and are joined before the lookup:
    // D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is 0x1F600.
    char32_t codePoint = previous[0];
    if (previous.size() == 2 && previous[0] >= 0xD800 && previous[0] < 0xDC00)
        codePoint = 0x10000 + ((char32_t(previous[0]) - 0xD800) << 10) + (char32_t(previous[1]) - 0xDC00);
    static core::CharacterSet const alphanumerics = core::CharacterSet::alphanumeric();
    return !alphanumerics.contains(codePoint);
}

// The first occurrence only counts: a needle found first inside a word is
// no match of that field, even when it starts a word further on.
bool fieldMatches(std::string_view field, std::string_view lowercasedNeedle)
{
    if (field.empty() || lowercasedNeedle.empty())
        return false;
    std::string folded = core::lowercased(field);
    // The match has to start a word but need not end one: "art" matches "New article", yet not
    // "Smart art", where it is first found inside "Smart".
    auto position = folded.find(lowercasedNeedle);
    return position != std::string::npos && beginsWord(folded, position);
}

// The lowest search rank comes first, then the newest publication date, then the article's own
// rank.
bool searchOrder(HVQArticleSearchResult const& a, HVQArticleSearchResult const& b)
{
    if (a.searchRank != b.searchRank)
        return a.searchRank < b.searchRank;
    auto pa = a.article->pubDate(), pb = b.article->pubDate();
    if (pa != pb) {
        // The two differ, so at most one is missing here; the dated article goes ahead of the
        // undated one.
        if (!pa || !pb)
            return pa.has_value();
        return *pa > *pb;
    }
    return a.article->rank() < b.article->rank();
}

// A missing field or one of another type becomes an empty string, so the readers need no separate
// check for it.
std::string stringOf(core::Value const& value)
{
    auto const* text = value.asString();
    return text ? std::string(*text) : std::string();
}

std::string stripped(std::optional<std::string_view> html)
{
    HVQHTMLStripper stripper;
    return stripper.stringWithHTMLStripped(html).value_or(std::string());
}

std::string trimmedText(std::string_view text)
{
    static core::CharacterSet const set = core::CharacterSet::whitespaceAndNewline();
    return core::trimmed(text, set);
}

void setFormat(core::DateFormatter& formatter, std::string pattern)
{
    // A fixed locale keeps the date patterns independent of the reader's regional settings. If the
    // zone is not found, the formatter keeps the one it has.
    formatter.setLocale(core::Locale::posix());
    if (auto zone = core::TimeZone::named("US/Eastern"))
        formatter.setTimeZone(*zone);
    formatter.setDateFormat(std::move(pattern));
}

std::shared_ptr<HVQImage> thumbnailImage(std::string url)
{
    auto image = std::make_shared<HVQImage>();
    image->setAssetID(static_cast<std::int64_t>(core::Clock::now().timeIntervalSince1970()));
    image->setUrl(std::move(url));
    image->setIsThumbnail(true);
    return image;
}

// Turns the entries of one reply into articles, with add and cse reading the two layouts and make
// building the result. nextRank and mediaToKeep refer to the caller's variables, so an object must
// not outlive the articlesFromData call that makes it.
struct Readers {
    core::DateFormatter pubDateFormatter;
    core::DateFormatter lastUpdatedDateFormatter;
    double& nextRank;
    std::map<std::string, bool>& mediaToKeep;
    std::string webSiteBaseURL;

    std::shared_ptr<HVQArticle> make(std::string headline, std::string summary, std::string url,
        std::optional<core::Date> pubDate, std::optional<core::Date> lastUpdated, std::string byline,
        std::string kicker, std::optional<std::string> thumbnail)
    {
        auto article = std::make_shared<HVQArticle>();
        article->setHeadline(std::move(headline));
        article->setSummary(std::move(summary));
        article->setUrl(std::move(url));
        // Ranks follow the order of the reply. Both readers reject an entry before they call make,
        // so a rejected one uses up no rank: if the count stands at 5, the next two accepted
        // articles get 5 and 6.
        article->setSearchRank(nextRank);
        nextRank += 1;
        article->setPubDate(pubDate);
        article->setLastUpdated(lastUpdated);
        article->setByline(std::move(byline));
        article->setKicker(std::move(kicker));
        // There are three cases: no value adds no picture, an empty address adds an image to the
        // multimedia only, and a real address also fills the thumbnail slots and is noted in
        // mediaToKeep.
        if (thumbnail) {
            bool const named = !thumbnail->empty();
            // The file name has to be taken here, before the address is moved into the image.
            if (named)
                mediaToKeep[hvqFilename(*thumbnail)] = true;
            auto image = thumbnailImage(std::move(*thumbnail));
            article->addMultimedia(image);
            // A result row shows the article's thumbnail slots; a web
            // result's only picture is this one.
            if (named) {
                article->setPromotionalMediaSquareThumbnail(image);
                article->setPromotionalMediaWideThumbnail(image);
            }
        }
        return article;
    }

    std::shared_ptr<HVQArticle> add(core::Value const& result)
    {
        std::string type = core::lowercased(std::string_view(stringOf(result["document_type"])));
        if (type != "article" && type != "blogpost")
            return nullptr;
        core::Value const& main = result["headline"]["main"];
        // The headline comes either as a string or as an array, of which the first entry is used.
        std::optional<std::string> headline;
        if (main.isString())
            headline = stringOf(main);
        else if (main.isArray() && main.size() > 0 && main[0].isString())
            headline = stringOf(main[0]);
        // Tags are stripped before entities are unescaped, so an angle bracket that the unescaping
        // brings out is not taken for a tag. The summary below goes the other way round, so tags
        // that arrive escaped are stripped as well.
        std::string title = stringByUnescapingHTMLEntities(trimmedText(stripped(headline)));
        std::string url = stringOf(result["web_url"]);
        std::string summary;
        if (result["lead_paragraph"].isString())
            summary = stripped(stringByUnescapingHTMLEntities(stringOf(result["lead_paragraph"])));
        std::optional<std::string> thumbnail;
        core::Value const& multimedia = result["multimedia"];
        // The last entry with a subtype wins: after "a.jpg" and "b.jpg" the thumbnail is "b.jpg".
        // Entries without a subtype change nothing, while one whose address is no string clears
        // what was found before.
        for (std::size_t i = 0; multimedia.isArray() && i < multimedia.size(); ++i) {
            core::Value const& item = multimedia[i];
            if (!item.isDictionary() || !item.asDictionary()->find("subtype") || item["subtype"].isNull())
                continue;
            if (!item["url"].isString()) {
                thumbnail.reset();
                continue;
            }
            std::string path = stringOf(item["url"]);
            // An empty path stays empty; joined to the base it would look like a real address to
            // make.
            thumbnail = path.empty() ? path : webSiteBaseURL + "/" + path;
        }
        std::optional<core::Date> date;
        if (result["publication_date"].isString())
            date = pubDateFormatter.dateFromString(stringOf(result["publication_date"]));
        std::string kicker = stringByUnescapingHTMLEntities(stringOf(result["headline"]["kicker"]));
        std::string byline;
        if (result["byline"].isString())
            byline = stringByUnescapingHTMLEntities(stringOf(result["byline"]));
        else if (result["byline"].isArray() && result["byline"].size() > 0)
            byline = stringOf(result["byline"][0]);
        // This layout is read for one date only, which serves as both publication and update date.
        return make(std::move(title), std::move(summary), std::move(url), date, date, std::move(byline),
            std::move(kicker), std::move(thumbnail));
    }

    // Some fields come either as one value or as a list. The last entry of a list counts, an empty
    // list gives a null value, and anything else is returned as it is.
    static core::Value lastOrSelf(core::Value const& value)
    {
        if (value.isArray())
            return value.size() > 0 ? value[value.size() - 1] : core::Value();
        return value;
    }

    std::shared_ptr<HVQArticle> cse(core::Value const& result)
    {
        core::Value title = lastOrSelf(result["og:title"]);
        std::string headline
            = trimmedText(stripped(title.isString() ? std::optional<std::string>(stringOf(title)) : std::nullopt));
        std::string url = stringOf(result["url"]);
        // Removes a bare "?" from the end, but only if it is the first one in the address. The
        // empty check is needed: for an empty string both find and size() - 1 give the largest
        // value, and pop_back would run on nothing.
        if (!url.empty() && url.find('?') == url.size() - 1)
            url.pop_back();
        std::optional<std::string> thumbnail;
        if (result["thumbnail_150"].isString()) {
            std::string candidate = stringOf(result["thumbnail_150"]);
            if (candidate.find("t_wb_75.gif") == std::string::npos
                && candidate.find("t_logo_2048_black.png") == std::string::npos)
                thumbnail = std::move(candidate);
        }
        std::optional<core::Date> pubDate, lastUpdated;
        if (result["pdate"].isString())
            pubDate = pubDateFormatter.dateFromString(stringOf(result["pdate"]));
        if (result["udate"].isString())
            lastUpdated = lastUpdatedDateFormatter.dateFromString(stringOf(result["udate"]));
        // This covers both a missing update date and one that does not fit the format.
        if (!lastUpdated)
            lastUpdated = pubDate;
        std::string byline;
        if (result["byl"].isArray())
            byline = result["byl"].size() > 0 ? stringOf(result["byl"][0]) : std::string();
        else
            byline = stringOf(result["byl"]);
        std::string type = core::lowercased(std::string_view(stringOf(lastOrSelf(result["pt"]))));
        // An entry without a headline is dropped here, whereas add keeps it. The accepted types
        // differ too: "blogs" in this layout, "blogpost" in the other.
        if (headline.empty() || (type != "article" && type != "blogs"))
            return nullptr;
        std::string summary = result["snippet"].isString() ? stripped(stringOf(result["snippet"])) : std::string();
        return make(std::move(headline), std::move(summary), std::move(url), pubDate, lastUpdated, std::move(byline),
            stringOf(result["col"]), std::move(thumbnail));
    }
};

}

// --- Making

std::shared_ptr<HVQSearchManager> HVQSearchManager::sharedSearchManager()
{
    // The lock is held while the manager is made, so two first callers cannot make two. The
    // constructor must therefore not ask for the shared manager itself.
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot) {
        auto client = HVQNetworkClient::sharedClient();
        slot = std::make_shared<HVQSearchManager>(client, std::make_shared<HVQArticleProvider>(client));
    }
    return slot;
}

void HVQSearchManager::resetForTesting()
{
    // Declared before the lock, so it is destroyed after the lock is released, and the old
    // manager's destructor does not run while sharedMutex is held.
    std::shared_ptr<HVQSearchManager> old;
    std::lock_guard lock(sharedMutex);
    old = std::move(sharedSlot());
}

HVQSearchManager::HVQSearchManager(
    std::shared_ptr<HVQNetworkClient> networkClient, std::shared_ptr<HVQArticleProvider> provider)
    : m_networkClient(std::move(networkClient))
    , m_articleProvider(std::move(provider))
    , m_localSearchQueue(core::OperationQueue::make("com.hovaquin.search.local"))
    , m_webSearchQueue(core::OperationQueue::make("com.hovaquin.search.web"))
{
    // With one operation at a time, a new search begins only after the cancelled one has left its
    // block, which is why the long loops keep checking for cancellation.
    m_localSearchQueue->setMaxConcurrentOperationCount(1);
    m_webSearchQueue->setMaxConcurrentOperationCount(1);
    // The cache is emptied under the lock, so no observer needs the manager alive.
    m_sectionObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQSectionUpdatedNotification, nullptr, [this](core::Notification const&) { emptyLocalSearchResultsCache(); });
}

HVQSearchManager::~HVQSearchManager()
{
    m_localSearchQueue->cancelAllOperations();
    m_webSearchQueue->cancelAllOperations();
}

std::int64_t HVQSearchManager::searchProvider() { return HVQDefaults::searchProvider(); }

// --- Starting and ending

void HVQSearchManager::searchForKeyword(std::string const& keyword, HVQSearchType type)
{
    CORE_MAIN_THREAD();
    cancelCurrentSearches();
    // This failure arrives before searchForKeyword returns, unlike the others, so the caller must
    // have its own state in order beforehand. "a" fails here, "ab" is searched.
    if (core::u16Length(keyword) < 2) {
        if (auto delegate = this->delegate())
            delegate->searchFailedWithError(searchError(HVQSearchErrorNoResults), type);
        return;
    }
    // The follow-up type starts nothing here; further pages are requested through
    // followUpSearchFromServer.
    if (type == HVQSearchTypeWeb) {
        std::weak_ptr<HVQSearchManager> weak = weak_from_this();
        core::DispatchQueue::main().async([weak, keyword] {
            if (auto self = weak.lock())
                self->startNewSearchFromServer(keyword);
        });
    } else if (type == HVQSearchTypeLocal) {
        searchLocally(keyword);
    }
}

void HVQSearchManager::cancelCurrentSearches()
{
    CORE_MAIN_THREAD();
    m_webSearchQueue->cancelAllOperations();
    m_localSearchQueue->cancelAllOperations();
    // An operation already past its last check delivers nothing either.
    ++m_localGeneration;
}

// Without a check to run, these results are delivered even if another search has started since.
void HVQSearchManager::resultsFound(std::vector<HVQArticleSearchResult> results, HVQSearchType type)
{
    deliver(std::move(results), type, {});
}

void HVQSearchManager::deliver(
    std::vector<HVQArticleSearchResult> results, HVQSearchType type, std::function<bool()> stillCurrent)
{
    // The delegate is the one set at this moment, and it is held weakly: if it goes away before
    // the block runs, nothing is reported.
    auto told = weakDelegate();
    core::DispatchQueue::main().async(
        [told, results = std::move(results), type, stillCurrent = std::move(stillCurrent)] {
            auto delegate = told.lock();
            // stillCurrent is asked on the main queue, just before delivery, because a newer
            // search may have started while the block was waiting.
            if (!delegate || (stillCurrent && !stillCurrent()))
                return;
            // An empty list is reported as an error, so a searchCompleted call from here has at
            // least one article.
            if (results.empty()) {
                delegate->searchFailedWithError(searchError(HVQSearchErrorNoResults), type);
                return;
            }
            // Ranks reach the shared articles here, on the main queue, and only
            // for the results the delegate is about to read.
            std::vector<std::shared_ptr<HVQArticle>> articles;
            articles.reserve(results.size());
            for (auto const& result : results) {
                result.article->setSearchRank(result.searchRank);
                articles.push_back(result.article);
            }
            delegate->searchCompleted(articles, type);
        });
}

// Can be called from any queue; the delegate hears of the error in a later turn of the main queue.
void HVQSearchManager::failOnMain(std::int64_t code, HVQSearchType type)
{
    auto told = weakDelegate();
    core::DispatchQueue::main().async([told, code, type] {
        if (auto delegate = told.lock())
            delegate->searchFailedWithError(searchError(code), type);
    });
}

// --- Local search

HVQSearchManager::Tokens HVQSearchManager::tokensForKeyword(std::string_view keyword)
{
    std::string text;
    text.reserve(keyword.size());
    // A straight apostrophe becomes a curly one, so a typed "don't" yields a token that finds the
    // word in text set with curly apostrophes.
    for (char c : keyword) {
        if (c == '\'')
            text += "\u2019";
        else
            text.push_back(c);
    }
    std::u16string wide = core::toU16(text);
    Tokens result;
    core::forEachWord(wide, [&](core::Range range) {
        // Dropped words are counted too: "the wifi" has a wordCount of 2 but the single token
        // "wi-fi". rankedResults tries the whole phrase from two words on, whatever became of the
        // tokens.
        ++result.wordCount;
        std::u16string_view word(wide.data() + range.location, range.length);
        std::string lower = core::fromU16(core::lowercased(word));
        if (word.size() < 2 || std::find(stopWords.begin(), stopWords.end(), lower) != stopWords.end())
            return;
        std::string_view replacement = replacementFor(lower);
        result.tokens.push_back(replacement.empty() ? lower : std::string(replacement));
    });
    return result;
}

// Returns the value of the first field that matches, or -1. The fields are tried from the highest
// value to the lowest, so that is also the best match: a word found in both byline and body gives
// 8.
int HVQSearchManager::relevanceFactorForString(
    std::string_view lowercasedNeedle, HVQArticle const& article, std::function<bool()> const& cancelled)
{
    if (fieldMatches(article.headline(), lowercasedNeedle))
        return 16;
    struct Field {
        std::string const& (HVQArticle::*text)() const;
        int value;
    };
    static constexpr Field laterFields[] {
        { &HVQArticle::subHeadline, 16 },
        { &HVQArticle::byline, 8 },
        { &HVQArticle::body, 4 },
        { &HVQArticle::kicker, 2 },
    };
    for (auto const& field : laterFields) {
        // Cancellation gives the same -1 as no match, so a caller has to check for it separately
        // before it uses the result.
        if (cancelled && cancelled())
            return -1;
        if (fieldMatches((article.*field.text)(), lowercasedNeedle))
            return field.value;
    }
    return -1;
}

// An empty optional means that the search was cancelled, an empty list that nothing matched. An
// article is listed only if it has body text and every token matches in some field.
std::optional<std::vector<HVQArticleSearchResult>> HVQSearchManager::rankedResults(std::string_view keyword,
    std::vector<std::shared_ptr<HVQSection>> const& sections, std::function<bool()> const& cancelled)
{
    auto isCancelled = [&] { return cancelled && cancelled(); };
    Tokens const tokens = tokensForKeyword(keyword);
    std::string const phrase = core::lowercased(keyword);
    auto const tokenCount = static_cast<int>(tokens.tokens.size());
    std::unordered_map<std::string, HVQArticleSearchResult> results;
    // Holds each address already looked at, listed or not, so an article stored in several
    // sections is scored once.
    std::unordered_map<std::string, bool> seen;
    for (auto const& section : sections) {
        if (isCancelled())
            return std::nullopt;
        if (!section)
            continue;
        for (auto const& article : section->searchArticles()) {
            if (isCancelled())
                return std::nullopt;
            if (!article || article->url().empty())
                continue;
            std::string const& url = article->url();
            if (seen.contains(url)) {
                // A later copy of a listed article takes its place and its rank.
                if (auto found = results.find(url); found != results.end())
                    found->second.article = article;
                continue;
            }
            if (!article->body().empty() && tokenCount > 0) {
                // Lower ranks are better. Take "climate report" with both words opening the
                // headline: -1 + 16 + 16 is 31, the phrase adds 16 * 2 * 4 = 128, and the rank is
                // 100 - 159 = -59. A single word found only in the body scores -1 + 4 = 3 and
                // ranks at 97.
                int score = -1;
                int matched = 0;
                for (auto const& token : tokens.tokens) {
                    if (isCancelled())
                        return std::nullopt;
                    int r = relevanceFactorForString(token, *article, cancelled);
                    if (r != -1)
                        ++matched;
                    // A miss adds its -1 as well, which has no effect, because an article with a
                    // miss fails the count below.
                    score += r;
                }
                if (matched >= 1 && matched == tokenCount) {
                    if (tokens.wordCount >= 2) {
                        int p = relevanceFactorForString(phrase, *article, cancelled);
                        if (p != -1)
                            score += p * tokenCount * 4;
                    }
                    // The phrase lookup may have been cut short by cancellation, which would leave
                    // the score without its bonus.
                    if (isCancelled())
                        return std::nullopt;
                    results[url] = HVQArticleSearchResult { 100.0 - score, article };
                }
            }
            seen[url] = true;
        }
    }
    std::vector<HVQArticleSearchResult> ordered;
    ordered.reserve(results.size());
    for (auto& [url, result] : results)
        ordered.push_back(std::move(result));
    std::sort(ordered.begin(), ordered.end(), searchOrder);
    // Cut only after sorting, so that the best results are the ones kept; the map hands them over
    // in no particular order.
    if (ordered.size() > maximumLocalResults)
        ordered.resize(maximumLocalResults);
    return ordered;
}

void HVQSearchManager::searchLocally(std::string const& keyword)
{
    CORE_MAIN_THREAD();
    m_localSearchQueue->cancelAllOperations();
    // Raising the generation makes older searches stale at once, including those whose block is
    // already running.
    std::uint64_t const generation = ++m_localGeneration;
    std::weak_ptr<HVQSearchManager> weak = weak_from_this();
    auto operation = std::make_shared<core::BlockOperation>();
    // The operation owns its block, so a strong capture would form a cycle that is never released.
    std::weak_ptr<core::Operation> weakOperation = operation;
    operation->addExecutionBlock([weak, weakOperation, keyword, generation] {
        auto self = weak.lock();
        auto cancelled = [&] {
            auto op = weakOperation.lock();
            return !op || op->isCancelled() || self->m_localGeneration.load() != generation;
        };
        // The manager must be tested first, because cancelled reads the generation through self.
        if (!self || cancelled())
            return;
        // This check runs later on the main queue, when the operation may be gone, so it relies on
        // the manager and the generation alone.
        auto current = [weak, generation] {
            auto manager = weak.lock();
            return manager && manager->m_localGeneration.load() == generation;
        };
        // An empty list also stands for no entry, so a keyword that found nothing is searched
        // afresh each time. Entries go by the exact text: "News" and "news" are kept apart.
        if (auto cached = self->cachedResultsForString(keyword); !cached.empty()) {
            self->deliver(std::move(cached), HVQSearchTypeLocal, current);
            return;
        }
        auto sections = HVQDataManager::sharedDataManager()->sections().value_or(HVQDataManager::Sections {});
        auto results = rankedResults(keyword, sections, cancelled);
        if (!results)
            return;
        // Stored before the last check: the list is complete even if a newer search has begun, and
        // it can serve when the same text is typed again.
        self->cacheResults(*results, keyword);
        if (cancelled())
            return;
        // Delivered only while no newer search has started, checked again on the main queue.
        self->deliver(std::move(*results), HVQSearchTypeLocal, current);
    });
    m_localSearchQueue->addOperation(operation);
}

void HVQSearchManager::cacheResults(std::vector<HVQArticleSearchResult> results, std::string const& searchString)
{
    std::lock_guard lock(m_cacheMutex);
    // A reader types a few dozen strings a session; far more means a script,
    // and starting over bounds the memory.
    if (m_localSearchResultCache.size() >= 500)
        m_localSearchResultCache.clear();
    m_localSearchResultCache[searchString] = std::move(results);
}

std::vector<HVQArticleSearchResult> HVQSearchManager::cachedResultsForString(std::string const& searchString) const
{
    std::lock_guard lock(m_cacheMutex);
    auto found = m_localSearchResultCache.find(searchString);
    // A copy is returned, so the caller holds nothing that a later clear could remove.
    return found == m_localSearchResultCache.end() ? std::vector<HVQArticleSearchResult> {} : found->second;
}

void HVQSearchManager::emptyLocalSearchResultsCache()
{
    // Runs when sections are updated, since cached lists refer to articles as they were found
    // before the change.
    std::lock_guard lock(m_cacheMutex);
    m_localSearchResultCache.clear();
}

// --- Web search

std::string HVQSearchManager::searchBaseURLString() const
{
    // webSearchURLString and articlesFromData choose by provider as well, so address, parameters
    // and reply layout have to be changed together.
    if (searchProvider() == 1)
        return HVQRouter::siteSearchBaseURLString() + std::string(addPath);
    return HVQRouter::webSiteBaseURLString() + std::string(csePath);
}

std::string HVQSearchManager::webSearchURLString(
    std::string const& baseURLString, std::int64_t provider, std::string_view query, std::int64_t page)
{
    // The query is one value: escaped as a URI component, so that an "&" or
    // "=" the reader types cannot add or change parameters.
    std::string escaped = core::escapeURIComponent(query);
    // A search for "rock & roll" is sent as rock%20%26%20roll, a single value. Pages are counted
    // from 0.
    if (provider == 1)
        return baseURLString
            + fmt::format("?q={}&page={}&begin_date={}&type=article,blogpost&fq=has_kapi:true", escaped, page,
                webSearchBeginDate);
    return baseURLString
        + fmt::format("?query={}&pt=article:blogs&date_range_lower={}&page={}", escaped, webSearchBeginDate, page);
}

void HVQSearchManager::startNewSearchFromServer(std::string const& query)
{
    CORE_MAIN_THREAD();
    {
        // These fields change together under the lock, so a parse on the web queue sees either the
        // old search or the new one. The raised generation turns away replies still on their way.
        std::lock_guard lock(m_webMutex);
        ++m_webGeneration;
        m_mediaToKeep.clear();
        m_currentWebSearchPage = 0;
        m_currentWebSearchArticleRank = firstWebSearchRank;
        m_currentSearchQuery = query;
    }
    // Called after the lock is released, because startServerSearch takes it again.
    startServerSearch();
}

void HVQSearchManager::followUpSearchFromServer()
{
    CORE_MAIN_THREAD();
    bool tooShort = false;
    {
        std::lock_guard lock(m_webMutex);
        tooShort = core::u16Length(m_currentSearchQuery) < 2;
        if (!tooShort) {
            // A request under way makes this call do nothing, so repeated calls cannot skip a
            // page. Check and increment share one lock, and the generation stays the same because
            // the page belongs to the same search.
            if (m_serverSearchInProgress)
                return;
            ++m_currentWebSearchPage;
        }
    }
    if (!tooShort) {
        startServerSearch();
        return;
    }
    if (auto delegate = this->delegate())
        delegate->searchFailedWithError(searchError(HVQSearchErrorNoResults), HVQSearchTypeWebFollowUp);
}

void HVQSearchManager::startServerSearch()
{
    std::string query;
    std::int64_t page = 0;
    std::uint64_t generation = 0;
    {
        // The request works from copies taken together, so query, page and generation belong to
        // one search even if another begins later.
        std::lock_guard lock(m_webMutex);
        m_serverSearchInProgress = true;
        query = m_currentSearchQuery;
        page = m_currentWebSearchPage;
        generation = m_webGeneration;
    }
    std::int64_t const provider = searchProvider();
    auto url = core::URL::parse(webSearchURLString(searchBaseURLString(), provider, query, page));
    if (!url) {
        {
            // No reply will come to clear the flag, and while it is set followUpSearchFromServer
            // does nothing.
            std::lock_guard lock(m_webMutex);
            m_serverSearchInProgress = false;
        }
        failOnMain(HVQSearchErrorRequestFailed, HVQSearchTypeWeb);
        return;
    }
    auto item = std::make_shared<HVQNetworkRequestItem>(HVQURLRequestWithURL(*url));
    std::weak_ptr<HVQSearchManager> weak = weak_from_this();
    m_networkClient->enqueueRequest(item, [weak, generation, page](auto const& response) {
        auto self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard lock(self->m_webMutex);
            // The answer of an older search neither ends the newer one's
            // request nor shows its results.
            if (generation != self->m_webGeneration)
                return;
            // The flag ends with the reply, not with the parse, so the next page can be requested
            // while this one is still being read.
            self->m_serverSearchInProgress = false;
        }
        // The body may arrive as bytes or as text. Any other kind leaves it empty, which yields no
        // articles.
        std::string body;
        if (response && !response->error()) {
            auto const& object = response->responseObject();
            if (auto const* data = object.asData())
                body.assign(data->begin(), data->end());
            else if (auto const* text = object.asString())
                body.assign(text->begin(), text->end());
        }
        if (!response || response->error() || !response->hasResponseObject()) {
            self->failOnMain(HVQSearchErrorRequestFailed, HVQSearchTypeWeb);
            return;
        }
        self->m_webSearchQueue->cancelAllOperations();
        auto operation = std::make_shared<core::BlockOperation>();
        std::weak_ptr<core::Operation> weakOperation = operation;
        operation->addExecutionBlock([weak, weakOperation, body = std::move(body), generation, page] {
            auto manager = weak.lock();
            auto op = weakOperation.lock();
            if (!manager || !op || op->isCancelled())
                return;
            // Read with the provider in use now, in its own date format.
            std::int64_t provider = searchProvider();
            std::vector<std::shared_ptr<HVQArticle>> articles;
            {
                // Held throughout the parse, because the rank and the media map belong to the
                // current search, and a new one must not reset them halfway through.
                std::lock_guard lock(manager->m_webMutex);
                if (generation != manager->m_webGeneration)
                    return;
                // Ranks run on from page to page: if the first page starts at r and yields ten
                // articles, they take r to r + 9 and the next page starts at r + 10.
                double rank = manager->m_currentWebSearchArticleRank;
                // Only provider 1 gets a base address, as its reader puts one in front of picture
                // paths; the other reader uses thumbnail addresses as they come.
                articles = articlesFromData(body, provider, rank, manager->m_mediaToKeep,
                    provider == 1 ? HVQRouter::webSiteBaseURLString() : std::string());
                manager->m_currentWebSearchArticleRank = rank;
            }
            if (op->isCancelled())
                return;
            std::vector<HVQArticleSearchResult> results;
            // Values in braces are evaluated from left to right, so the rank is read before the
            // article is moved away. A plain function call would not promise that order.
            for (auto& article : articles)
                results.push_back({ article->searchRank().value_or(0), std::move(article) });
            manager->deliver(
                std::move(results), page == 0 ? HVQSearchTypeWeb : HVQSearchTypeWebFollowUp, [weak, generation] {
                    auto current = weak.lock();
                    if (!current)
                        return false;
                    // Checked again on the main queue, since a new search may have started after
                    // the parse released the lock.
                    std::lock_guard lock(current->m_webMutex);
                    return generation == current->m_webGeneration;
                });
        });
        self->m_webSearchQueue->addOperation(operation);
    });
}

// A reply that cannot be parsed, or lacks the expected list, gives an empty result and is reported
// like a search that found nothing.
std::vector<std::shared_ptr<HVQArticle>> HVQSearchManager::articlesFromData(std::string_view data,
    std::int64_t provider, double& nextRank, std::map<std::string, bool>& mediaToKeep,
    std::string const& webSiteBaseURL)
{
    std::vector<std::shared_ptr<HVQArticle>> articles;
    auto parsed = core::Json::parse(data);
    if (!parsed || !parsed->isDictionary())
        return articles;
    core::Value const& list = provider == 0 ? (*parsed)["results"]["results"] : (*parsed)["response"]["docs"];
    if (!list.isArray())
        return articles;
    // The values are matched to the members by position, so this line has to follow the order of
    // declaration in Readers.
    Readers readers { {}, {}, nextRank, mediaToKeep, webSiteBaseURL };
    setFormat(readers.pubDateFormatter, provider == 1 ? "yyyy-MM-dd'T'HH:mm:ss'Z'" : "yyyyMMdd");
    setFormat(readers.lastUpdatedDateFormatter, "yyyyMMddHHmmss");
    for (std::size_t i = 0; i < list.size(); ++i) {
        core::Value const& result = list[i];
        // An entry of the wrong kind is skipped on its own; the rest of the page is still read.
        if (!result.isDictionary())
            continue;
        auto article = provider == 0 ? readers.cse(result) : readers.add(result);
        if (article)
            articles.push_back(std::move(article));
    }
    return articles;
}

bool HVQSearchManager::serverSearchInProgress() const
{
    std::lock_guard lock(m_webMutex);
    return m_serverSearchInProgress;
}

std::int64_t HVQSearchManager::currentWebSearchPage() const
{
    std::lock_guard lock(m_webMutex);
    return m_currentWebSearchPage;
}

std::string HVQSearchManager::currentSearchQuery() const
{
    std::lock_guard lock(m_webMutex);
    return m_currentSearchQuery;
}

// Returns a copy, because a parse on the web queue may add names to the map at the same time.
std::map<std::string, bool> HVQSearchManager::mediaToKeep() const
{
    std::lock_guard lock(m_webMutex);
    return m_mediaToKeep;
}

// --- Found-article download

namespace {

// The name is kept as a view until the block runs, so callers must pass text that lasts that long,
// such as a constant.
void post(std::string_view name, std::shared_ptr<HVQArticle const> article)
{
    core::DispatchQueue::main().async([name, article = std::move(article)] {
        core::Notification notification;
        notification.name = std::string(name);
        // A raw pointer, which stays valid while observers are called because the block itself
        // holds the article.
        notification.object = article.get();
        notification.setPayload(article);
        core::NotificationCenter::defaultCenter().post(notification);
    });
}

}

void HVQSearchManager::postArticleFetchErrorWithArticle(std::shared_ptr<HVQArticle> const& article)
{
    post(HVQArticleNotFoundNotification, article);
}

// Ends in one of two notifications: a download carries the article that was obtained, a failure
// the one that was asked for. A null article is ignored without either.
void HVQSearchManager::downloadContentForArticle(std::shared_ptr<HVQArticle> const& article)
{
    CORE_MAIN_THREAD();
    if (!article)
        return;
    auto url = core::URL::parse(article->url());
    if (!url) {
        postArticleFetchErrorWithArticle(article);
        return;
    }
    if (!m_articleProvider)
        m_articleProvider = std::make_shared<HVQArticleProvider>(m_networkClient);
    // The callbacks capture the provider and not the manager, so the provider lives until the
    // fallback is asked and the outcome is posted even if the manager has gone.
    auto provider = m_articleProvider;
    provider->articleWithURL(
        url, nullptr, false, [article, provider, url](auto const& asset, core::Error const* error) {
            // The cast gives null for an asset that is no article, which leads to the stored copy
            // just as an error does.
            auto fetched = std::dynamic_pointer_cast<HVQArticle>(asset);
            if (!error && fetched) {
                post(HVQArticleDownloadedNotification, fetched);
                return;
            }
            // The service's copy comes first; without it, the one a section kept
            // on the device is the article all the same, rather than none.
            provider->findLocalArticleForURL(
                url, nullptr, [article](std::shared_ptr<HVQArticle> const& stored, core::Error const*) {
                    // A stored copy counts only if its content is ready; otherwise the article is
                    // reported as not found.
                    if (stored && stored->contentIsReady())
                        post(HVQArticleDownloadedNotification, stored);
                    else
                        postArticleFetchErrorWithArticle(article);
                });
        });
}
