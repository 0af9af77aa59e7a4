/*
 * Turns section records into request items, downloads them in one batch and reads the answers into
 * sections, with one report to the completion at the end. The metadata entry point checks its
 * input and builds the items, then hands over to the request item entry point, whose download
 * callback pairs each answer with its record by URL, so the order of the answers need not follow
 * the order of the records. Overlapping fetches take turns at the section reader through one
 * mutex. Failures come out as errors of the provider's own domain, with the cause attached where
 * one is known.
 */
#include "data/HVQSectionProvider.h"

#include "model/HVQSection.h"
#include "model/HVQSectionMetadata.h"
#include "network/HVQDownloader.h"
#include "network/HVQHTTPResponseDeserializer.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"
#include "parsing/HVQSectionRequestItemSerializer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace {

core::Error providerError(std::int64_t code, std::string_view description, core::Error const* underlyingError)
{
    auto info = HVQSectionProvider::userInfoForErrorWithLocalizedDescription(
        core::Bundle::main().localizedString(description, description), underlyingError);
    core::Dictionary userInfo;
    if (info.localizedDescription)
        userInfo.set(std::string(core::Error::localizedDescriptionKey), core::Value(*info.localizedDescription));
    return core::Error(std::string(HVQSectionProviderErrorDomain), code, info.localizedDescription.value_or(""),
        core::Value(std::move(userInfo)), std::move(info.underlyingError));
}

// Why a download brought no feed: the transport's failure, or a refused
// status whose body (an error page) is not the feed. None for a feed.
std::optional<core::Error> downloadFailure(HVQDownloadResponse const& response)
{
    // A transport error outranks the status and the body, so whatever came along with it is not
    // looked at.
    if (auto const* error = response.error())
        return *error;
    if (response.URLResponse()) {
        if (auto refused = HVQHTTPResponseDeserializer().validateResponse(response.URLResponse().get(), nullptr))
            return refused;
    }
    // The fetch dereferences data() without a check once this function returns nothing, so an
    // answer with neither an error nor a body has to count as failed here.
    if (!response.data())
        return core::Error(std::string(HVQHTTPResponseDeserializerErrorDomain),
            HVQHTTPResponseDeserializerErrorNoResponse, "The download brought no data.");
    return std::nullopt;
}

}

// Each of the three may be null: without a serializer there are no request items, without a
// downloader a fetch fails at once, and without a section reader no section is made.
HVQSectionProvider::HVQSectionProvider(std::shared_ptr<HVQSectionRequestItemSerializer> requestItemSerializer,
    std::shared_ptr<HVQDownloader> downloader, std::shared_ptr<HVQSectionParser> sectionParser)
    : m_requestItemSerializer(std::move(requestItemSerializer))
    , m_downloader(std::move(downloader))
    , m_sectionParser(std::move(sectionParser))
{
}

HVQSectionProvider::HVQSectionProvider()
    : HVQSectionProvider(std::make_shared<HVQSectionRequestItemSerializer>(),
        std::make_shared<HVQDownloader>(*HVQDownloaderConfiguration::defaultDownloaderConfiguration()),
        std::make_shared<HVQSectionParser>())
{
}

// Copies the underlying error to the heap, because callers pass pointers to locals and callback
// arguments that are gone before the error is read. A null pointer leaves the field empty.
HVQSectionProvider::ErrorUserInfo HVQSectionProvider::userInfoForErrorWithLocalizedDescription(
    std::optional<std::string> localizedDescription, core::Error const* underlyingError)
{
    ErrorUserInfo info;
    info.localizedDescription = std::move(localizedDescription);
    if (underlyingError)
        info.underlyingError = std::make_shared<core::Error const>(*underlyingError);
    return info;
}

core::Error HVQSectionProvider::fetchingFailedErrorWithUnderlyingError(core::Error const* underlyingError)
{
    return providerError(HVQSectionProviderErrorFetchingFailed, "Failed to fetch HVQSection.", underlyingError);
}

core::Error HVQSectionProvider::JSONParsingErrorWithUnderlyingError(core::Error const* underlyingError)
{
    return providerError(HVQSectionProviderErrorJSONParsing, "Error parsing section metadata JSON", underlyingError);
}

core::Error HVQSectionProvider::invalidSectionMetadataError()
{
    return providerError(HVQSectionProviderErrorInvalidSectionMetadata,
        "The section metadata is missing the uniqueFeedName which is required to download", nullptr);
}

core::Error HVQSectionProvider::requestItemNilError()
{
    return providerError(HVQSectionProviderErrorRequestItemNil, "Request Item Nil", nullptr);
}

core::Error HVQSectionProvider::parserReturnedNilSectionError()
{
    return providerError(
        HVQSectionProviderErrorParserReturnedNilSection, "The parser returned a nil section.", nullptr);
}

