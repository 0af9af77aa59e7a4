/*
 * Builds high-priority requests for batches of articles. URLs or ids are first turned into
 * strings, which pathFromPathArray escapes and joins, and both routes end in requestItemWithPath.
 * That method checks the finished path again, because it is also called directly with a path taken
 * from an answer's next batch. It then has the shared request serializer make the request and
 * attaches a JSON deserializer. An empty list, a refused path or a missing base URL gives null.
 */
#include "parsing/HVQKestovaArticleAPINetworkRequestItemSerializer.h"

#include "config/HVQFeatureFlagManager.h"
#include "config/HVQNewsRouter.h"
#include "network/HVQJSONResponseDeserializer.h"
#include "network/HVQServiceProtocol.h"

#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"

#include <algorithm>

namespace {

// What an escaped batch path holds: unreserved characters, escapes and the
// item separator.
bool isBatchPathCharacter(char c)
{
    // "%" passes on its own here; the two digits after it are not looked at. A "/", "?" or "#" is
    // absent from the set, so it can only appear escaped.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '%' || c == ',';
}

}

HVQKestovaArticleAPINetworkRequestItemSerializer::HVQKestovaArticleAPINetworkRequestItemSerializer(
    std::shared_ptr<HVQKestovaURLRequestSerializer> kestovaRequestSerializer)
{
    setKestovaRequestSerializer(std::move(kestovaRequestSerializer));
}

void HVQKestovaArticleAPINetworkRequestItemSerializer::setKestovaRequestSerializer(
    std::shared_ptr<HVQKestovaURLRequestSerializer> serializer)
{
    // Null is replaced by a new serializer, so requestItemWithPath can use the member without a
    // check.
    m_kestovaRequestSerializer
        = serializer ? std::move(serializer) : std::make_shared<HVQKestovaURLRequestSerializer>();
}

std::shared_ptr<HVQNetworkRequestItem> HVQKestovaArticleAPINetworkRequestItemSerializer::requestItemWithURLs(
    std::vector<core::URL> const& URLs) const
{
    std::vector<std::string> items;
    items.reserve(URLs.size());
    for (auto const& URL : URLs)
        items.push_back(requestStringFromURL(URL));
    return requestItemWithPathArray(items);
}

std::shared_ptr<HVQNetworkRequestItem> HVQKestovaArticleAPINetworkRequestItemSerializer::requestItemWithIDs(
    std::vector<std::int64_t> const& IDs) const
{
    std::vector<std::string> items;
    items.reserve(IDs.size());
    for (auto ID : IDs)
        items.push_back(std::to_string(ID));
    return requestItemWithPathArray(items);
}

std::shared_ptr<HVQNetworkRequestItem> HVQKestovaArticleAPINetworkRequestItemSerializer::requestItemWithPathArray(
    std::vector<std::string> const& items) const
{
    if (items.empty())
        return nullptr;
    return requestItemWithPath(pathFromPathArray(items));
}

std::shared_ptr<HVQNetworkRequestItem> HVQKestovaArticleAPINetworkRequestItemSerializer::requestItemWithPath(
    std::string_view path) const
{
    if (path.empty())
        return nullptr;
    // The dot segments need their own test because "." is an allowed character. Paths from
    // pathFromPathArray never equal one, since each item is followed by a comma: ".." becomes
    // "..,".
    if (!std::all_of(path.begin(), path.end(), isBatchPathCharacter) || path == "." || path == "..") {
        core::log::warning("article API: the batch path \"{}\" is not one escaped path segment", path);
        return nullptr;
    }
    auto base = HVQNewsRouter::articleAPIBaseURLString();
    if (!base)
        return nullptr;
    auto URL = core::URL::parse(*base + "/" + std::string(path));
    if (!URL) {
        core::log::error("article API: \"{}/{}\" is no URL", *base, path);
        return nullptr;
    }
    auto request = m_kestovaRequestSerializer->requestForURL(*URL);
    if (HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagKestovaSprinkling))
        request.setValue("embed", HVQServiceProtocol::sprinkleHeader);
    auto item = HVQNetworkRequestItem::requestItemWithURLRequest(request, HVQNetworkRequestItem::highPriority);
    auto deserializer = HVQJSONResponseDeserializer::deserializer();
    // The root must be a dictionary, the only kind of value HVQKestovaArticleAPIResponseParser
    // reads an answer from.
    deserializer->setExpectedRootObjectClass(core::Value::Type::Dictionary);
    item->setResponseDeserializer(std::move(deserializer));
    return item;
}

std::string HVQKestovaArticleAPINetworkRequestItemSerializer::requestStringFromURL(core::URL const& URL)
{
    std::string result = URL.absoluteString();
    if (result.ends_with(".app.html")) {
        // For a last component "some-story.app.html" the cut at the first dot gives "some-story".
        // A bare ".app.html" gives an empty name, and the absolute string is kept instead.
        std::string const last = URL.lastPathComponent();
        std::string const story = last.substr(0, last.find('.'));
        if (!story.empty())
            result = story;
    }
    if (auto const& query = URL.query(); query && !query->empty()) {
        std::string const needle = "?" + *query;
        // The search resumes at the same position after an erase, because the following text has
        // moved there. Only "?" and the query go, so a fragment behind them stays.
        for (auto at = result.find(needle); at != std::string::npos; at = result.find(needle, at))
            result.erase(at, needle.size());
    }
    return result;
}

std::string HVQKestovaArticleAPINetworkRequestItemSerializer::escapedPathItem(std::string_view item)
{
    return core::escapeURIComponent(item);
}

std::string HVQKestovaArticleAPINetworkRequestItemSerializer::pathFromPathArray(std::vector<std::string> const& items)
{
    std::string path;
    for (auto const& item : items) {
        path += escapedPathItem(item);
        path += ',';
    }
    return path;
}
