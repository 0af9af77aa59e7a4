#pragma once

#include "platform/net/URLRequest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQUser;

// One operation on one device of the push subscription service.
class HVQPellinoRequest {
public:
    enum Method : std::int64_t {
        CreateOrUpdateDevice = 0,
        DeleteDevice = 1,
        ReadDevice = 2,
        AddTags = 3,
        RemoveTags = 4,
    };
    static constexpr double timeoutInterval = 10;

    std::int64_t environment() const { return m_environment; }
    void setEnvironment(std::int64_t environment) { m_environment = environment; }
    std::int64_t pellinoMethod() const { return m_method; }
    void setPellinoMethod(std::int64_t method) { m_method = method; }
    std::string const& deviceType() const { return m_deviceType; }
    void setDeviceType(std::string type) { m_deviceType = std::move(type); }
    std::string const& deviceID() const { return m_deviceID; }
    void setDeviceID(std::string id) { m_deviceID = std::move(id); }
    std::shared_ptr<HVQUser const> const& user() const { return m_user; }
    void setUser(std::shared_ptr<HVQUser const> user) { m_user = std::move(user); }
    std::optional<std::vector<std::string>> const& tags() const { return m_tags; }
    void setTags(std::optional<std::vector<std::string>> tags) { m_tags = std::move(tags); }

    bool isValid() const { return !m_deviceType.empty() && !m_deviceID.empty(); }

    std::string pellinoServiceURLString() const;
    // URL and time-out only; none when the request is not valid.
    std::optional<net::URLRequest> baseURLRequest() const;
    // The unsent request with method and body; none for an unknown method.
    std::optional<net::URLRequest> URLRequest() const;
    std::string JSONDataForUpdateDeviceRequest() const;
    // None when there are no tags: such a request has no body.
    std::optional<std::string> JSONDataForUpdateTagsRequest() const;

private:
    std::int64_t m_environment = 0;
    std::int64_t m_method = ReadDevice;
    std::string m_deviceType;
    std::string m_deviceID;
    std::shared_ptr<HVQUser const> m_user;
    std::optional<std::vector<std::string>> m_tags;
};
