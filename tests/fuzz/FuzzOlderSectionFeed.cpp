// Any JSON through the older section-feed reader, as each of the feed names
// it treats apart: never a crash, and a section is handed over exactly when
// the reader says so.
#include "parsing/HVQFeedParser.h"

#include "model/HVQSection.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Stands in for the receiver of parsed sections and counts the calls, so the parser's return value
// can be compared with what it really delivered.
class CountingDelegate : public iDataParserDelegate {
public:
    void insertOrUpdateSection(std::shared_ptr<HVQSection> const& section, bool) override
    {
        // A null section aborts at the moment it is delivered, while the parser is still on the
        // stack, so the trace shows where it came from.
        if (!section)
            std::abort();
        ++count;
    }
    int count = 0;
};

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static bool const quiet = [] {
        core::log::setLevel(core::log::Level::Off);
        return true;
    }();
    (void)quiet;
    auto parsed = core::Json::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!parsed.ok())
        return 0;
    auto const& document = parsed.value();
    (void)sectionFeedFormatOfDocument(document);
    // Each name gets a new delegate and parser, so the count starts at 0 and nothing carries over
    // from the name before.
    for (auto const* name : { "world", "homepage", "feeds.slideshows", "video.latestvideo", "mostemailed" }) {
        auto delegate = std::make_shared<CountingDelegate>();
        HVQFeedParser parser(delegate);
        bool const handed = parser.parseSectionDictionary(
            document, core::Value::dictionary({ { "uniqueFeedName", name }, { "title", name } }));
        // True demands exactly one delivery and false none, so a section delivered twice fails as
        // well.
        if (delegate->count != (handed ? 1 : 0))
            std::abort();
    }
    // This parser has no delegate; the remaining readers return their results directly and are
    // only run for crashes.
    HVQFeedParser parser;
    (void)parser.parseArticleWithDictionary(document, false);
    (void)parser.parseArticleWithDictionary(document, false, false, true);
    (void)parser.assetFromAssetDictionary(document, "jumbo");
    (void)parser.parseLiveResultsInteractiveFromDictionary(document, "politics");
    return 0;
}
