#pragma once

#include "network/HVQNetworkRequestItem.h"

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string_view>

inline constexpr std::string_view HVQArticleAPIResponseErrorDomain = "HVQArticleAPIResponse";
// The answer names a next batch outside the article API's service path.
inline constexpr std::int64_t HVQArticleAPIResponseErrorNextBatchRefused = 1;
// User-info key of the refused "next_batch" value.
inline constexpr std::string_view HVQArticleAPIResponseNextBatchKey = "next_batch";

// One answer of the article API: the asset documents of the batch and, when
// more remain, the request of the next batch, or why that one is not made.
class HVQArticleAPIResponse {
public:
    core::Array const& articleDictionaries() const { return m_articleDictionaries; }
    void setArticleDictionaries(core::Array dictionaries) { m_articleDictionaries = std::move(dictionaries); }

    std::shared_ptr<HVQNetworkRequestItem> const& additionalArticlesRequestItem() const
    {
        return m_additionalArticlesRequestItem;
    }
    void setAdditionalArticlesRequestItem(std::shared_ptr<HVQNetworkRequestItem> item)
    {
        m_additionalArticlesRequestItem = std::move(item);
    }

    // Set when the answer names a next batch that is not followed: the
    // paging ends there with this error.
    core::Error const* nextBatchError() const { return m_nextBatchError ? &*m_nextBatchError : nullptr; }
    void setNextBatchError(std::optional<core::Error> error) { m_nextBatchError = std::move(error); }

private:
    core::Array m_articleDictionaries;
    std::shared_ptr<HVQNetworkRequestItem> m_additionalArticlesRequestItem;
    std::optional<core::Error> m_nextBatchError;
};
