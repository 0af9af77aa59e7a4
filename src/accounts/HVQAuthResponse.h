#pragma once

#include "accounts/HVQAccountSession.h"

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the reply readers give the coordinators. Immutable.
struct HVQAuthResponse {
    std::int64_t brovikStatusCode = -1;
    std::optional<std::string> emailAddress;
    std::optional<std::int64_t> registrationID;
    HVQAccountSessionPtr accountSession;
    std::optional<core::Error> error;
};

// Cookie records of the account server's replies. With a host, only records
// whose domain covers that host make cookies: a reply cannot plant cookies
// for other sites.
class HVQCookieParser {
public:
    explicit HVQCookieParser(std::optional<std::string> requiredHost = std::nullopt);
    std::optional<net::HTTPCookie> parseCookieFromJSONDictionary(core::Value const& record) const;
    // None when no element yields a cookie.
    std::optional<std::vector<net::HTTPCookie>> parseCookiesFromJSONArray(core::Value const& array) const;

private:
    std::optional<std::string> m_requiredHost;
};

// Turns a reply into a session.
class HVQAccountSessionParser {
public:
    virtual ~HVQAccountSessionParser() = default;
    virtual HVQAccountSessionPtr accountSessionFromJSONDictionary(core::Value const& dictionary) const = 0;
};

// The log-in reply's "result", the sign-up reply and the social reply's
// "data" all carry a "cookies" array; each reader keeps a session even when
// no cookie could be read.
class HVQLoginSessionParser : public HVQAccountSessionParser {
public:
    explicit HVQLoginSessionParser(std::shared_ptr<HVQCookieParser> cookieParser = nullptr);
    HVQAccountSessionPtr accountSessionFromJSONDictionary(core::Value const& dictionary) const override;

protected:
    std::shared_ptr<HVQCookieParser> m_cookieParser;
};
using HVQRegistrationSessionParser = HVQLoginSessionParser;
using HVQSocialSessionParser = HVQLoginSessionParser;

class HVQAuthResponseParser {
public:
    explicit HVQAuthResponseParser(std::shared_ptr<HVQCookieParser> cookieParser = nullptr);
    HVQAuthResponse parseLoginResponseFromJSONDictionary(core::Value const& reply) const;
    HVQAuthResponse parseRegistrationResponseFromJSONDictionary(core::Value const& reply) const;
    HVQAuthResponse parseResetPasswordResponseFromJSONDictionary(core::Value const& reply) const;

private:
    std::shared_ptr<HVQCookieParser> m_cookieParser;
};

class HVQBrovikErrorParser {
public:
    // An error of the given code when "meta"."code" is present and not 200.
    static std::optional<core::Error> errorFromBrovikResponseJSONDictionary(
        core::Value const& reply, std::int64_t code);
};
