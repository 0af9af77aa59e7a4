#pragma once

#include "parsing/HVQArticleAPINetworkRequestItemSerializing.h"
#include "parsing/HVQArticleAPIResponseParser.h"

#include <memory>

// What the asset fetcher talks to: how it asks for a batch of articles and
// how it reads the answers (and the next batch's request in them).
class HVQAssetFetcherConfiguration {
public:
    HVQAssetFetcherConfiguration(std::shared_ptr<HVQArticleAPIResponseParser const> responseParser,
        std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> networkRequestItemSerializer);

    // The content service's article API, the parser making its next-batch
    // requests with the same serializer.
    static std::shared_ptr<HVQAssetFetcherConfiguration> kestovaConfiguration();

    std::shared_ptr<HVQArticleAPIResponseParser const> const& responseParser() const { return m_responseParser; }
    std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> const& networkRequestItemSerializer() const
    {
        return m_networkRequestItemSerializer;
    }

private:
    std::shared_ptr<HVQArticleAPIResponseParser const> m_responseParser;
    std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> m_networkRequestItemSerializer;
};
