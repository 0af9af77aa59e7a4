/*
 * Parses the service's JSON answer into typed fields and pairs it with the HTTP response. Parsing
 * never fails outwardly: whatever is missing or of the wrong type keeps its default, so callers
 * judge an answer by its status and status code. The device's details come from the first entry of
 * "results". The string and enum converters serve both directions, reading an answer and writing
 * it back out for the description.
 */
#include "alerts/HVQPellinoResult.h"

#include "platform/core/Json.h"

#include <fmt/format.h>

namespace {

// Gives none for a value that is not a string, which is how mistyped fields end up absent.
std::optional<std::string> textOf(core::Value const& value)
{
    if (auto const* text = value.asString())
        return std::string(*text);
    return std::nullopt;
}

// Skips blanks, takes one sign, then reads digits up to the first other character: "-18000x" gives
// -18000 and "abc" gives 0. None is returned only when the digits overflow.
std::optional<std::int64_t> leadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Tested before multiplying, since signed overflow is undefined. At 922337203685477580 a
        // next digit of 7 still fits, but 8 is rejected, even after a minus sign.
        if (value > (INT64_MAX - (text[i] - '0')) / 10)
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    if (!any)
        return 0;
    return negative ? -value : value;
}

}

HVQPellinoResult::HVQPellinoResult(core::Value const& dictionary)
{
    if (!dictionary.isDictionary())
        return;
    if (auto text = textOf(dictionary["status"]))
        status = responseStatusForString(*text);
    if (dictionary["timestamp"].isNumber())
        timestamp = dictionary["timestamp"].integerValue();
    if (dictionary["errors"].isDictionary())
        errors = dictionary["errors"];
    // Entries after the first are ignored. The top-level fields set above stay valid when there
    // are no results.
    auto const* results = dictionary["results"].asArray();
    if (!results || results->empty())
        return;
    auto const& first = (*results)[0];
    // The first entry may be a bare string instead of a device object. With ["success"] only the
    // device status is set, and tags, IDs and the rest stay at their defaults.
    if (auto text = textOf(first)) {
        pellinoStatus = pellinoStatusForString(*text);
        return;
    }
    if (!first.isDictionary())
        return;
    if (auto const* list = first["tags"].asArray()) {
        // Entries that are not strings are dropped, yet the list itself counts as present: ["a",
        // 3] gives one tag, and [3] gives an empty list, not an absent one.
        std::vector<std::string> strings;
        for (auto const& tag : *list)
            if (auto text = textOf(tag))
                strings.push_back(*text);
        tags = std::move(strings);
    }
    GUID = textOf(first["guid"]);
    pellinoID = textOf(first["id"]);
    iOSVersion = textOf(first["os_version"]);
    cookieString = textOf(first["hvqs_cookie"]);
    registrationID = textOf(first["regi_id"]);
    // The service sends the offset as text. An overflowing number becomes 0, the same as no time
    // zone at all.
    if (auto text = textOf(first["timezone"]))
        timezone = leadingInteger(*text).value_or(0);
    if (auto text = textOf(first["send_method"]))
        sendMethod = sendMethodForString(*text);
    if (auto text = textOf(first["status"]))
        pellinoStatus = pellinoStatusForString(*text);
}

HVQPellinoResult HVQPellinoResult::withData(std::string_view data)
{
    auto parsed = core::Json::parse(data);
    if (!parsed)
        return {};
    return HVQPellinoResult(parsed.value());
}

// The three statuses are written even when unknown, but optional fields only when present. A time
// zone of 0 stands for absent and is left out.
core::Value HVQPellinoResult::JSONDictionary() const
{
    core::Value out = core::Value::dictionary({ { "status", core::Value(stringForResponseStatus(status)) } });
    auto& dictionary = out.mutableDictionary();
    if (timestamp)
        dictionary.set("timestamp", core::Value(*timestamp));
    core::Value first = core::Value::dictionary({});
    auto& device = first.mutableDictionary();
    if (tags) {
        core::Array list;
        for (auto const& tag : *tags)
            list.push_back(core::Value(tag));
        device.set("tags", core::Value(std::move(list)));
    }
    auto put = [&](char const* key, std::optional<std::string> const& text) {
        if (text)
            device.set(key, core::Value(*text));
    };
    put("guid", GUID);
    put("id", pellinoID);
    put("hvqs_cookie", cookieString);
    put("regi_id", registrationID);
    device.set("send_method", core::Value(stringForSendMethod(sendMethod)));
    device.set("status", core::Value(stringForPellinoStatus(pellinoStatus)));
    if (timezone != 0)
        device.set("timezone", core::Value(std::to_string(timezone)));
    dictionary.set("results", core::Value::array({ std::move(first) }));
    return out;
}

// The match is exact and case-sensitive, so "ok" gives StatusUnknown and the answer is then not
// taken as a success.
std::int64_t HVQPellinoResult::responseStatusForString(std::string_view text)
{
    if (text == "OK")
        return StatusOK;
    if (text == "Not Found")
        return StatusNotFound;
    if (text == "Bad Request")
        return StatusBadRequest;
    return StatusUnknown;
}

std::string HVQPellinoResult::stringForResponseStatus(std::int64_t value)
{
    switch (value) {
    case StatusOK:
        return "OK";
    case StatusNotFound:
        return "Not Found";
    case StatusBadRequest:
        return "Bad Request";
    default:
        return "UNKNOWN";
    }
}

std::int64_t HVQPellinoResult::sendMethodForString(std::string_view text)
{
    return text == "apn" ? SendMethodAPN : SendMethodUnknown;
}

std::string HVQPellinoResult::stringForSendMethod(std::int64_t method)
{
    return method == SendMethodAPN ? "apn" : "unknown";
}

// The spellings differ in case, capitals for the device states but lower case for "success", and
// must stay as they are for the comparison to match.
std::int64_t HVQPellinoResult::pellinoStatusForString(std::string_view text)
{
    if (text == "ACTIVE")
        return DeviceActive;
    if (text == "INACTIVE")
        return DeviceInactive;
    if (text == "success")
        return DeviceSuccess;
    return DeviceUnknown;
}

std::string HVQPellinoResult::stringForPellinoStatus(std::int64_t value)
{
    switch (value) {
    case DeviceActive:
        return "ACTIVE";
    case DeviceInactive:
        return "INACTIVE";
    case DeviceSuccess:
        return "success";
    default:
        return "UNKNOWN";
    }
}

// A body that does not parse still gives a usable response: the HTTP status code is kept and the
// result's status is StatusUnknown.
HVQPellinoResponse::HVQPellinoResponse(std::shared_ptr<net::HTTPURLResponse const> response, std::string_view data)
    : m_response(std::move(response))
    , m_result(HVQPellinoResult::withData(data))
{
}

HVQPellinoResponse::HVQPellinoResponse(
    std::shared_ptr<net::HTTPURLResponse const> response, core::Value const& dictionary)
    : m_response(std::move(response))
    , m_result(dictionary)
{
}

std::string HVQPellinoResponse::description() const
{
    return fmt::format("HVQPellinoResponse {}\n{}", statusCode(), core::Json::write(m_result.JSONDictionary()));
}
