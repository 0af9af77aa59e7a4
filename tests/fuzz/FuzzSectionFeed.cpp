// Any bytes as a section feed, read for the top news, the photo section and
// an ordinary one, on a tablet and on a phone. A feed that is an object must
// always make a section.
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"

#include "platform/core/Json.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto feed = core::Json::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!feed.ok())
        return 0;
    for (bool phone : { false, true }) {
        HVQModelHooks::install([&](HVQModelHooks& model) { model.isPhoneUserInterface = [phone] { return phone; }; });
        auto configuration = HVQParserConfiguration::vestralConfiguration(
            { .isiPadUserInterface = !phone, .isiPhone6OrAboveSize = true });
        for (auto const* name : { "homepage", "feeds.slideshows", "world" }) {
            auto metadata = std::make_shared<HVQSectionMetadata>();
            metadata->setUniqueFeedName(name);
            HVQSectionParser parser;
            auto section = parser.sectionWithDictionary(*feed, metadata, configuration.get());
            if (feed->isDictionary() != (section != nullptr))
                std::abort();
        }
    }
    return 0;
}
