#include "platform/core/TextBoundaries.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <climits>
#include <memory>

namespace core {

namespace {

    // Break iterators are costly to make and not thread-safe: one per thread.
    icu::BreakIterator* wordIterator()
    {
        thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> made(
                icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status))
                made.reset();
            return made;
        }();
        return iterator.get();
    }

    // Each word of the text utext reads in turn, until body answers false;
    // the ranges are in utext's units. Closes utext.
    template<typename Body> void visitWords(UText* utext, Body const& body)
    {
        icu::BreakIterator* iterator = wordIterator();
        if (!iterator) {
            utext_close(utext);
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        iterator->setText(utext, status);
        if (U_SUCCESS(status)) {
            int32_t start = iterator->first();
            for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
                if (iterator->getRuleStatus() >= UBRK_WORD_NONE_LIMIT
                    && !body(Range { static_cast<std::size_t>(start), static_cast<std::size_t>(end - start) }))
                    break;
            }
        }
        // Leave the iterator pointing at nothing of ours before the text goes.
        UErrorCode resetStatus = U_ZERO_ERROR;
        static char16_t const empty[1] = { 0 };
        UText* none = utext_openUChars(nullptr, empty, 0, &resetStatus);
        iterator->setText(none, resetStatus);
        utext_close(none);
        utext_close(utext);
    }

    template<typename Body> void visitWords(std::u16string_view text, Body const& body)
    {
        if (text.empty() || text.size() > static_cast<std::size_t>(INT32_MAX))
            return;
        UErrorCode status = U_ZERO_ERROR;
        UText* utext = utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        if (U_SUCCESS(status))
            visitWords(utext, body);
    }

}

void forEachWord(std::u16string_view text, std::function<void(Range)> const& body)
{
    visitWords(text, [&](Range range) {
        body(range);
        return true;
    });
}

std::size_t countWords(std::u16string_view text, std::size_t atMost)
{
    std::size_t count = 0;
    if (atMost > 0)
        visitWords(text, [&](Range) { return ++count < atMost; });
    return count;
}

namespace {

    // Whether the text has at least atMost words, by a cheap count that never
    // exceeds the break rules' one: each stretch between ASCII white space
    // that holds an ASCII letter or digit holds at least one word, and white
    // space always ends a word, so no two stretches share one.
    bool hasAtLeastWords(std::string_view utf8, std::size_t atMost)
    {
        std::size_t count = 0;
        bool counted = false; // the current stretch already counted
        for (char c : utf8) {
            if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                counted = false;
            } else if (!counted && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
                counted = true;
                if (++count >= atMost)
                    return true;
            }
        }
        return false;
    }

}

std::size_t countWords(std::string_view utf8, std::size_t atMost)
{
    std::size_t count = 0;
    if (atMost == 0 || utf8.empty() || utf8.size() > static_cast<std::size_t>(INT32_MAX))
        return count;
    // A long text reaches the limit long before its end, where the break
    // rules would give the same answer at many times the cost.
    if (hasAtLeastWords(utf8, atMost))
        return atMost;
    // Read where it lies, with no copy.
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    if (U_SUCCESS(status))
        visitWords(utext, [&](Range) { return ++count < atMost; });
    return count;
}

std::vector<Range> wordRanges(std::u16string_view text)
{
    std::vector<Range> ranges;
    forEachWord(text, [&](Range range) { ranges.push_back(range); });
    return ranges;
}

std::vector<Range> paragraphRanges(std::u16string_view text)
{
    std::vector<Range> ranges;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        char16_t c = text[i];
        if (c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2029') {
            ranges.push_back(Range { start, i - start });
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
            continue;
        }
        ++i;
    }
    if (start < text.size())
        ranges.push_back(Range { start, text.size() - start });
    return ranges;
}

}
