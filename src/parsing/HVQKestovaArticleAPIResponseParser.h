#pragma once

#include "parsing/HVQArticleAPIResponseParser.h"

#include "platform/core/Result.h"

#include <string>
#include <string_view>

// Reads the content service's article-API answers:
//   {"assets": [asset documents], "next_batch": <service path> "/" <items>}
// where the items of the next batch are escaped one by one and each ends in
// ",". An answer with neither assets nor a next batch reads as none.
class HVQKestovaArticleAPIResponseParser : public HVQArticleAPIResponseParser {
public:
    using HVQArticleAPIResponseParser::HVQArticleAPIResponseParser;

    std::shared_ptr<HVQArticleAPIResponse> responseWithDictionary(core::Value const& object) const override;

    // The batch path of a "next_batch" value, its items escaped again the
    // way the serializer escapes them; "" when it names no item. A value
    // outside the service path (another host or scheme, a "..", a "/", "?"
    // or "#" after the service path, a broken escape) is an error.
    static core::Result<std::string> nextBatchPath(std::string_view nextBatch);
};
