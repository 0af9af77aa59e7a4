#pragma once

#include <string>
#include <string_view>

// "&amp;", then "&gt;", then "&lt;" decoded, in that order, so a doubly
// escaped "&amp;lt;" ends as "<". No other entity is touched.
std::string stringByDecodingHTML(std::string_view text);
// UTF-8 percent escapes for every character a URL may not hold and for each
// of "!*'();:@&=+$,/?%#[]", so the result can stand as one query value.
std::string stringByEscapingUnsafeURIComponents(std::string_view text);
