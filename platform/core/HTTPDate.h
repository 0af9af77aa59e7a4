#pragma once

#include "platform/core/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Dates of HTTP headers ("Date", "Last-Modified", "Expires").
class HTTPDate {
public:
    // RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT"), RFC 850
    // ("Sunday, 06-Nov-94 08:49:37 GMT") or asctime ("Sun Nov  6 08:49:37 1994");
    // nothing for anything else.
    static std::optional<Date> parse(std::string_view text);
    // RFC 1123 in GMT, whole seconds.
    static std::string format(Date date);
};

}
