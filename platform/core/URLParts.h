#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core::urlparts {

// A URI reference split as RFC 3986 splits it; every part is kept exactly as
// written (still percent-encoded), so recompose() gives the input back.
struct Parts {
    std::optional<std::string> scheme;
    bool hasAuthority = false;
    std::optional<std::string> userinfo;
    std::string host; // brackets of an IP literal included
    std::optional<std::string> port; // digits as written, possibly empty
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// Strict syntax check: any character a URI may not hold (space, control,
// non-ASCII, '"', '<', '>', '\', '^', '`', '{', '|', '}'), a bad "%" escape,
// brackets outside the host or a malformed port make it fail.
std::optional<Parts> parse(std::string_view reference);
std::string recompose(Parts const&);
// RFC 3986 section 5.2.2, strict.
Parts resolve(Parts const& reference, Parts const& base);
std::string removeDotSegments(std::string_view path);

bool validPort(std::string_view digits);

}
