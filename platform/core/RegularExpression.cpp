/*
 * Wraps ICU's regex engine: make() turns the options into ICU flags, compiles the pattern once and
 * counts its groups, and the search and replace methods each build a fresh matcher from that
 * compiled pattern. The matcher holds the state of a search, so the expression itself does not
 * change after make(). Text reaches ICU through alias() without a copy, which ties a matcher to
 * the caller's buffer for the length of the call. A pattern that does not compile gives an Error,
 * while a search that cannot start gives no match and a failed replacement gives the text
 * unchanged.
 */
#include "platform/core/RegularExpression.h"

#include "platform/core/Strings.h"

#include <fmt/format.h>
#include <unicode/regex.h>

#include <climits>

namespace core {

// Shared by the copies of an expression and const once make() has filled it, so concurrent
// searches need no lock.
struct RegularExpression::Impl {
    std::u16string pattern;
    std::unique_ptr<icu::RegexPattern> compiled;
    std::size_t groups = 0;
};

namespace {

    // A read-only ICU view of our UTF-16 text; empty when ICU cannot index it.
    icu::UnicodeString alias(std::u16string_view text)
    {
        // ICU's lengths are int32_t, so a longer text would not survive the cast below.
        if (text.size() > static_cast<std::size_t>(INT32_MAX))
            return {};
        // The false says that the buffer need not end in NUL, which a string_view does not
        // promise. The view owns nothing, so text must outlive it.
        return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
    }

    // ICU reports -1 for a group that took no part, which becomes NotFound. Start 2 and end 5 give
    // location 2, length 3.
    Range rangeOf(int32_t start, int32_t end)
    {
        if (start < 0 || end < start)
            return Range::notFound();
        return Range { static_cast<std::size_t>(start), static_cast<std::size_t>(end - start) };
    }

}

RegularExpression::RegularExpression(std::shared_ptr<Impl const> impl)
    : m_impl(std::move(impl))
{
}

Result<RegularExpression> RegularExpression::make(std::u16string_view pattern, Options options)
{
    uint32_t flags = 0;
    if (options.caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.anchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options.dotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options.ignoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options.allowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options.useUnixLineSeparators)
        flags |= UREGEX_UNIX_LINES;
    if (options.useUnicodeWordBoundaries)
        flags |= UREGEX_UWORD;

    auto fail = [&](std::string reason) {
        return Error(std::string(errorDomain), invalidPatternErrorCode,
            fmt::format("The value “{}” is invalid.", fromU16(pattern)),
            Value::dictionary({ { "NSInvalidValue", fromU16(pattern) }, { "reason", reason } }));
    };
    // Without this check alias() would hand ICU an empty pattern, which compiles and matches at
    // every position.
    if (pattern.size() > static_cast<std::size_t>(INT32_MAX))
        return fail("pattern too long");

    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError {};
    auto impl = std::make_shared<Impl>();
    // Copied before compiling, since compile() is given a view of this member.
    impl->pattern = std::u16string(pattern);
    impl->compiled.reset(icu::RegexPattern::compile(alias(impl->pattern), flags, parseError, status));
    if (U_FAILURE(status) || !impl->compiled)
        return fail(fmt::format("{} at offset {}", u_errorName(status), parseError.offset));
    // ICU tells the group count through a matcher, so one without input is made just to ask.
    UErrorCode groupStatus = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> probe(impl->compiled->matcher(groupStatus));
    if (U_FAILURE(groupStatus) || !probe)
        return fail(u_errorName(groupStatus));
    impl->groups = static_cast<std::size_t>(probe->groupCount());
    return RegularExpression(std::move(impl));
}

Result<RegularExpression> RegularExpression::make(std::string_view utf8Pattern, Options options)
{
    // The temporary UTF-16 string lives until the call returns, and make() keeps its own copy of
    // the pattern.
    return make(std::u16string_view(toU16(utf8Pattern)), options);
}

std::vector<RegexMatch> RegularExpression::matches(std::u16string_view text) const
{
    return matches(text, Range { 0, text.size() });
}

std::vector<RegexMatch> RegularExpression::matches(std::u16string_view text, Range range) const
{
    std::vector<RegexMatch> result;
    // Comparing length with what is left after location avoids a sum that could wrap. In a text of
    // 10 units, location 8 with length 3 is refused (3 > 2), while location 10 with length 0
    // passes and can still match empty.
    if (range.location > text.size() || range.length > text.size() - range.location)
        return result;
    icu::UnicodeString input = alias(text);
    // A text of 2^31 units comes back from alias() empty, and its length 0 differs from the cast
    // size.
    if (input.length() != static_cast<int32_t>(text.size()))
        return result;
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to input rather than copying it, so input has to be a named variable that
    // outlives it.
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return result;
    // By ICU's defaults ^ and $ match at the edges of the region and lookaround does not see past
    // them. Reported offsets still count from the start of text, not of the region.
    matcher->region(static_cast<int64_t>(range.location), static_cast<int64_t>(range.end()), status);
    // find() moves on after an empty match by itself, so a pattern such as x* does not loop for
    // ever. An error part way keeps the matches already collected.
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        RegexMatch match;
        // Group 0 is the whole match, hence <=: two capture groups give three ranges.
        for (int32_t g = 0; g <= static_cast<int32_t>(m_impl->groups); ++g) {
            int32_t start = matcher->start(g, status);
            int32_t end = matcher->end(g, status);
            match.ranges.push_back(rangeOf(start, end));
        }
        result.push_back(std::move(match));
    }
    return result;
}

std::optional<RegexMatch> RegularExpression::firstMatch(std::u16string_view text) const
{
    return firstMatch(text, Range { 0, text.size() });
}

std::optional<RegexMatch> RegularExpression::firstMatch(std::u16string_view text, Range range) const
{
    // Matching stops at the first: run a matcher only that far.
    if (range.location > text.size() || range.length > text.size() - range.location)
        return std::nullopt;
    icu::UnicodeString input = alias(text);
    if (input.length() != static_cast<int32_t>(text.size()))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return std::nullopt;
    matcher->region(static_cast<int64_t>(range.location), static_cast<int64_t>(range.end()), status);
    // A search that fails inside ICU looks the same to the caller as one without a match.
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    RegexMatch match;
    for (int32_t g = 0; g <= static_cast<int32_t>(m_impl->groups); ++g)
        match.ranges.push_back(rangeOf(matcher->start(g, status), matcher->end(g, status)));
    return match;
}

std::u16string RegularExpression::replacingMatches(
    std::u16string_view text, std::u16string_view replacementTemplate) const
{
    icu::UnicodeString input = alias(text);
    // The template's length is checked too, because an empty view in its place would delete the
    // matches instead of replacing them.
    if (input.length() != static_cast<int32_t>(text.size())
        || replacementTemplate.size() > static_cast<std::size_t>(INT32_MAX))
        return std::u16string(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_impl->compiled->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return std::u16string(text);
    icu::UnicodeString replaced = matcher->replaceAll(alias(replacementTemplate), status);
    if (U_FAILURE(status))
        return std::u16string(text);
    return std::u16string(replaced.getBuffer(), static_cast<std::size_t>(replaced.length()));
}

std::string RegularExpression::replacingMatches(std::string_view utf8, std::string_view replacementTemplate) const
{
    return fromU16(replacingMatches(std::u16string_view(toU16(utf8)), std::u16string_view(toU16(replacementTemplate))));
}

std::u16string const& RegularExpression::pattern() const { return m_impl->pattern; }

std::size_t RegularExpression::numberOfCaptureGroups() const { return m_impl->groups; }

}
