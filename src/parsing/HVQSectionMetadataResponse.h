#pragma once

#include "parsing/HVQSectionMetadataContainerParser.h"

#include "platform/core/Error.h"
#include "platform/net/URLResponse.h"

#include <memory>
#include <optional>

// The outcome of one section-list fetch. A success has the records and the
// whole document (which carries the remote configuration) and no error; a
// failure an error and neither, and the HTTP answer when there was one.
class HVQSectionMetadataResponse {
public:
    HVQSectionMetadataResponse() = default;
    HVQSectionMetadataResponse(std::shared_ptr<net::HTTPURLResponse const> URLResponse,
        std::optional<HVQSectionMetadataArray> sectionMetadataArray,
        std::optional<core::Dictionary> feedConfigDictionary, std::optional<core::Error> error)
        : m_URLResponse(std::move(URLResponse))
        , m_sectionMetadataArray(std::move(sectionMetadataArray))
        , m_feedConfigDictionary(std::move(feedConfigDictionary))
        , m_error(std::move(error))
    {
    }

    // A failure: the error, and the HTTP answer when there was one.
    HVQSectionMetadataResponse(std::shared_ptr<net::HTTPURLResponse const> URLResponse, core::Error error)
        : m_URLResponse(std::move(URLResponse))
        , m_error(std::move(error))
    {
    }

    // Kept so the caller can read the server's date.
    std::shared_ptr<net::HTTPURLResponse const> const& URLResponse() const { return m_URLResponse; }
    std::optional<HVQSectionMetadataArray> const& sectionMetadataArray() const { return m_sectionMetadataArray; }
    std::optional<core::Dictionary> const& feedConfigDictionary() const { return m_feedConfigDictionary; }
    core::Error const* error() const { return m_error ? &*m_error : nullptr; }

private:
    std::shared_ptr<net::HTTPURLResponse const> m_URLResponse;
    std::optional<HVQSectionMetadataArray> m_sectionMetadataArray;
    std::optional<core::Dictionary> m_feedConfigDictionary;
    std::optional<core::Error> m_error;
};
