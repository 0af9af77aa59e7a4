#pragma once

#include "platform/core/URL.h"
#include "platform/core/Value.h"

#include <optional>
#include <string>

// The query split at "&", each piece at "=": key and value percent-decoded;
// text after a second "=" is dropped, pieces without "=" are skipped, a later
// key replaces an earlier one.
core::Dictionary parametersDictionary(core::URL const& url);
// The URL whose query holds its parameters merged with the given ones (the
// given win), each name and value escaped; the URL itself when no parameter
// is a string; none for none.
std::optional<core::URL> URLWithURL(std::optional<core::URL> const& url, core::Value const& additionalParameters);
// Names and values escaped as URLWithURL does, joined "a=1&b=2" in order;
// values that are not strings or numbers are skipped.
std::string queryStringFromParameters(core::Value const& parameters);
// The scheme, lower-cased, is "http" or "https".
bool usesHTTP(core::URL const& url);
// Equal once both are rebuilt from scheme, host and path alone; a URL
// missing any of those equals nothing.
bool isEqualToURLIgnoringParameters(core::URL const& url, core::URL const& other);
