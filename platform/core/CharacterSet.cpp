/*
 * Builds sets of code points on ICU's UnicodeSet and answers membership tests on them. Each
 * factory or set operation fills a fresh, modifiable set, then passes it through one helper that
 * freezes it behind a shared pointer to const. From then on it is only read, which is what lets
 * copies of a CharacterSet share one Impl. The predefined sets are built once, on first use, and
 * kept for the life of the process.
 */
#include "platform/core/CharacterSet.h"

#include <unicode/uniset.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace core {

struct CharacterSet::Impl {
    icu::UnicodeSet set;
};

namespace {

    // Takes the set by value so that callers can move theirs in. Freezing must come last: ICU
    // ignores changes to a frozen set.
    std::shared_ptr<CharacterSet::Impl const> frozen(icu::UnicodeSet set)
    {
        auto impl = std::make_shared<CharacterSet::Impl>();
        impl->set = std::move(set);
        impl->set.freeze();
        return impl;
    }

    // The backslashes are doubled in the patterns so that the escapes reach ICU's pattern parser,
    // which resolves the categories and code points itself.
    icu::UnicodeSet fromPattern(char const* pattern)
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet set(icu::UnicodeString(pattern, -1, icu::UnicodeString::kInvariant), status);
        // The patterns are ours and fixed; a failure here is a programming error.
        if (U_FAILURE(status))
            abort();
        return set;
    }

    // Adds one code point per byte, so it suits ASCII only: a UTF-8 sequence would come out as
    // several unrelated code points. The cast through unsigned char keeps a byte from turning into
    // a negative code point.
    icu::UnicodeSet fromAscii(std::string_view chars)
    {
        icu::UnicodeSet set;
        for (char c : chars)
            set.add(static_cast<UChar32>(static_cast<unsigned char>(c)));
        return set;
    }

    constexpr std::string_view alnumAscii = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

    icu::UnicodeSet urlSet(std::string_view extra)
    {
        auto set = fromAscii(alnumAscii);
        set.addAll(fromAscii(extra));
        return set;
    }

}

CharacterSet::CharacterSet(std::shared_ptr<Impl const> impl)
    : m_impl(std::move(impl))
{
}

// Defines a factory around a function-local static, which C++ initializes once even when several
// threads make the first call. Callers get a copy that shares the data.
#define HVQ_STATIC_SET(name, expression)                                                                               \
    CharacterSet CharacterSet::name()                                                                                  \
    {                                                                                                                  \
        static CharacterSet const set(frozen(expression));                                                             \
        return set;                                                                                                    \
    }

// The URL sets differ in their delimiters: the path set leaves out ';' and '?', the host set has
// the square brackets but no '/' or '@', and the user and password sets have none of ':', '@' and
// '/'. No URL set holds '%'.
HVQ_STATIC_SET(whitespace, fromPattern("[\\p{Zs}\\u0009]"))
HVQ_STATIC_SET(newline, fromPattern("[\\u000A-\\u000D\\u0085\\u2028\\u2029]"))
HVQ_STATIC_SET(whitespaceAndNewline, fromPattern("[\\p{Zs}\\u0009\\u000A-\\u000D\\u0085\\u2028\\u2029]"))
HVQ_STATIC_SET(alphanumeric, fromPattern("[\\p{L}\\p{M}\\p{N}]"))
HVQ_STATIC_SET(letters, fromPattern("[\\p{L}\\p{M}]"))
HVQ_STATIC_SET(decimalDigits, fromPattern("[\\p{Nd}]"))
HVQ_STATIC_SET(punctuation, fromPattern("[\\p{P}]"))
HVQ_STATIC_SET(urlQueryAllowed, urlSet("-._~!$&'()*+,;=:@/?"))
HVQ_STATIC_SET(urlFragmentAllowed, urlSet("-._~!$&'()*+,;=:@/?"))
HVQ_STATIC_SET(urlPathAllowed, urlSet("-._~!$&'()*+,=:@/"))
HVQ_STATIC_SET(urlHostAllowed, urlSet("-._~!$&'()*+,;=:[]"))
HVQ_STATIC_SET(urlUserAllowed, urlSet("-._~!$&'()*+,;="))
HVQ_STATIC_SET(urlPasswordAllowed, urlSet("-._~!$&'()*+,;="))

#undef HVQ_STATIC_SET

CharacterSet CharacterSet::fromCharacters(std::string_view utf8)
{
    icu::UnicodeSet set;
    std::int64_t i = 0;
    std::int64_t const length = static_cast<std::int64_t>(utf8.size());
    while (i < length) {
        UChar32 c;
        // Moves i past one whole sequence: the bytes C3 A9 add U+00E9 and advance i by 2.
        // Ill-formed bytes add U+FFFD to the set instead of failing.
        U8_NEXT_OR_FFFD(utf8.data(), i, length, c);
        set.add(c);
    }
    return CharacterSet(frozen(std::move(set)));
}

// Both ends are included. A reversed range, or one that starts above U+10FFFF, gives an empty set;
// a last value beyond that limit is cut back to it.
CharacterSet CharacterSet::fromRange(char32_t first, char32_t last)
{
    icu::UnicodeSet set;
    if (first <= last && first <= 0x10FFFF)
        set.add(static_cast<UChar32>(first), static_cast<UChar32>(last > 0x10FFFF ? 0x10FFFF : last));
    return CharacterSet(frozen(std::move(set)));
}

CharacterSet CharacterSet::inverted() const
{
    // Copies of a frozen set stay frozen, so start from a thawed one.
    icu::UnicodeSet set;
    set.addAll(m_impl->set);
    // The complement is taken over the full range up to U+10FFFF, so it also holds unassigned code
    // points.
    set.complement();
    return CharacterSet(frozen(std::move(set)));
}

CharacterSet CharacterSet::unionWith(CharacterSet const& other) const
{
    // Copies of a frozen set stay frozen, so start from a thawed one.
    icu::UnicodeSet set;
    set.addAll(m_impl->set);
    set.addAll(other.m_impl->set);
    return CharacterSet(frozen(std::move(set)));
}

CharacterSet CharacterSet::subtracting(CharacterSet const& other) const
{
    // Copies of a frozen set stay frozen, so start from a thawed one.
    icu::UnicodeSet set;
    set.addAll(m_impl->set);
    set.removeAll(other.m_impl->set);
    return CharacterSet(frozen(std::move(set)));
}

bool CharacterSet::contains(char32_t codePoint) const
{
    // The range test comes before the cast, since a large char32_t would become a negative
    // UChar32.
    return codePoint <= 0x10FFFF && m_impl->set.contains(static_cast<UChar32>(codePoint));
}

}
