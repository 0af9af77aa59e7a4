#pragma once

#include "platform/core/Range.h"

#include <functional>
#include <string_view>
#include <vector>

namespace core {

// Words as ICU's word break rules find them: letters, numbers, kana and
// ideographs; the spaces and punctuation between them are no words.
std::vector<Range> wordRanges(std::u16string_view text);
void forEachWord(std::u16string_view text, std::function<void(Range)> const& body);
// The words of text, counted up to atMost: the break rules stop there.
std::size_t countWords(std::u16string_view text, std::size_t atMost);
// The same for UTF-8 text, read where it lies; ill-formed bytes count as
// U+FFFD, as a conversion to UTF-16 gives them.
std::size_t countWords(std::string_view utf8, std::size_t atMost);

// Paragraphs end at "\n", "\r", "\r\n", U+0085 or U+2029; the ranges leave
// the terminators out. An empty paragraph between two terminators counts,
// the empty rest after a final terminator does not.
std::vector<Range> paragraphRanges(std::u16string_view text);

}
