#pragma once

#include "platform/core/Value.h"
#include "platform/net/URLResponse.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The parsed body of a push subscription service answer. A value of
// another type than expected counts as absent.
class HVQPellinoResult {
public:
    enum ResponseStatus : std::int64_t { StatusUnknown = 0, StatusOK = 1, StatusNotFound = 2, StatusBadRequest = 3 };
    enum SendMethod : std::int64_t { SendMethodUnknown = 0, SendMethodAPN = 1 };
    enum PellinoStatus : std::int64_t { DeviceUnknown = 0, DeviceActive = 1, DeviceInactive = 2, DeviceSuccess = 3 };

    HVQPellinoResult() = default;
    explicit HVQPellinoResult(core::Value const& dictionary);
    // Bytes that are not a JSON object give a result with every field absent.
    static HVQPellinoResult withData(std::string_view data);

    core::Value JSONDictionary() const;

    static std::int64_t responseStatusForString(std::string_view text);
    static std::string stringForResponseStatus(std::int64_t status);
    static std::int64_t sendMethodForString(std::string_view text);
    static std::string stringForSendMethod(std::int64_t method);
    static std::int64_t pellinoStatusForString(std::string_view text);
    static std::string stringForPellinoStatus(std::int64_t status);

    std::int64_t status = StatusUnknown;
    std::int64_t sendMethod = SendMethodUnknown;
    std::int64_t pellinoStatus = DeviceUnknown;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::int64_t> timestamp; // whole seconds since 1970
    std::optional<std::string> GUID;
    std::optional<std::string> cookieString;
    std::optional<std::string> registrationID;
    core::Value errors;
    std::optional<std::string> pellinoID;
    std::optional<std::string> iOSVersion;
    std::int64_t timezone = 0;
};

// An answer of the service: the HTTP response and its parsed body.
class HVQPellinoResponse {
public:
    HVQPellinoResponse(std::shared_ptr<net::HTTPURLResponse const> response, std::string_view data);
    HVQPellinoResponse(std::shared_ptr<net::HTTPURLResponse const> response, core::Value const& dictionary);

    int statusCode() const { return m_response ? m_response->statusCode() : 0; }
    std::shared_ptr<net::HTTPURLResponse const> const& HTTPResponse() const { return m_response; }
    HVQPellinoResult const& result() const { return m_result; }
    std::string description() const;

private:
    std::shared_ptr<net::HTTPURLResponse const> m_response;
    HVQPellinoResult m_result;
};
