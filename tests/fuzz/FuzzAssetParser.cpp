// Asset documents come from the content service and the article API: any
// JSON at all must read into content-API objects, or into nothing, and
// translate without a crash, whatever types, depths and sizes it holds.
#include "model/HVQAsset.h"
#include "model/HVQKAPIAsset.h"
#include "parsing/HVQAssetParser.h"
#include "parsing/HVQKAPIAssetTranslator.h"
#include "parsing/HVQParserConfiguration.h"
#include "platform/core/Container.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto const configurations = [] {
        core::Container::setHomeForTesting("/tmp/hvq-fuzz-asset-home");
        core::log::setLevel(core::log::Level::Off);
        return std::pair { HVQParserConfiguration::vestralConfiguration({ true, true, false }),
            HVQParserConfiguration::vestralConfiguration({ false, true, true }) };
    }();
    auto parsed = core::Json::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!parsed.ok())
        return 0;
    core::Value const& root = parsed.value();
    // A batch or feed lists its assets; a single document reads as itself.
    core::Array documents;
    if (auto const* list = root.asArray())
        documents = *list;
    else if (auto const* assets = root["assets"].asArray())
        documents = *assets;
    else
        documents.push_back(root);

    for (auto const* configuration : { configurations.first.get(), configurations.second.get() }) {
        HVQAssetParser parser;
        for (auto const& document : documents) {
            auto asset = parser.KAPIAssetWithDictionary(document, configuration);
            if (auto translated = parser.assetTranslator()->translateAsset(asset.get()))
                (void)translated->url().size();
        }
    }
    return 0;
}
