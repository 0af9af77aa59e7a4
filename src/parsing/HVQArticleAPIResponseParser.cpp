/*
 * Keeps the request-item serializer handed to the constructor and answers null for whatever object
 * it is asked to read.
 */
#include "parsing/HVQArticleAPIResponseParser.h"

HVQArticleAPIResponseParser::HVQArticleAPIResponseParser(
    std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> requestItemSerializer)
    : m_requestItemSerializer(std::move(requestItemSerializer))
{
}

std::shared_ptr<HVQArticleAPIResponse> HVQArticleAPIResponseParser::responseWithDictionary(
    core::Value const& object) const
{
    (void)object;
    return nullptr;
}
