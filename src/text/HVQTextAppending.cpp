/*
 * Appends pieces to a UTF-16 text so that white space meeting at a seam loses one character. The
 * character tests behind this index two lookup tables that are filled on first use and only read
 * afterwards.
 */
#include "text/HVQTextAppending.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/Strings.h"

#include <algorithm>

#include <array>

namespace {

// Both sets hold only code points of the basic plane, so a table of one bit
// per unit answers for any unit (surrogates are in neither).
struct UnitTable {
    std::array<bool, 0x10000> whitespace {};
    std::array<bool, 0x10000> whitespaceOrNewline {};
    UnitTable()
    {
        auto spaces = core::CharacterSet::whitespace();
        auto all = core::CharacterSet::whitespaceAndNewline();
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            whitespace[c] = spaces.contains(c);
            whitespaceOrNewline[c] = all.contains(c);
        }
    }
};

UnitTable const& table()
{
    // Built once, on the first call; the language makes that initialisation safe across threads.
    static UnitTable const instance;
    return instance;
}

}

bool isWhitespaceOrNewline(char16_t unit) { return table().whitespaceOrNewline[unit]; }

bool isWhitespace(char16_t unit) { return table().whitespace[unit]; }

void appendStringByTrimmingLeadingSpace(std::u16string& text, std::u16string_view piece)
{
    if (piece.empty())
        return;
    // With "a " in text, " b" gives "a b", while two leading spaces still leave one of them. An
    // empty text keeps the piece whole.
    if (!text.empty() && isWhitespaceOrNewline(piece.front()) && isWhitespaceOrNewline(text.back()))
        piece.remove_prefix(1);
    text.append(piece);
}

void appendStringByTrimmingLeadingSpace(std::u16string& text, std::string_view piece)
{
    // The cast matters where char is signed: a byte such as 0xE2 would be negative and pass as
    // ASCII.
    if (!std::all_of(piece.begin(), piece.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        appendStringByTrimmingLeadingSpace(text, std::u16string_view(core::toU16(piece)));
        return;
    }
    if (piece.empty())
        return;
    if (!text.empty() && isWhitespaceOrNewline(static_cast<char16_t>(piece.front()))
        && isWhitespaceOrNewline(text.back()))
        piece.remove_prefix(1);
    text.append(piece.begin(), piece.end());
}
