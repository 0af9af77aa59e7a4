#pragma once

#include <string>
#include <string_view>

// NSMutableString(VestralAdditions) appendStringByTrimmingLeadingSpace: appends
// piece, without its first character when that and the last character of
// text are both white space or line breaks. Only one character is dropped.
void appendStringByTrimmingLeadingSpace(std::u16string& text, std::u16string_view piece);
// The same for a UTF-8 piece: ASCII, most of the text between tags, is
// widened straight onto text without a UTF-16 copy first.
void appendStringByTrimmingLeadingSpace(std::u16string& text, std::string_view piece);

// White space (Unicode Zs and tab) or a line break (U+000A...U+000D, U+0085,
// U+2028, U+2029).
bool isWhitespaceOrNewline(char16_t unit);
// White space alone: Unicode Zs and tab, no line breaks.
bool isWhitespace(char16_t unit);
