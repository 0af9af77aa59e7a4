/*
 * Splits a URI reference into parts, joins parts back into a string and resolves a reference
 * against a base. parse() cuts fragment, query, scheme and authority off in that order and takes
 * what is left as the path; each piece is checked for the characters it may hold and none is
 * decoded. resolve() and recompose() take parts that are already split and do not check them
 * again. The functions share no state.
 */
#include "platform/core/URLParts.h"
#include "platform/core/ByteScanning.h"

namespace core::urlparts {

namespace {

    // ASCII ranges are compared directly, so the locale plays no part and bytes above 0x7F fail
    // whether char is signed or not.
    bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

    bool isSubDelim(char c)
    {
        switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
        }
    }

    // Every character is allowed by extra (besides unreserved and sub-delims),
    // and every "%" starts a two-digit escape.
    template<typename Extra> bool validChars(std::string_view s, Extra extra)
    {
        // i is below size(), so size() - i cannot wrap. "%4" at the end leaves 2 characters and is
        // refused before s[i + 1] is read.
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c == '%') {
                if (s.size() - i < 3 || !isHexDigit(s[i + 1]) || !isHexDigit(s[i + 2]))
                    return false;
                // Skips the two hex digits; the loop's own ++i steps past the "%".
                i += 2;
                continue;
            }
            if (!isUnreserved(c) && !isSubDelim(c) && !extra(c))
                return false;
        }
        return true;
    }

    bool validScheme(std::string_view s)
    {
        if (s.empty() || !isAlpha(s[0]))
            return false;
        for (char c : s) {
            if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
                return false;
        }
        return true;
    }

    bool validIPLiteral(std::string_view inside)
    {
        if (inside.empty())
            return false;
        // "v1.a:b" takes this branch. validChars() would let an escape through, so "%" is ruled
        // out separately.
        if (inside[0] == 'v' || inside[0] == 'V')
            return validChars(inside.substr(1), [](char c) { return c == ':'; })
                && inside.find('%') == std::string_view::npos;
        for (char c : inside) {
            if (!isHexDigit(c) && c != ':' && c != '.')
                return false;
        }
        return inside.find(':') != std::string_view::npos;
    }

    bool parseAuthority(std::string_view authority, Parts& parts)
    {
        // Splitting at the last "@" leaves an earlier one in the userinfo, where it is refused:
        // "a@b@c" fails.
        std::size_t at = authority.rfind('@');
        if (at != std::string_view::npos) {
            std::string_view userinfo = authority.substr(0, at);
            if (!validChars(userinfo, [](char c) { return c == ':'; }))
                return false;
            parts.userinfo = std::string(userinfo);
            authority.remove_prefix(at + 1);
        }
        std::string_view host;
        // A bracketed host is cut out first because its own colons must not be taken for the port
        // separator.
        if (!authority.empty() && authority[0] == '[') {
            std::size_t close = authority.find(']');
            if (close == std::string_view::npos || !validIPLiteral(authority.substr(1, close - 1)))
                return false;
            host = authority.substr(0, close + 1);
            authority.remove_prefix(close + 1);
            // After "]" there may be nothing or a port, so "[::1]x" fails.
            if (!authority.empty() && authority[0] != ':')
                return false;
        } else {
            // With "a:b:80" the host would be "a:b", and the check below refuses its colon.
            // Without a colon, substr takes the whole authority.
            std::size_t colon = authority.rfind(':');
            host = authority.substr(0, colon);
            if (!validChars(host, [](char) { return false; }))
                return false;
            // Leaves either nothing, meaning no port, or the port with its colon in front.
            authority.remove_prefix(colon == std::string_view::npos ? authority.size() : colon);
        }
        parts.host = std::string(host);
        // "host:" leaves just ":", so the port is set but empty, and recompose() can write the
        // colon back.
        if (!authority.empty()) {
            std::string_view digits = authority.substr(1);
            if (!validPort(digits))
                return false;
            parts.port = std::string(digits);
        }
        return true;
    }

    auto const pathExtra = [](char c) { return c == ':' || c == '@' || c == '/'; };
    auto const queryExtra = [](char c) { return c == ':' || c == '@' || c == '/' || c == '?'; };

}

