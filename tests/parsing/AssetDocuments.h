#pragma once

#include "parsing/HVQParserConfiguration.h"
#include "platform/core/Json.h"
#include "platform/core/Value.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

// Asset documents written as JSON in the tests, and the configurations
// they are read with.
namespace asset_documents {

inline core::Value json(std::string_view text)
{
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? parsed.value() : core::Value();
}

// Short crop lists with one name per slot, so each slot shows which list
// filled it.
inline std::shared_ptr<HVQParserConfiguration> configuration(std::uint32_t idiom = HVQParserConfiguration::IdiomPad)
{
    auto configuration = std::make_shared<HVQParserConfiguration>(idiom, true);
    configuration->setPreferredCropsForThumbSquare({ "square" });
    configuration->setPreferredCropsForThumbWide({ "wide" });
    configuration->setPreferredCropsForLargeWide({ "largeWide" });
    configuration->setPreferredCropsForMediumFullFrame({ "medium" });
    configuration->setPreferredCropsForLargeFullFrame({ "large" });
    configuration->setPreferredCropsForLargeSixteenByNine({ "sixteen" });
    configuration->setPreferredCropsForSlideshow({ "large", "medium" });
    configuration->setPreferredCropsForAuthorImages({ "author" });
    configuration->setPreferredCropsFor360VideoImages({ "square640" });
    return configuration;
}

inline std::shared_ptr<HVQParserConfiguration> phoneConfiguration()
{
    return configuration(HVQParserConfiguration::IdiomPhone);
}

// An image document offering every crop name the configuration above asks
// for, each rendition's URL ending in its name.
inline std::string imageCrops(std::string_view base = "http://img/1/")
{
    std::string crops;
    for (auto name : { "square", "wide", "largeWide", "medium", "large", "sixteen", "author", "square640" }) {
        if (!crops.empty())
            crops += ",";
        crops += "\"" + std::string(name) + "\":{\"url\":\"" + std::string(base) + name
            + "\",\"width\":600,\"height\":400}";
    }
    return "{" + crops + "}";
}

inline std::string imageAsset(std::int64_t id, std::string_view headline = "A picture")
{
    return "{\"data_type\":\"image\",\"data_id\":" + std::to_string(id) + ",\"headline\":\"" + std::string(headline)
        + "\",\"summary\":\"The summary\",\"url\":\"http://site/image/" + std::to_string(id)
        + "\",\"image\":{\"data_id\":" + std::to_string(id)
        + ",\"credit\":\"A. Photographer\",\"image_crops\":" + imageCrops("http://img/" + std::to_string(id) + "/")
        + ",\"caption\":{\"full\":\"Full caption\",\"html_full\":\"<p>Full caption</p>\",\"short\":\"Short\"}}}";
}

}
