#pragma once

#include "parsing/HVQSectionMetadataContainerParser.h"
#include "parsing/HVQSectionMetadataRequestItemSerializer.h"
#include "parsing/HVQSectionMetadataResponse.h"

#include "network/HVQNetworkClient.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

inline constexpr std::string_view HVQSectionMetadataProviderErrorDomain = "HVQSectionMetadataProviderError";
enum HVQSectionMetadataProviderErrorCode : std::int64_t {
    HVQSectionMetadataProviderErrorRequestItemNil = 1,
    HVQSectionMetadataProviderErrorFetchingFailed = 2,
    HVQSectionMetadataProviderErrorJSONParsing = 3,
};

// Fetches the section list through the network client and reads it. A list
// that yields no section (blogs alone, or nothing) is an error, so an
// update never takes it for "every section is gone". Completions run on the
// network client's threads.
class HVQSectionMetadataProvider : public std::enable_shared_from_this<HVQSectionMetadataProvider> {
public:
    using Completion = std::function<void(std::shared_ptr<HVQSectionMetadataResponse const> const&)>;

    HVQSectionMetadataProvider(std::shared_ptr<HVQNetworkClient> networkClient,
        std::shared_ptr<HVQSectionMetadataRequestItemSerializer> requestItemSerializer,
        std::shared_ptr<HVQSectionMetadataContainerParser> sectionMetadataContainerParser);

    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    void setNetworkClient(std::shared_ptr<HVQNetworkClient> client) { m_networkClient = std::move(client); }
    std::shared_ptr<HVQSectionMetadataRequestItemSerializer> const& requestItemSerializer() const
    {
        return m_requestItemSerializer;
    }
    void setRequestItemSerializer(std::shared_ptr<HVQSectionMetadataRequestItemSerializer> serializer)
    {
        m_requestItemSerializer = std::move(serializer);
    }
    std::shared_ptr<HVQSectionMetadataContainerParser> const& sectionMetadataContainerParser() const
    {
        return m_sectionMetadataContainerParser;
    }
    void setSectionMetadataContainerParser(std::shared_ptr<HVQSectionMetadataContainerParser> parser)
    {
        m_sectionMetadataContainerParser = std::move(parser);
    }

    // The provider stays alive until the completion has run.
    void fetchLatestSectionMetadataWithCompletionBlock(Completion completion);
    // The caller keeps the provider alive; an answer arriving after it is
    // gone is dropped.
    void fetchSectionMetadataWithRequestItem(
        std::shared_ptr<HVQNetworkRequestItem> const& requestItem, Completion completion);
    void runCompletionBlock(
        Completion const& completion, std::shared_ptr<HVQSectionMetadataResponse const> const& response) const;

    static core::Error requestItemNilError();
    static core::Error fetchingFailedErrorWithUnderlyingError(core::Error const* underlyingError);
    static core::Error JSONParsingErrorWithUnderlyingError(core::Error const* underlyingError);

private:
    std::shared_ptr<HVQSectionMetadataResponse const> responseForNetworkResponse(HVQNetworkResponse const& response);

    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::shared_ptr<HVQSectionMetadataRequestItemSerializer> m_requestItemSerializer;
    std::shared_ptr<HVQSectionMetadataContainerParser> m_sectionMetadataContainerParser;
    // The container parser serves one thread at a time; answers of fetches
    // running side by side arrive on different threads.
    std::mutex m_parseMutex;
};