void HVQSectionProvider::fetchSectionsWithMetadataArray(Records const& metadataArray,
    std::shared_ptr<HVQParserConfiguration const> parserConfiguration, Completion completion)
{
    // Holds completion by reference, so it may be used only before completion is moved into the
    // wrapper further down. Both uses leave the method at once.
    auto finish = [&completion](core::Error const& error) {
        if (completion)
            completion({}, &error);
    };
    if (metadataArray.empty())
        return finish(invalidSectionMetadataError());
    // A missing serializer is turned into an empty list, so it ends in the same error as records
    // that give no items.
    auto items = m_requestItemSerializer ? m_requestItemSerializer->requestItemsForMetadataArray(metadataArray)
                                         : std::vector<std::shared_ptr<HVQDownloadRequestItem>>();
    if (items.empty())
        return finish(requestItemNilError());
    // The wrapper passes sections on only when there are some and no error came with them;
    // otherwise the list is dropped and the error alone is reported.
    fetchSectionsWithRequestItems(items, metadataArray, std::move(parserConfiguration),
        [completion = std::move(completion)](Sections const& sections, core::Error const* error) {
            if (!completion)
                return;
            if (!sections.empty() && !error)
                completion(sections, nullptr);
            else
                completion({}, error);
        });
}

void HVQSectionProvider::fetchSectionsWithRequestItems(
    std::vector<std::shared_ptr<HVQDownloadRequestItem>> const& requestItems, Records const& sectionMetaDataArray,
    std::shared_ptr<HVQParserConfiguration const> parserConfiguration, Completion completion)
{
    // Copies the completion, and is itself copied into the download callback, so the completion
    // stays alive as long as the downloader keeps that callback.
    auto report = [completion](Sections const& sections, core::Error const* error) {
        if (completion)
            completion(sections, error);
    };
    if (!m_downloader) {
        auto const error = fetchingFailedErrorWithUnderlyingError(nullptr);
        return report({}, &error);
    }
    // The fetch works with the collaborators it started with, and holds the
    // provider (and its reader's lock) until it has ended.
    auto self = shared_from_this();
    auto serializer = m_requestItemSerializer;
    auto parser = m_sectionParser;
    // The records are captured as a copy, since the caller's array may be gone when the answers
    // arrive.
    m_downloader->downloadRequests(requestItems, nullptr,
        [self, serializer, parser, records = sectionMetaDataArray, configuration = std::move(parserConfiguration),
            report](std::vector<std::shared_ptr<HVQDownloadResponse const>> const& responses,
            core::Error const* downloaderError) {
            // The downloader's own error is used only here. Once there are answers, each one is
            // judged by itself.
            if (responses.empty()) {
                auto const error = fetchingFailedErrorWithUnderlyingError(downloaderError);
                return report({}, &error);
            }
            Sections sections;
            std::optional<core::Error> firstFailure;
            for (auto const& response : responses) {
                // A null answer is not noted as a failure, so a batch of nothing but null answers
                // ends in the nil section error.
                if (!response)
                    continue;
                // A failed download has no feed to read; calling its body
                // the feed would report an error page as a section.
                if (auto failure = downloadFailure(*response)) {
                    // When another feed gives a section, this log line is the only trace of the
                    // failure, because success is reported without an error.
                    core::log::info("The feed {} did not download: {}",
                        response->originalRequest().URL().absoluteString(), failure->localizedDescription());
                    if (!firstFailure)
                        firstFailure = std::move(failure);
                    continue;
                }
                auto decoded = core::Json::parse(*response->data());
                if (!decoded) {
                    // Sections already read are dropped too. With three answers of which the
                    // second is not JSON, the first one's section is not reported and the third
                    // answer is not looked at.
                    auto const error = JSONParsingErrorWithUnderlyingError(&decoded.error());
                    return report({}, &error);
                }
                auto const& URL = response->originalRequest().URL();
                for (auto const& record : records) {
                    if (!record || !serializer)
                        continue;
                    // The record is found by building its request item again, so the serializer
                    // has to give the same URL for a record as it did when the fetch began.
                    auto item = serializer->requestItemForSectionMetadata(*record);
                    if (!item || !(item->URL() == URL))
                        continue;
                    std::shared_ptr<HVQSection> section;
                    if (parser) {
                        // The lock covers the reader's call alone; decoding the JSON and finding
                        // the record run outside it.
                        std::lock_guard lock(self->m_parseMutex);
                        section = parser->sectionWithDictionary(*decoded, record, configuration.get());
                    }
                    if (section)
                        sections.push_back(std::move(section));
                    // The first record with this URL takes the answer, even if the reader made no
                    // section of it. A later record with the same URL is not tried.
                    break;
                }
            }
            if (!sections.empty())
                return report(sections, nullptr);
            // A failed download outranks a nil section: with one refused answer and one that reads
            // as no section, the error is 0 with the refusal as its cause, not 4.
            auto const error = firstFailure ? fetchingFailedErrorWithUnderlyingError(&*firstFailure)
                                            : parserReturnedNilSectionError();
            report({}, &error);
        });
}
