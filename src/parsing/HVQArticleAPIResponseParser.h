#pragma once

#include "parsing/HVQArticleAPINetworkRequestItemSerializing.h"
#include "parsing/HVQArticleAPIResponse.h"

#include "platform/core/Value.h"

#include <memory>

// Reads article-API answers. This base reads none, so a fetcher configured
// with it finds no articles; each service has its own subclass, which makes
// the next batch's request with the serializer it is given.
class HVQArticleAPIResponseParser {
public:
    explicit HVQArticleAPIResponseParser(
        std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> requestItemSerializer);
    virtual ~HVQArticleAPIResponseParser() = default;

    std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> const& requestItemSerializer() const
    {
        return m_requestItemSerializer;
    }
    void setRequestItemSerializer(std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> serializer)
    {
        m_requestItemSerializer = std::move(serializer);
    }

    virtual std::shared_ptr<HVQArticleAPIResponse> responseWithDictionary(core::Value const& object) const;

private:
    std::shared_ptr<HVQArticleAPINetworkRequestItemSerializing const> m_requestItemSerializer;
};
