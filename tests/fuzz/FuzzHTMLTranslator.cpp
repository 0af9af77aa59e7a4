// Article bodies and short feed fields arrive as HTML from the feeds: the
// translator, the stripper and the styled-text build may not crash on any
// bytes, and every range they give stays inside the text.
#include "platform/core/Container.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "text/HTMLEntitiesParsing.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQHTMLStripper.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextRanges.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Aborts in every build, where an assert would vanish under NDEBUG, and abort is what the fuzzer
// records as a finding.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkInside(core::Range range, std::size_t length)
{
    // Compares with what is left after location rather than adding the two, as a sum of huge
    // values could overflow. The first test must come first to keep the subtraction from going
    // below zero. With length 10, {4, 6} and {10, 0} pass, while {4, 7} fails because 7 > 6.
    check(range.location <= length && range.length <= length - range.location);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool const once = [] {
        core::Container::setHomeForTesting("/tmp/hvq-fuzz-html-home");
        core::log::setLevel(core::log::Level::Off);
        return true;
    }();
    (void)once;
    std::string_view html(reinterpret_cast<char const*>(data), size);

    HVQHTMLTranslator translator;
    auto helper = translator.coreTextHelperFromHTML(html);
    if (helper) {
        auto const& text = translator.parsedUTF16String();
        // Record ranges are measured against the UTF-16 text. Without a text the length is 0, so
        // only an empty range at 0 passes.
        std::size_t length = text ? text->size() : 0;
        for (auto const& record : helper->attributes())
            checkInside(record->range(), length);
        auto const* links = helper->linkDictionary().asDictionary();
        if (links)
            for (auto const& [key, value] : links->entries())
                check(value.isString() && !value.asString()->empty());
        if (text) {
            auto body = translator.parsedString();
            // The input's size picks the sixth argument, from 0 to 4, so one corpus covers each
            // value: 12 bytes give 2.
            helper->attributedStringAndAttributesForCoreTextWithBody(body, "tagline", {}, {}, 17, size % 5,
                std::vector<std::string> { "pull" }, true,
                [&](auto styled, auto quotes, auto paragraphs, auto, auto end) {
                    check(styled != nullptr);
                    for (auto range : quotes)
                        (void)range;
                    for (auto range : paragraphs)
                        checkInside(range, styled->length());
                    // end is an index, not a length, so it must be strictly below the styled
                    // length; for an empty result only NotFound passes.
                    check(end == core::NotFound || end < styled->length());
                });
            (void)helper->attributedStringForBodyText(*body);
        }
    }

    auto stripper = HVQHTMLStripper::initToCollectURLsWithRange();
    stripper.stringAndTagsWithHTMLStripped(html, [](auto const& text, auto const& links) {
        // Link ranges count UTF-16 units, so the stripped text is converted before it is measured:
        // "é" is two bytes in UTF-8 but one unit here.
        std::size_t length = text ? core::toU16(*text).size() : 0;
        for (std::size_t i = 0; i < links.size(); ++i) {
            auto range = unboxRange(links[i]["range"]);
            // Must precede the dereference on the next line; a link whose range can't be unboxed
            // is itself a failure.
            check(range.has_value());
            checkInside(*range, length);
        }
    });
    // A second stripper, made without URL collection, sends the same bytes through the plain form
    // as well.
    HVQHTMLStripper plain;
    (void)plain.stringWithHTMLStripped(html);
    (void)stringByUnescapingHTMLEntities(html);
    return 0;
}
