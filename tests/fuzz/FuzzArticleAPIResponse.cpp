// Any article-API answer through the batch reader, and any text as a next
// batch: never a crash, and a next batch that is followed is always one
// escaped path segment of the batch folder, with no query or fragment.
#include "parsing/HVQKestovaArticleAPINetworkRequestItemSerializer.h"
#include "parsing/HVQKestovaArticleAPIResponseParser.h"

#include "platform/core/Json.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void checkNextBatch(std::shared_ptr<HVQNetworkRequestItem> const& item)
{
    if (!item)
        return;
    auto const& url = item->URLRequest().URL();
    if (url.query() || url.fragment() || url.pathComponents().size() != 7
        || !url.percentEncodedPath().starts_with("/services/asset/v1/batch/"))
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static auto const serializer = std::make_shared<HVQKestovaArticleAPINetworkRequestItemSerializer>();
    static HVQKestovaArticleAPIResponseParser const parser(serializer);
    std::string_view const text(reinterpret_cast<char const*>(data), size);

    if (auto document = core::Json::parse(text); document.ok()) {
        if (auto response = parser.responseWithDictionary(document.value()))
            checkNextBatch(response->additionalArticlesRequestItem());
    }
    auto path = HVQKestovaArticleAPIResponseParser::nextBatchPath(text);
    if (path.ok() && !path->empty())
        checkNextBatch(serializer->requestItemWithPath(*path));
    return 0;
}
