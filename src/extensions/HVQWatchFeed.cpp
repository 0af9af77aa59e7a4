/*
 * Fetches the Watch feed, turns its JSON into article objects and fills in their pictures. The
 * downloader yields a raw dictionary, the parser builds articles from it without touching the
 * network, and the image downloader then sets the image on the elements of those articles. The
 * parser is lenient: entries of the wrong type are skipped or leave a field empty instead of
 * failing the feed. The demo setting affects both the address used and the identifiers parsed, and
 * the stored watch size decides which picture crop is fetched.
 */
#include "extensions/HVQWatchFeed.h"

#include "extensions/HVQAppExtensionDefaults.h"
#include "network/HVQCookieFactory.h"
#include "network/HVQImageResponseDeserializer.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"

#include "platform/core/OperationQueue.h"
#include "platform/core/Strings.h"
#include "platform/net/HTTPCookie.h"
#include "platform/net/URLRequest.h"

#include <mutex>

namespace {

// A value of another type gives none; numbers are not converted to text.
std::optional<std::string> stringFor(core::Value const& dictionary, std::string_view key)
{
    if (auto const* text = dictionary[key].asString())
        return std::string(*text);
    return std::nullopt;
}

// Code 1 marks failures of the feed itself; code 2 in the same domain is used below for a picture
// that did not arrive.
core::Error feedError(std::string description)
{
    return core::Error(std::string(HVQWatchFeedErrorDomain), 1, std::move(description));
}

}

// --- Downloader