// Empty digits count as valid, with value 0. The limit of five characters also keeps value at
// 99999 or less, so the sum cannot overflow; it refuses "000080" although "00080" passes.
bool validPort(std::string_view digits)
{
    if (digits.size() > 5)
        return false;
    long value = 0;
    for (char c : digits) {
        if (!isDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

std::optional<Parts> parse(std::string_view s)
{
    Parts parts;
    // The fragment goes first because "?", "/" and ":" after the "#" belong to it. A second "#"
    // stays in the fragment and fails the check.
    if (std::size_t hash = s.find('#'); hash != std::string_view::npos) {
        std::string_view fragment = s.substr(hash + 1);
        if (!validChars(fragment, queryExtra))
            return std::nullopt;
        parts.fragment = std::string(fragment);
        s = s.substr(0, hash);
    }
    // The first "?" starts the query; later ones are part of it.
    if (std::size_t question = s.find('?'); question != std::string_view::npos) {
        std::string_view query = s.substr(question + 1);
        if (!validChars(query, queryExtra))
            return std::nullopt;
        parts.query = std::string(query);
        s = s.substr(0, question);
    }
    if (std::size_t colon = s.find(':'); colon != std::string_view::npos) {
        std::size_t slash = s.find('/');
        // A colon after a slash belongs to the path: "a/b:c" has no scheme.
        if (slash == std::string_view::npos || colon < slash) {
            // An invalid scheme is no error here. "1a:b" keeps its colon and goes on as a path.
            if (validScheme(s.substr(0, colon))) {
                parts.scheme = std::string(s.substr(0, colon));
                s.remove_prefix(colon + 1);
            }
        }
    }
    if (s.size() >= 2 && s[0] == '/' && s[1] == '/') {
        s.remove_prefix(2);
        std::size_t slash = s.find('/');
        std::string_view authority = s.substr(0, slash);
        parts.hasAuthority = true;
        if (!parseAuthority(authority, parts))
            return std::nullopt;
        s.remove_prefix(authority.size());
    }
    if (!validChars(s, pathExtra))
        return std::nullopt;
    parts.path = std::string(s);
    return parts;
}

// Tests whether a part is present, not whether it is empty, so "a?" keeps its "?" and stays
// distinct from "a".
std::string recompose(Parts const& parts)
{
    std::string out;
    if (parts.scheme) {
        out += *parts.scheme;
        out += ':';
    }
    if (parts.hasAuthority) {
        out += "//";
        if (parts.userinfo) {
            out += *parts.userinfo;
            out += '@';
        }
        out += parts.host;
        if (parts.port) {
            out += ':';
            out += *parts.port;
        }
    }
    out += parts.path;
    if (parts.query) {
        out += '?';
        out += *parts.query;
    }
    if (parts.fragment) {
        out += '#';
        out += *parts.fragment;
    }
    return out;
}

// Moves the path from input to output one segment at a time. For "/a/b/../c" the output grows to
// "/a/b", the ".." cuts it to "/a", and "/c" follows, giving "/a/c".
std::string removeDotSegments(std::string_view input)
{
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Removes "/." and keeps the second slash, which starts the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            if (input == "/..")
                input = "/";
            else
                input.remove_prefix(3);
            // Drops the last segment with its slash. On empty output nothing is erased, so "/../a"
            // becomes "/a".
            std::size_t last = output.rfind('/');
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search starts after a leading slash, so each pass takes at least one character
            // and the loop ends.
            std::size_t start = input[0] == '/' ? 1 : 0;
            std::size_t next = input.find('/', start);
            std::string_view segment = input.substr(0, next);
            output += segment;
            input.remove_prefix(segment.size());
        }
    }
    return output;
}

namespace {

    // Replaces what follows the base's last slash: "/a/b" with "c" gives "/a/c". An authority with
    // an empty path needs the added "/", or host and path would run together.
    std::string merge(Parts const& base, std::string_view referencePath)
    {
        if (base.hasAuthority && base.path.empty())
            return "/" + std::string(referencePath);
        std::size_t slash = base.path.rfind('/');
        if (slash == std::string::npos)
            return std::string(referencePath);
        return base.path.substr(0, slash + 1) + std::string(referencePath);
    }

}

Parts resolve(Parts const& reference, Parts const& base)
{
    Parts target;
    if (reference.scheme) {
        target = reference;
        target.path = removeDotSegments(reference.path);
        return target;
    }
    if (reference.hasAuthority) {
        target = reference;
        target.path = removeDotSegments(reference.path);
    } else {
        if (reference.path.empty()) {
            target.path = base.path;
            // The base's query is inherited only when the reference has neither path nor query.
            target.query = reference.query ? reference.query : base.query;
        } else {
            if (reference.path[0] == '/')
                target.path = removeDotSegments(reference.path);
            else
                target.path = removeDotSegments(merge(base, reference.path));
            target.query = reference.query;
        }
        target.hasAuthority = base.hasAuthority;
        target.userinfo = base.userinfo;
        target.host = base.host;
        target.port = base.port;
    }
    target.scheme = base.scheme;
    // The base's fragment is never inherited.
    target.fragment = reference.fragment;
    return target;
}

}
