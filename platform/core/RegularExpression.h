#pragma once

#include "platform/core/Range.h"
#include "platform/core/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One match: the whole range first, then one range per capture group
// (NotFound for a group that took no part).
struct RegexMatch {
    std::vector<Range> ranges;

    Range range() const { return ranges.empty() ? Range::notFound() : ranges[0]; }
    Range rangeAt(std::size_t group) const { return group < ranges.size() ? ranges[group] : Range::notFound(); }
    std::size_t numberOfRanges() const { return ranges.size(); }
};

// An ICU regular expression over UTF-16 text; ranges count code units.
// A compiled expression is immutable and may be used from any thread.
class RegularExpression {
public:
    struct Options {
        bool caseInsensitive = false;
        bool anchorsMatchLines = false;
        bool dotMatchesLineSeparators = false;
        bool ignoreMetacharacters = false;
        bool allowCommentsAndWhitespace = false;
        bool useUnixLineSeparators = false;
        bool useUnicodeWordBoundaries = false;
    };

    static constexpr std::string_view errorDomain = "NSCocoaErrorDomain";
    static constexpr std::int64_t invalidPatternErrorCode = 2048;

    static Result<RegularExpression> make(std::u16string_view pattern, Options options);
    static Result<RegularExpression> make(std::u16string_view pattern) { return make(pattern, Options {}); }
    static Result<RegularExpression> make(std::string_view utf8Pattern, Options options);
    static Result<RegularExpression> make(std::string_view utf8Pattern) { return make(utf8Pattern, Options {}); }

    // Matches left to right within range (the whole text by default).
    std::vector<RegexMatch> matches(std::u16string_view text) const;
    std::vector<RegexMatch> matches(std::u16string_view text, Range range) const;
    std::optional<RegexMatch> firstMatch(std::u16string_view text) const;
    std::optional<RegexMatch> firstMatch(std::u16string_view text, Range range) const;
    std::size_t numberOfMatches(std::u16string_view text) const { return matches(text).size(); }

    // Replaces every match; the template refers to groups as $0, $1, ...
    // and escapes with a backslash.
    std::u16string replacingMatches(std::u16string_view text, std::u16string_view replacementTemplate) const;
    std::string replacingMatches(std::string_view utf8, std::string_view replacementTemplate) const;

    std::u16string const& pattern() const;
    std::size_t numberOfCaptureGroups() const;

    struct Impl;

private:
    explicit RegularExpression(std::shared_ptr<Impl const>);
    std::shared_ptr<Impl const> m_impl;
};

}
