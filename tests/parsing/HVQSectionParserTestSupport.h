/*
 * The inline helpers build the inputs of a parse: JSON values, a section record, a tablet or phone
 * configuration, and feeds that hold their assets under one key. demoAsset hands out copies from
 * the single set that demoContent generates, so a test can change what it gets without touching
 * the others. usePhoneInterface returns nothing but changes shared hooks, so it must run before
 * the code that asks for the device.
 */
#pragma once

#include "demo/ContentGenerator.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSectionMetadata.h"
#include "parsing/HVQParserConfiguration.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

// Feeds and documents for the section reader's tests: small hand-made
// assets, and real asset documents of every kind from the demo generator.
namespace section_test {

inline core::Value json(std::string_view text)
{
    // A failed parse is recorded with its text, and the caller goes on with a default Value.
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? parsed.value() : core::Value();
}

inline std::shared_ptr<HVQSectionMetadata> metadata(std::string feedName)
{
    auto record = std::make_shared<HVQSectionMetadata>();
    record->setUniqueFeedName(std::move(feedName));
    record->setTitle("Section");
    record->setRank(7);
    return record;
}

inline std::shared_ptr<HVQParserConfiguration> padConfiguration()
{
    return HVQParserConfiguration::vestralConfiguration({ .isiPadUserInterface = true, .isiPhone6OrAboveSize = true });
}

inline std::shared_ptr<HVQParserConfiguration> phoneConfiguration(bool larger = true)
{
    return HVQParserConfiguration::vestralConfiguration(
        { .isiPadUserInterface = false, .isiPhone6OrAboveSize = larger });
}

// The model decides by the device whether sections keep videos.
inline void usePhoneInterface(bool phone)
{
    HVQModelHooks::install([&](HVQModelHooks& model) {
        // The hooks run after this call has ended, so they hold their own copy of the flag.
        model.isPhoneUserInterface = [phone] { return phone; };
        model.isPadUserInterface = [phone] { return !phone; };
    });
}

inline core::Value article(std::int64_t id, std::string url = {})
{
    if (url.empty())
        url = "https://www.hovaquin.example/2026/12/01/story-" + std::to_string(id) + ".html";
    return core::Value::dictionary({ { "data_type", "article" }, { "data_id", id }, { "url", url },
        { "headline", "Story " + std::to_string(id) } });
}

inline demo::ContentSet const& demoContent()
{
    // Generated at the first call and kept to the program's end, so returned references stay
    // valid.
    static demo::ContentSet const set
        = demo::ContentGenerator({ .seed = 7, .edition = 1, .baseURL = "http://127.0.0.1:1" }).generate();
    return set;
}

// The first generated asset document of the kind, with the id replaced.
inline core::Value demoAsset(std::string_view dataType, std::int64_t id = 0)
{
    for (auto const& [assetID, document] : demoContent().assets) {
        auto const* type = document["data_type"].asString();
        if (!type || *type != dataType)
            continue;
        // Embedded interactive graphics are passed over in favour of one that is not embedded.
        if (dataType == "interactivegraphics" && document["interactivegraphics"]["mobile"]["embedded"].boolValue())
            continue;
        core::Value copy = document;
        // Zero keeps the generated id.
        if (id)
            copy.mutableDictionary().set("data_id", id);
        return copy;
    }
    ADD_FAILURE() << "no generated asset of type " << dataType;
    return {};
}

inline core::Value feedWithAssets(core::Array assets)
{
    return core::Value::dictionary({ { "assets", core::Value(std::move(assets)) } });
}

}
