/*
 * Holds the response parser and request serializer the asset fetcher works with, and builds the
 * ready-made pair for the content service.
 */
#include "data/HVQAssetFetcherConfiguration.h"

#include "parsing/HVQKestovaArticleAPINetworkRequestItemSerializer.h"
#include "parsing/HVQKestovaArticleAPIResponseParser.h"

HVQAssetFetcherConfiguration::HVQAssetFetcherConfiguration(
    std::shared_ptr<HVQArticleAPIResponseParser const> responseParser,
    std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> networkRequestItemSerializer)
    : m_responseParser(std::move(responseParser))
    , m_networkRequestItemSerializer(std::move(networkRequestItemSerializer))
{
}

std::shared_ptr<HVQAssetFetcherConfiguration> HVQAssetFetcherConfiguration::kestovaConfiguration()
{
    auto serializer = std::make_shared<HVQKestovaArticleAPINetworkRequestItemSerializer>();
    // The parser takes its own reference to the serializer here, so the next line can move the
    // local one and both still share one object.
    auto parser = std::make_shared<HVQKestovaArticleAPIResponseParser>(serializer);
    return std::make_shared<HVQAssetFetcherConfiguration>(std::move(parser), std::move(serializer));
}
