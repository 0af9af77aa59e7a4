/*
 * Reads the account server's JSON replies and produces cookies, sessions, auth responses and
 * errors. A reply goes to one of the response parser's three methods. The log-in and sign-up ones
 * hand a dictionary on to the session parser, which passes its "cookies" array to the cookie
 * parser. The readers are const and build a new result on each call, so the one thing they share
 * is the cookie parser they were given. Unreadable input shows up as nullopt, a null session or an
 * error inside the response.
 */
#include "accounts/HVQAuthResponse.h"

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuthError.h"

#include "foundation/DictionaryAdditions.h"

#include <cstdlib>

HVQCookieParser::HVQCookieParser(std::optional<std::string> requiredHost)
    : m_requiredHost(std::move(requiredHost))
{
}

// Builds one cookie from one record. Name, value, path and domain must all be present, and the
// domain must match the required host if there is one; otherwise the record yields nothing.
std::optional<net::HTTPCookie> HVQCookieParser::parseCookieFromJSONDictionary(core::Value const& record) const
{
    auto const* name = stringForKey(record, "name");
    // "cipheredValue" wins over "value": the plain field is looked up only when the first is not
    // found.
    auto const* value = stringForKey(record, "cipheredValue");
    if (!value)
        value = stringForKey(record, "value");
    auto const* path = stringForKey(record, "path");
    auto const* domain = stringForKey(record, "domain");
    if (!name || !value || !path || !domain)
        return std::nullopt;
    net::HTTPCookie::Properties p;
    p.name = std::string(std::string_view(*name));
    p.value = std::string(std::string_view(*value));
    p.path = std::string(std::string_view(*path));
    p.domain = std::string(std::string_view(*domain));
    // Without a required host this test is skipped and a record of any domain is accepted.
    if (m_requiredHost && !HVQDomainMatches(*m_requiredHost, p.domain))
        return std::nullopt;
    if (auto const* secure = numberForKey(record, "secure"))
        p.secure = secure->boolValue();
    // The number counts seconds from the start of 1970, so 86400 means 2 January 1970, 00:00 UTC.
    // A missing, zero or negative number leaves expiresDate as Properties set it up.
    if (auto const* exp = numberForKey(record, "exp"); exp && exp->integerValue() > 0)
        p.expiresDate = core::Date::fromTimeIntervalSince1970(static_cast<double>(exp->integerValue()));
    return net::HTTPCookie::make(std::move(p));
}

std::optional<std::vector<net::HTTPCookie>> HVQCookieParser::parseCookiesFromJSONArray(core::Value const& array) const
{
    if (!array.isArray())
        return std::nullopt;
    std::vector<net::HTTPCookie> cookies;
    // A bad element is skipped and does not spoil the rest: a string, a record without "path" and
    // one complete record give a list of one cookie.
    for (auto const& element : *array.asArray()) {
        if (!element.isDictionary())
            continue;
        if (auto cookie = parseCookieFromJSONDictionary(element))
            cookies.push_back(std::move(*cookie));
    }
    // An empty list is never returned, so a caller that gets a list can count on at least one
    // cookie in it.
    if (cookies.empty())
        return std::nullopt;
    return cookies;
}

HVQLoginSessionParser::HVQLoginSessionParser(std::shared_ptr<HVQCookieParser> cookieParser)
    : m_cookieParser(std::move(cookieParser))
{
}

HVQAccountSessionPtr HVQLoginSessionParser::accountSessionFromJSONDictionary(core::Value const& dictionary) const
{
    if (!dictionary.isDictionary())
        return nullptr;
    // With no cookie parser given, a fresh one without a required host is used for this call.
    auto parser = m_cookieParser ? m_cookieParser : std::make_shared<HVQCookieParser>();
    // The pointer refers into dictionary and is used only before this method returns. A "cookies"
    // entry that is not an array counts as missing.
    core::Value const* cookies = arrayForKey(dictionary, "cookies") ? &dictionary["cookies"] : nullptr;
    // A missing array and an array without a single readable record reach make as the same
    // nullopt.
    return HVQAccountSession::make(cookies ? parser->parseCookiesFromJSONArray(*cookies) : std::nullopt);
}

HVQAuthResponseParser::HVQAuthResponseParser(std::shared_ptr<HVQCookieParser> cookieParser)
    : m_cookieParser(std::move(cookieParser))
{
}

