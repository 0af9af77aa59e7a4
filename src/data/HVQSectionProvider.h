#pragma once

#include "platform/core/Error.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQDownloadRequestItem;
class HVQDownloader;
class HVQParserConfiguration;
class HVQSection;
class HVQSectionMetadata;
class HVQSectionParser;
class HVQSectionRequestItemSerializer;

inline constexpr std::string_view HVQSectionProviderErrorDomain = "HVQSectionProvider";
enum HVQSectionProviderErrorCode : std::int64_t {
    HVQSectionProviderErrorFetchingFailed = 0,
    HVQSectionProviderErrorJSONParsing = 1,
    HVQSectionProviderErrorInvalidSectionMetadata = 2,
    HVQSectionProviderErrorRequestItemNil = 3,
    HVQSectionProviderErrorParserReturnedNilSection = 4,
};

// Downloads and reads the feeds of the sections named by section-list
// records, apart from the data manager's own update. Keeps no state between
// fetches, so fetches may overlap. Made with std::make_shared: a fetch holds
// the provider until its completion has run.
class HVQSectionProvider : public std::enable_shared_from_this<HVQSectionProvider> {
public:
    using Sections = std::vector<std::shared_ptr<HVQSection>>;
    using Records = std::vector<std::shared_ptr<HVQSectionMetadata>>;
    // Called once per fetch, on the downloader's threads: sections that are
    // never empty with no error, or no sections and an error.
    using Completion = std::function<void(Sections const& sections, core::Error const* error)>;

    // What an error of the provider carries beside its domain and code.
    struct ErrorUserInfo {
        std::optional<std::string> localizedDescription;
        std::shared_ptr<core::Error const> underlyingError;
    };

    HVQSectionProvider(std::shared_ptr<HVQSectionRequestItemSerializer> requestItemSerializer,
        std::shared_ptr<HVQDownloader> downloader, std::shared_ptr<HVQSectionParser> sectionParser);
    // The default downloader, a new serializer and a new section reader.
    HVQSectionProvider();

    // No records: error 2; no request item: error 3. A feed that fails to
    // download, or reads as no section, is left out; with nothing read the
    // error is 0 (caused by the first failed download) or else 4. A feed
    // that is not JSON ends the fetch with error 1.
    void fetchSectionsWithMetadataArray(Records const& metadataArray,
        std::shared_ptr<HVQParserConfiguration const> parserConfiguration, Completion completion);
    void fetchSectionsWithRequestItems(std::vector<std::shared_ptr<HVQDownloadRequestItem>> const& requestItems,
        Records const& sectionMetaDataArray, std::shared_ptr<HVQParserConfiguration const> parserConfiguration,
        Completion completion);

    static core::Error fetchingFailedErrorWithUnderlyingError(core::Error const* underlyingError);
    static core::Error JSONParsingErrorWithUnderlyingError(core::Error const* underlyingError);
    static core::Error invalidSectionMetadataError();
    static core::Error requestItemNilError();
    static core::Error parserReturnedNilSectionError();
    static ErrorUserInfo userInfoForErrorWithLocalizedDescription(
        std::optional<std::string> localizedDescription, core::Error const* underlyingError);

    // Replaced from the thread that starts fetches; a running fetch keeps
    // the ones it started with.
    std::shared_ptr<HVQSectionRequestItemSerializer> const& requestItemSerializer() const
    {
        return m_requestItemSerializer;
    }
    void setRequestItemSerializer(std::shared_ptr<HVQSectionRequestItemSerializer> serializer)
    {
        m_requestItemSerializer = std::move(serializer);
    }
    std::shared_ptr<HVQDownloader> const& downloader() const { return m_downloader; }
    void setDownloader(std::shared_ptr<HVQDownloader> downloader) { m_downloader = std::move(downloader); }
    std::shared_ptr<HVQSectionParser> const& sectionParser() const { return m_sectionParser; }
    void setSectionParser(std::shared_ptr<HVQSectionParser> parser) { m_sectionParser = std::move(parser); }

private:
    std::shared_ptr<HVQSectionRequestItemSerializer> m_requestItemSerializer;
    std::shared_ptr<HVQDownloader> m_downloader;
    std::shared_ptr<HVQSectionParser> m_sectionParser;
    // A section reader serves one thread at a time, and the answers of
    // overlapping fetches arrive on different threads.
    std::mutex m_parseMutex;
};
