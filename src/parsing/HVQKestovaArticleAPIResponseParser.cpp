/*
 * Turns an article-API answer into a response holding the asset dictionaries and, where the answer
 * names a next batch, the request that fetches it. The batch value comes from the answer, so
 * nextBatchPath takes it apart, checks each item and escapes it anew before the request serializer
 * sees it. A refused value becomes an error on the response, and the assets already read are kept.
 */
#include "parsing/HVQKestovaArticleAPIResponseParser.h"

#include "parsing/HVQKestovaArticleAPINetworkRequestItemSerializer.h"

#include "config/HVQNewsRouter.h"
#include "foundation/DictionaryAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/PercentEncoding.h"

#include <vector>

namespace {

// The refused value travels in the error's user dictionary, so a caller can tell which batch was
// not followed.
core::Error nextBatchRefused(std::string_view nextBatch)
{
    constexpr std::string_view description = "The next batch of articles lies outside the article service.";
    return core::Error(std::string(HVQArticleAPIResponseErrorDomain), HVQArticleAPIResponseErrorNextBatchRefused,
        core::Bundle::main().localizedString(description, description),
        core::Value::dictionary({ { std::string(HVQArticleAPIResponseNextBatchKey), std::string(nextBatch) } }));
}

}

core::Result<std::string> HVQKestovaArticleAPIResponseParser::nextBatchPath(std::string_view nextBatch)
{
    // The closing "/" is part of the prefix, so a longer path that merely begins with the same
    // letters does not match.
    std::string const prefix = HVQNewsRouter::articleAPIServicePath() + "/";
    if (!nextBatch.starts_with(prefix))
        return nextBatchRefused(nextBatch);
    std::string_view const rest = nextBatch.substr(prefix.size());
    for (char c : rest) {
        // A plain char may be signed, which would make bytes from 0x80 up negative and let them
        // slip past the upper bound.
        auto const byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '?' || c == '#' || c == '\\' || byte <= 0x20 || byte >= 0x7f)
            return nextBatchRefused(nextBatch);
    }
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = rest.find(',', start);
        if (end == std::string_view::npos)
            end = rest.size();
        if (end > start) {
            // Unescaping comes after the split, so an escaped comma stays inside its item:
            // "a%2Cb,7," gives "a,b" and "7", and is escaped back to the same text. The ".." test
            // needs the unescaped form, or "%2e%2e" would go unnoticed.
            auto item = core::removingPercentEncoding(rest.substr(start, end - start));
            if (!item || item->find("..") != std::string::npos)
                return nextBatchRefused(nextBatch);
            items.push_back(std::move(*item));
        }
        // Without a last comma, end is the size of the text and start goes one past it, which ends
        // the loop. Empty pieces add no item, so "12,,34" becomes "12,34,".
        start = end + 1;
    }
    return HVQKestovaArticleAPINetworkRequestItemSerializer::pathFromPathArray(items);
}

std::shared_ptr<HVQArticleAPIResponse> HVQKestovaArticleAPIResponseParser::responseWithDictionary(
    core::Value const& object) const
{
    if (!object.isDictionary())
        return nullptr;
    auto response = std::make_shared<HVQArticleAPIResponse>();
    if (auto const* assets = arrayForKey(object, "assets"))
        response->setArticleDictionaries(*assets);
    if (auto const* nextBatch = stringForKey(object, "next_batch"); nextBatch && !nextBatch->empty()) {
        auto path = nextBatchPath(*nextBatch);
        if (!path) {
            core::log::warning("article API: the next batch \"{}\" is not followed", *nextBatch);
            response->setNextBatchError(path.error());
        } else if (!path->empty() && requestItemSerializer()) {
            response->setAdditionalArticlesRequestItem(requestItemSerializer()->requestItemWithPath(*path));
        }
    }
    // A response with only an error is still returned, so the refusal reaches the caller and is
    // not mistaken for an empty answer.
    if (response->articleDictionaries().empty() && !response->additionalArticlesRequestItem()
        && !response->nextBatchError())
        return nullptr;
    return response;
}