// Accepts a log-in only when "status" is 0 and the result holds an integer id, an e-mail address
// and a session. Anything else ends in a LoginFailed error.
HVQAuthResponse HVQAuthResponseParser::parseLoginResponseFromJSONDictionary(core::Value const& reply) const
{
    HVQAuthResponse response;
    auto const* status = numberForKey(reply, "status");
    // A reply without a numeric status becomes -1 and so takes the failure branch below.
    response.brovikStatusCode = status ? status->integerValue() : -1;
    auto const* result = dictionaryForKey(reply, "result");
    // With no "result" the lookups below run on an empty Value, so no null pointer is followed.
    core::Value resultValue = result ? core::Value(*result) : core::Value();
    if (response.brovikStatusCode == 0) {
        auto const* regi = dictionaryForKey(resultValue, "regi");
        core::Value regiValue = regi ? core::Value(*regi) : core::Value();
        if (auto const* id = numberForKey(regiValue, "id"); id && id->isInteger())
            response.registrationID = id->integerValue();
        if (auto const* email = stringForKey(regiValue, "email_address"))
            response.emailAddress = std::string(std::string_view(*email));
        response.accountSession = HVQLoginSessionParser(m_cookieParser).accountSessionFromJSONDictionary(resultValue);
        // One missing part is enough to fail the log-in. brovikStatusCode keeps its 0 in that
        // case, so callers have to look at error and not only at the code.
        if (!response.registrationID || !response.emailAddress || !response.accountSession)
            response.error = hvq_authError(HVQAuthErrorCodeLoginFailed, "login failed.  Invalid response from Brovik.");
    } else {
        // The server's "result" travels with the error, for whoever handles it.
        response.error = hvq_authError(HVQAuthErrorCodeLoginFailed, "login failed.", resultValue);
    }
    // Keeps the rule that a log-in response with an error carries no address, id or session, even
    // if some of them had been read.
    if (response.error) {
        response.emailAddress.reset();
        response.registrationID.reset();
        response.accountSession.reset();
    }
    return response;
}

// The sign-up reply is judged by its "errors" array, not by a status. Fields that are missing stay
// unset and, unlike at log-in, do not turn into an error.
HVQAuthResponse HVQAuthResponseParser::parseRegistrationResponseFromJSONDictionary(core::Value const& reply) const
{
    HVQAuthResponse response;
    // An empty array does not count as a failure. Of several errors only the first one's message
    // is passed on, and brovikStatusCode stays at its default of -1.
    if (auto const* errors = arrayForKey(reply, "errors"); errors && !errors->empty()) {
        auto const* message = stringForKey((*errors)[0], "result_message");
        response.error = hvq_authError(HVQAuthErrorCodeRegistrationFailed,
            message ? std::optional<std::string>(std::string(std::string_view(*message))) : std::nullopt);
        return response;
    }
    response.brovikStatusCode = 0;
    if (reply.isDictionary()) {
        response.accountSession = HVQRegistrationSessionParser(m_cookieParser).accountSessionFromJSONDictionary(reply);
        auto const* user = dictionaryForKey(reply, "user");
        core::Value userValue = user ? core::Value(*user) : core::Value();
        if (auto const* email = stringForKey(userValue, "email"))
            response.emailAddress = std::string(std::string_view(*email));
        if (auto const* id = numberForKey(userValue, "id"); id && id->isInteger())
            response.registrationID = id->integerValue();
    }
    return response;
}

HVQAuthResponse HVQAuthResponseParser::parseResetPasswordResponseFromJSONDictionary(core::Value const& reply) const
{
    HVQAuthResponse response;
    auto const* status = stringForKey(reply, "status");
    // Here the status is text, not a number: exactly "OK" becomes 0, and everything else, a
    // missing status included, becomes -1.
    response.brovikStatusCode = status && std::string_view(*status) == "OK" ? 0 : -1;
    if (auto const* errors = arrayForKey(reply, "errors")) {
        bool unknown = false;
        // The codes arrive as strings, and one match is enough: "-1" followed by "-1003" is
        // reported as an unknown e-mail address.
        for (auto const& e : *errors)
            unknown = unknown || (e.isString() && e.stringView() == "-1003");
        response.error
            = hvq_authError(unknown ? HVQAuthErrorCodeResetPasswordUnknownEmail : HVQAuthErrorCodeResetPasswordFailed,
                "error returned from Brovik server.", core::Value::dictionary({ { "errors", core::Value(*errors) } }));
    }
    return response;
}

// The error gets the code passed by the caller; the server's own code only decides whether there
// is an error at all.
std::optional<core::Error> HVQBrovikErrorParser::errorFromBrovikResponseJSONDictionary(
    core::Value const& reply, std::int64_t code)
{
    auto const* meta = dictionaryForKey(reply, "meta");
    if (!meta)
        return std::nullopt;
    core::Value metaValue(*meta);
    std::optional<std::int64_t> value;
    // The code may come as text or as a number. The temporary string gives strtoll a terminated
    // copy and lives until the call returns. Text without leading digits reads as 0, which differs
    // from 200 and so makes an error.
    if (auto const* text = stringForKey(metaValue, "code"))
        value = std::strtoll(std::string(std::string_view(*text)).c_str(), nullptr, 10);
    else if (auto const* number = numberForKey(metaValue, "code"))
        value = number->integerValue();
    if (!value || *value == 200)
        return std::nullopt;
    auto const* msg = stringForKey(metaValue, "msg");
    return hvq_authError(code, msg ? std::optional<std::string>(std::string(std::string_view(*msg))) : std::nullopt);
}