HVQWatchFeedDownloader::HVQWatchFeedDownloader(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
{
}

// A demo address that does not parse gives none, with no fallback to the regular feed, and the
// download then fails with the address error.
std::optional<core::URL> HVQWatchFeedDownloader::watchFeedURL()
{
    if (HVQAppExtensionDefaults::shouldUseDemoFeedURL())
        return core::URL::parse(HVQAppExtensionDefaults::watchDemoFeedURLString());
    return HVQAppExtensionDefaults::feedURL();
}

std::optional<net::URLRequest> HVQWatchFeedDownloader::URLRequestForWatchFeedURL(std::optional<core::URL> const& url)
{
    if (!url)
        return std::nullopt;
    net::URLRequest request(*url);
    // The cookie is optional: when the factory gives none, the request goes out without it.
    if (auto cookie = HVQCookieFactory::akamaiCookieWithAccessPath(std::string(HVQWatchFeedAccessPath), false)) {
        auto headers = net::HTTPCookie::requestHeaderFieldsWithCookies({ *cookie });
        for (auto const& [name, value] : headers.fields())
            request.setValue(value, name);
    }
    return request;
}

void HVQWatchFeedDownloader::downloadWatchFeedWithCompletion(
    std::function<void(std::optional<core::Value>, core::Error const*)> completion)
{
    auto request = URLRequestForWatchFeedURL(watchFeedURL());
    // Reported before the function returns, unlike the other outcomes, which come through the
    // client's response handler.
    if (!request || !m_networkClient) {
        if (completion) {
            auto error = feedError("The Watch feed has no valid address.");
            completion(std::nullopt, &error);
        }
        return;
    }
    auto deserializer = HVQJSONResponseDeserializer::deserializer();
    deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    // The type is added to those already accepted, so a JSON feed served as plain text gets
    // through as well.
    auto types = deserializer->acceptableContentTypes().value_or(std::set<std::string> {});
    types.insert("text/plain");
    deserializer->setAcceptableContentTypes(types);
    auto item = std::make_shared<HVQNetworkRequestItem>(*request);
    item->setResponseDeserializer(deserializer);
    m_networkClient->enqueueRequest(item, [completion](std::shared_ptr<HVQNetworkResponse const> const& response) {
        if (!completion)
            return;
        if (auto const* error = response ? response->error() : nullptr) {
            completion(std::nullopt, error);
            return;
        }
        // A null response reaches this branch too, since the test above finds no error in it.
        if (!response || !response->responseObject().isDictionary()) {
            auto error = feedError("The Watch feed's answer is no JSON object.");
            completion(std::nullopt, &error);
            return;
        }
        completion(response->responseObject(), nullptr);
    });
}

// --- Parser

std::optional<gfx::Color> HVQWatchFeedParser::colorFromDictionary(core::Value const& dictionary)
{
    // No dictionary means no color, but an empty dictionary means opaque black, as each missing or
    // non-numeric component counts as 0. Components are divided by 255 and not clamped: red 51
    // alone gives (0.2, 0, 0, 1).
    if (!dictionary.isDictionary())
        return std::nullopt;
    auto component = [&](std::string_view key) {
        auto const& value = dictionary[key];
        return value.isNumber() ? value.doubleValue() / 255.0 : 0.0;
    };
    return gfx::Color::rgba(component("red"), component("green"), component("blue"), 1.0);
}

std::shared_ptr<HVQWatchArticleElement> HVQWatchFeedParser::watchArticleElementForElementDictionary(
    core::Value const& dictionary)
{
    if (!dictionary.isDictionary())
        return nullptr;
    auto element = std::make_shared<HVQWatchArticleElement>();
    element->type = stringFor(dictionary, "type");
    element->text = stringFor(dictionary, "text");
    // The larger crop is taken first and replaced by the smaller one only when the stored size is
    // 0 and that address parses. With size 0 and just a 42MM crop the large one stays; with
    // another size and just a 38MM crop there is no URL. The element is kept either way.
    if (element->type == "image") {
        auto const& crops = dictionary["imageCrops"];
        auto large = stringFor(crops, "42MM");
        if (large && core::URL::parse(*large))
            element->imageURL = large;
        auto small = stringFor(crops, "38MM");
        if (HVQAppExtensionDefaults::watchSize() == 0 && small && core::URL::parse(*small))
            element->imageURL = small;
        element->imageCredit = stringFor(dictionary, "imageCredit");
    }
    return element;
}

// Flattens bullet groups into the surrounding list in feed order: a text, a group of two items and
// an image give four elements. Groups inside groups are flattened by the same recursion. Entries
// that are not dictionaries are dropped, so the result holds no null pointers, which the image
// downloader relies on when it dereferences them.
std::vector<std::shared_ptr<HVQWatchArticleElement>> HVQWatchFeedParser::articleElementsForElementDictionaries(
    core::Value const& dictionaries)
{
    std::vector<std::shared_ptr<HVQWatchArticleElement>> elements;
    auto const* list = dictionaries.asArray();
    if (!list)
        return elements;
    for (auto const& entry : *list) {
        if (!entry.isDictionary())
            continue;
        if (entry["type"].stringView() == "bullets") {
            auto items = articleElementsForElementDictionaries(entry["items"]);
            elements.insert(elements.end(), items.begin(), items.end());
        } else if (auto element = watchArticleElementForElementDictionary(entry)) {
            elements.push_back(std::move(element));
        }
    }
    return elements;
}

std::shared_ptr<HVQWatchArticle> HVQWatchFeedParser::watchArticleForArticleDictionary(core::Value const& dictionary)
{
    if (!dictionary.isDictionary())
        return nullptr;
    auto article = std::make_shared<HVQWatchArticle>();
    auto const& identifier = dictionary["id"];
    // Demo identifiers are multiplied by 4, so 7 becomes 28, and a missing one becomes 0. In the
    // regular feed a missing identifier stays absent.
    if (HVQAppExtensionDefaults::shouldUseDemoFeedURL())
        article->identifier = (identifier.isNumber() ? identifier.integerValue() : 0) * 4;
    else if (identifier.isNumber())
        article->identifier = identifier.integerValue();
    if (auto url = stringFor(dictionary, "url"); url && core::URL::parse(*url))
        article->articleURL = url;
    article->kicker = stringFor(dictionary, "kicker");
    article->backgroundColor = colorFromDictionary(dictionary["displayProperties"]["backgroundColor"]);
    // Lowercasing makes "News" and "news" the same tone name.
    if (auto tone = stringFor(dictionary, "tone"))
        article->toneName = core::lowercased(*tone);
    article->articleElements = articleElementsForElementDictionaries(dictionary["elements"]);
    return article;
}

// Calls back before returning, and with no error even when the article list is missing; callers
// must treat an empty result as the sign of an unusable feed.
void HVQWatchFeedParser::parseWatchArticlesFromFeedDictionary(
    core::Value const& dictionary, std::function<void(HVQWatchArticles const&, core::Error const*)> const& completion)
{
    HVQWatchArticles articles;
    if (auto const* list = dictionary["articles"].asArray())
        for (auto const& entry : *list)
            if (entry.isDictionary())
                if (auto article = watchArticleForArticleDictionary(entry))
                    articles.push_back(std::move(article));
    if (completion)
        completion(articles, nullptr);
}

// --- Images

HVQWatchArticleImageDownloader::HVQWatchArticleImageDownloader(std::shared_ptr<HVQNetworkClient> networkClient)
    : m_networkClient(std::move(networkClient))
    , m_completionQueue(core::OperationQueue::make("com.hovaquin.watchImages"))
{
    // Running one callback at a time lets the batch below count down and record its first error
    // without a lock.
    m_completionQueue->setMaxConcurrentOperationCount(1);
}

void HVQWatchArticleImageDownloader::downloadImageForWatchArticleElement(HVQWatchArticleElement const& element,
    std::function<void(std::shared_ptr<gfx::Image const>, core::Error const*)> completion)
{
    if (!completion)
        return;
    auto url = element.imageURL ? core::URL::parse(*element.imageURL) : std::nullopt;
    if (!url || !m_networkClient) {
        // No usable address gives neither picture nor error, so text elements pass through without
        // spoiling the batch. Queuing the call keeps it on the same serial queue as real
        // downloads.
        m_completionQueue->addOperation([completion] { completion(nullptr, nullptr); });
        return;
    }
    net::URLRequest request(*url);
    // Each update asks for the picture afresh instead of taking a locally cached response.
    request.setCachePolicy(net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.setTimeoutInterval(10);
    auto item = std::make_shared<HVQNetworkRequestItem>(request);
    item->setResponseDeserializer(HVQImageResponseDeserializer::deserializer());
    m_networkClient->enqueueRequest(
        item, m_completionQueue, [completion](std::shared_ptr<HVQNetworkResponse const> const& response) {
            if (auto const* error = response ? response->error() : nullptr) {
                completion(nullptr, error);
                return;
            }
            if (!response || !response->responseImage()) {
                core::Error error(std::string(HVQWatchFeedErrorDomain), 2, "The picture did not come.");
                completion(nullptr, &error);
                return;
            }
            completion(response->responseImage(), nullptr);
        });
}

void HVQWatchArticleImageDownloader::downloadImagesForWatchArticles(
    HVQWatchArticles articles, std::function<void(HVQWatchArticles const&, core::Error const*)> completion)
{
    // Counted on the one-at-a-time completion queue only.
    struct Progress {
        // The vector shares its elements with the callbacks, so a picture set on an element shows
        // up here without copying back.
        HVQWatchArticles articles;
        // Elements still without an outcome, text ones included.
        std::size_t pending = 0;
        // The first error to arrive, which need not belong to the first element in the list.
        std::optional<core::Error> firstError;
        std::function<void(HVQWatchArticles const&, core::Error const*)> completion;
    };
    auto progress = std::make_shared<Progress>();
    progress->articles = std::move(articles);
    progress->completion = std::move(completion);
    // The full count is taken before any download starts; counting while starting them could let
    // an early callback reach zero too soon. Stories with three and two elements give 5, and the
    // fifth callback finishes the batch.
    for (auto const& article : progress->articles)
        progress->pending += article->articleElements.size();
    auto finish = [progress] {
        if (progress->completion)
            progress->completion(progress->articles, progress->firstError ? &*progress->firstError : nullptr);
    };
    if (progress->pending == 0) {
        // Queued rather than called directly, so the completion runs on the completion queue in
        // this case too.
        m_completionQueue->addOperation(finish);
        return;
    }
    for (auto const& article : progress->articles) {
        for (auto const& element : article->articleElements) {
            downloadImageForWatchArticleElement(*element,
                [progress, element, finish](std::shared_ptr<gfx::Image const> image, core::Error const* error) {
                    // A failed download sets a null image and the rest carry on, so the batch can
                    // end with some pictures and an error together.
                    element->image = std::move(image);
                    if (error && !progress->firstError)
                        progress->firstError = *error;
                    if (--progress->pending == 0)
                        finish();
                });
        }
    }
}
