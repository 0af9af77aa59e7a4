/*
 * Turns a numeric weather code into an error of the weather domain. The text is looked up once and
 * then stored twice, as the error's own description and under the standard key of its user info.
 */
#include "markets/HVQWeatherError.h"

#include "platform/core/Bundle.h"

core::Error hvqErrorForWeatherErrorCode(std::int64_t code)
{
    auto description = hvqLocalizedDescriptionForWeatherErrorCode(code);
    core::Dictionary userInfo;
    userInfo.set(core::Error::localizedDescriptionKey, core::Value(description));
    return core::Error(std::string(HVQWeatherErrorDomain), code, description, core::Value(std::move(userInfo)));
}

std::string hvqLocalizedDescriptionForWeatherErrorCode(std::int64_t code)
{
    std::string_view english;
    switch (code) {
    case HVQWeatherErrorUnknown:
        english = "An unknown error occurred.";
        break;
    case HVQWeatherErrorUnsupported:
        english = "Unsupported.";
        break;
    case HVQWeatherErrorResponseNotWellFormatted:
        english = "Response data is not well formatted.";
        break;
    case HVQWeatherErrorResponseEmpty:
        english = "Response data is empty.";
        break;
    case HVQWeatherErrorNoLocation:
        english = "A location was not provided.";
        break;
    default:
        // A code outside 0-4, such as 9, ends here with empty text; its error still carries the
        // domain and number.
        return {};
    }
    return core::Bundle::main().localizedString(english, english);
}
