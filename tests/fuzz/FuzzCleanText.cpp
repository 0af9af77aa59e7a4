// Clean text with tag records comes from the content service: hostile
// positions, lengths and names may not crash the translation, and the kept
// ranges that fit the text stay usable by the styled-text build.
#include "platform/core/Container.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQHTMLTranslator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The first bytes, four at a time, become records; the rest is the text.
char const* const names[] = { "p", "li", "ol", "ul", "a", "b", "strong", "em", "i", "blockquote", "br", "hr", "dl",
    "dd", "h4", "h5", "sub", "sup", "embeddedmedia", "" };

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool const once = [] {
        core::Container::setHomeForTesting("/tmp/hvq-fuzz-clean-home");
        core::log::setLevel(core::log::Level::Off);
        return true;
    }();
    (void)once;
    if (size < 1)
        return 0;
    std::size_t count = std::min<std::size_t>(data[0] % 32, (size - 1) / 4);
    core::Array tags;
    for (std::size_t i = 0; i < count; ++i) {
        uint8_t const* r = data + 1 + 4 * i;
        core::Dictionary attributes { { "href", core::Value("http://x/") },
            { "class", core::Value(r[3] & 1 ? "pull" : "") }, { "data-tag", core::Value(r[3] & 2 ? "subhead" : "") },
            { "embedded_id", core::Value("12") } };
        std::int64_t position = r[1];
        std::int64_t length = r[2];
        if (r[3] & 4)
            position = -position;
        if (r[3] & 8)
            length = 2147483647 - length;
        tags.push_back(core::Value::dictionary(
            { { "tag_name", core::Value(names[r[0] % std::size(names)]) }, { "tag_position", core::Value(position) },
                { "tag_length", core::Value(length) }, { "tag_attributes", core::Value(attributes) } }));
    }
    std::string_view body(reinterpret_cast<char const*>(data + 1 + 4 * count), size - 1 - 4 * count);
    std::vector<std::int64_t> media { 0, 3, 1000 };
    std::vector<std::int64_t> ads { 7 };
    HVQHTMLTranslator translator;
    auto helper = translator.coreTextHelperForBodyMovingPositions(body, core::Value(tags), &media, &ads);
    if (!helper || !translator.parsedString())
        std::abort();
    (void)HVQHTMLTranslator::parseEmbeddedMediaTags(core::Value(tags));
    auto text = translator.parsedString();
    // Blockquote paragraphs are given as the text stood when each was
    // collected, so only the build itself is checked here.
    helper->attributedStringAndAttributesForCoreTextWithBody(text, {}, {}, {}, 17, 1,
        std::vector<std::string> { "pull" }, true, [&](auto styled, auto, auto, auto, auto end) {
            if (!styled || (end != core::NotFound && end >= styled->length()))
                std::abort();
        });
    (void)helper->attributedStringForBodyText(*text);
    return 0;
}
