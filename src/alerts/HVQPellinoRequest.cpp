/*
 * Turns one device operation into an unsent HTTP request. The address comes from the environment's
 * base, the device type and the device ID; the verb and JSON body come from the method. URLRequest
 * starts from baseURLRequest and passes on its refusal, so a caller gets either a full request or
 * none.
 */
#include "alerts/HVQPellinoRequest.h"

#include "accounts/HVQUser.h"
#include "alerts/HVQMessagingEnvironmentProvider.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/Device.h"

namespace {

core::Value tagsValue(std::vector<std::string> const& tags)
{
    core::Array list;
    for (auto const& tag : tags)
        list.push_back(core::Value(tag));
    return core::Value(std::move(list));
}

}

std::string HVQPellinoRequest::pellinoServiceURLString() const
{
    std::string url = HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(m_environment)
        + "/services/pushmobile/v1/device/";
    if (m_method == AddTags || m_method == RemoveTags)
        url += "tags/";
    return url;
}

std::optional<net::URLRequest> HVQPellinoRequest::baseURLRequest() const
{
    if (!isValid())
        return std::nullopt;
    if (HVQMessagingEnvironmentProvider::isPlaceholderBase(
            HVQMessagingEnvironmentProvider::messagingAPIBaseURLStringForEnvironment(m_environment)))
        return std::nullopt;
    // With type "ios" and ID "ab12", AddTags gives a path ending in device/tags/ios/ab12.json,
    // while ReadDevice ends in device/ios/ab12.json.
    auto url = core::URL::parse(pellinoServiceURLString() + m_deviceType + "/" + m_deviceID + ".json");
    if (!url)
        return std::nullopt;
    return net::URLRequest(*url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, timeoutInterval);
}

std::optional<net::URLRequest> HVQPellinoRequest::URLRequest() const
{
    // The method is held as a plain integer, so it can lie outside the enum. This check lets the
    // default case below stand for the two tag methods alone.
    if (m_method < CreateOrUpdateDevice || m_method > RemoveTags)
        return std::nullopt;
    auto request = baseURLRequest();
    if (!request)
        return std::nullopt;
    switch (m_method) {
    case CreateOrUpdateDevice:
        request->setHTTPMethod("POST");
        request->setHTTPBody(JSONDataForUpdateDeviceRequest());
        break;
    case DeleteDevice:
        request->setHTTPMethod("DELETE");
        break;
    case ReadDevice:
        request->setHTTPMethod("GET");
        break;
    default:
        request->setHTTPMethod(m_method == AddTags ? "POST" : "DELETE");
        // Without tags the request still goes out, just with no body.
        if (auto body = JSONDataForUpdateTagsRequest())
            request->setHTTPBody(std::move(*body));
        break;
    }
    // The account facade adds the session's cookies itself.
    request->setHTTPShouldHandleCookies(false);
    return request;
}

std::string HVQPellinoRequest::JSONDataForUpdateDeviceRequest() const
{
    core::Value body = core::Value::dictionary({});
    auto& dictionary = body.mutableDictionary();
    // Absent tags leave the key out, whereas an empty list is written as an empty array.
    if (m_tags)
        dictionary.set("tags", tagsValue(*m_tags));
    dictionary.set("os_version", core::Value(ui::Device::current().systemVersion()));
    // The offset is the one in force now, daylight saving included, and travels as text: two hours
    // east of GMT is "7200".
    int offset = core::TimeZone::defaultZone().secondsFromGMT(core::Clock::now());
    dictionary.set("timezone", core::Value(std::to_string(offset)));
    if (m_user && m_user->registrationID())
        dictionary.set("regi_id", core::Value(std::to_string(*m_user->registrationID())));
    else
        dictionary.set("regi_id", core::Value());
    dictionary.set("hvqs_cookie", core::Value());
    return core::Json::write(body);
}

std::optional<std::string> HVQPellinoRequest::JSONDataForUpdateTagsRequest() const
{
    if (!m_tags)
        return std::nullopt;
    return core::Json::write(
        core::Value::dictionary({ { "tags", tagsValue(*m_tags) }, { "hvqs_cookie", core::Value() } }));
}
