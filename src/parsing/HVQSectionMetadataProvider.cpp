/*
 * Fetches the section list over the network and turns the answer into a response carrying either
 * records or an error. The latest-list method asks the serializer for a request item and passes it
 * to the general fetch, whose network callback builds the response and runs the completion.
 * Failures are reported under one error domain with separate codes for a missing request, a failed
 * fetch and an unusable list. The container parser is the shared mutable state, and a mutex guards
 * its use.
 */
#include "parsing/HVQSectionMetadataProvider.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {

core::Error providerError(std::int64_t code, std::string_view description, core::Error const* underlyingError)
{
    // The caller's error is only borrowed, so it is copied into shared ownership that can outlive
    // the call.
    std::shared_ptr<core::Error const> underlying;
    if (underlyingError)
        underlying = std::make_shared<core::Error const>(*underlyingError);
    return core::Error(std::string(HVQSectionMetadataProviderErrorDomain), code,
        core::Bundle::main().localizedString(description, description), {}, std::move(underlying));
}

}

HVQSectionMetadataProvider::HVQSectionMetadataProvider(std::shared_ptr<HVQNetworkClient> networkClient,
    std::shared_ptr<HVQSectionMetadataRequestItemSerializer> requestItemSerializer,
    std::shared_ptr<HVQSectionMetadataContainerParser> sectionMetadataContainerParser)
    : m_networkClient(std::move(networkClient))
    , m_requestItemSerializer(std::move(requestItemSerializer))
    , m_sectionMetadataContainerParser(std::move(sectionMetadataContainerParser))
{
}

core::Error HVQSectionMetadataProvider::requestItemNilError()
{
    return providerError(HVQSectionMetadataProviderErrorRequestItemNil, "Request Item Nil", nullptr);
}

core::Error HVQSectionMetadataProvider::fetchingFailedErrorWithUnderlyingError(core::Error const* underlyingError)
{
    return providerError(
        HVQSectionMetadataProviderErrorFetchingFailed, "Failed to fetch HVQSectionMetadata.", underlyingError);
}

core::Error HVQSectionMetadataProvider::JSONParsingErrorWithUnderlyingError(core::Error const* underlyingError)
{
    return providerError(
        HVQSectionMetadataProviderErrorJSONParsing, "Error Parsing section metadata JSON", underlyingError);
}

void HVQSectionMetadataProvider::fetchLatestSectionMetadataWithCompletionBlock(Completion completion)
{
    auto item = m_requestItemSerializer ? m_requestItemSerializer->requestItemForSectionMetadataList() : nullptr;
    // The wrapper holds a strong reference, which keeps the provider alive until the network
    // client lets go of the callback. It needs the provider to be owned by a shared_ptr. As the
    // wrapper is never empty, the request is sent even when the caller's completion is.
    auto self = shared_from_this();
    fetchSectionMetadataWithRequestItem(item,
        [self, completion = std::move(completion)](std::shared_ptr<HVQSectionMetadataResponse const> const& response) {
            self->runCompletionBlock(completion, response);
        });
}

void HVQSectionMetadataProvider::fetchSectionMetadataWithRequestItem(
    std::shared_ptr<HVQNetworkRequestItem> const& requestItem, Completion completion)
{
    if (!completion)
        return;
    // A missing network client is reported with the same error as a missing item. The completion
    // runs here, before the method returns, so callers must be ready for an immediate answer.
    if (!requestItem || !m_networkClient) {
        runCompletionBlock(
            completion, std::make_shared<HVQSectionMetadataResponse const>(nullptr, requestItemNilError()));
        return;
    }
    // A weak reference lets a pending request outlive the provider without holding it. Callers who
    // use this method directly must keep the provider themselves, because once it is gone their
    // completion is not called.
    std::weak_ptr<HVQSectionMetadataProvider> weakSelf = weak_from_this();
    m_networkClient->enqueueRequest(requestItem,
        [weakSelf, completion = std::move(completion)](
            std::shared_ptr<HVQNetworkResponse const> const& networkResponse) {
            auto self = weakSelf.lock();
            if (!self) {
                core::log::info("a section-list answer arrived after its provider was released");
                return;
            }
            self->runCompletionBlock(completion, self->responseForNetworkResponse(*networkResponse));
        });
}

std::shared_ptr<HVQSectionMetadataResponse const> HVQSectionMetadataProvider::responseForNetworkResponse(
    HVQNetworkResponse const& networkResponse)
{
    auto const& URLResponse = networkResponse.URLResponse();
    // A network error decides the outcome before the body is looked at, so a body that came with
    // it is ignored.
    if (auto const* error = networkResponse.error()) {
        return std::make_shared<HVQSectionMetadataResponse const>(
            URLResponse, fetchingFailedErrorWithUnderlyingError(error));
    }
    std::optional<HVQSectionMetadataArray> records;
    {
        // The container parser serves one thread at a time, and answers may arrive together. The
        // lock covers both its creation and the parse, and is released before the completion runs,
        // so a completion can start another fetch without holding it.
        std::lock_guard lock(m_parseMutex);
        if (!m_sectionMetadataContainerParser)
            m_sectionMetadataContainerParser = std::make_shared<HVQSectionMetadataContainerParser>();
        records
            = m_sectionMetadataContainerParser->sectionMetadataArrayWithDictionary(networkResponse.responseObject());
    }
    // Blogs alone would make every section look unlisted, and the update
    // would drop them all; such a list changes nothing.
    bool const hasSection = records
        && std::any_of(records->begin(), records->end(), [](auto const& record) { return !record->isBlogSection(); });
    auto const* document = networkResponse.responseObject().asDictionary();
    // An empty list, a list of blogs alone and a body that is not a dictionary all end here as a
    // parsing error with no underlying cause.
    if (!hasSection || !document) {
        core::log::warning("the section list names no section; keeping what the device has");
        return std::make_shared<HVQSectionMetadataResponse const>(
            URLResponse, JSONParsingErrorWithUnderlyingError(nullptr));
    }
    return std::make_shared<HVQSectionMetadataResponse const>(URLResponse, std::move(records), *document, std::nullopt);
}

void HVQSectionMetadataProvider::runCompletionBlock(
    Completion const& completion, std::shared_ptr<HVQSectionMetadataResponse const> const& response) const
{
    if (completion)
        completion(response);
}
