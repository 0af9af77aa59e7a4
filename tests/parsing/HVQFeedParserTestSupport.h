/*
 * Lets a parser test go from a few ids to a parsed section: text builders nest image documents
 * inside article documents, json turns the text into a value, and readSection runs a parser over
 * it with a delegate that keeps what it is handed. The hooks, flags and defaults the parser
 * consults are process-wide, so the fixture sets them before each test and puts them back after
 * it. usePhone and useScreen must be called before the read they are meant to affect.
 */
#pragma once

// Older-format feed documents written as JSON, a recording parser delegate
// and a fixture that gives every test fresh hooks, defaults and flavour.

#include "parsing/HVQFeedParser.h"
#include "parsing/HVQParsingHooks.h"

#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQFeatureFlagManager.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace older_feed {

inline core::Value json(std::string_view text)
{
    auto parsed = core::Json::parse(text);
    // A typing slip in a document is reported with its text but doesn't stop the test, which goes
    // on with a default value.
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.ok() ? parsed.value() : core::Value();
}

struct Crop {
    std::string name;
    int width;
    int height;
};

// An image document with the named crops, each at its own URL.
inline std::string image(long id, std::vector<Crop> const& crops, std::string const& extra = "")
{
    std::string list;
    for (auto const& crop : crops) {
        if (!list.empty())
            list += ",";
        list += fmt::format(R"("{}":{{"url":"http://img/{}/{}","width":{},"height":{}}})", crop.name, id, crop.name,
            crop.width, crop.height);
    }
    // The text in extra lands right after the crops object, so it must begin with its own comma;
    // the doubled braces are fmt's escape for literal ones.
    return fmt::format(R"({{"id":{},"type":"image","crops":{{{}}}{}}})", id, list, extra);
}

// The renditions an older feed offers for a landscape picture.
inline std::vector<Crop> fullCrops()
{
    return { { "thumbStandard", 75, 75 }, { "thumbLarge", 150, 150 }, { "large3x2", 600, 400 }, { "jumbo", 1024, 683 },
        { "superJumbo", 2048, 1365 } };
}

inline std::string article(long id, std::string const& extra = "")
{
    return fmt::format(
        R"({{"id":{0},"type":"article","url":"http://site/a{0}","title":"Story {0}","body":"<p>Body {0}</p>"{1}}})", id,
        extra);
}

class RecordingDelegate : public iDataParserDelegate {
public:
    void insertOrUpdateSection(std::shared_ptr<HVQSection> const& section, bool updatingAll) override
    {
        sections.push_back(section);
        flags.push_back(updatingAll);
    }
    std::vector<std::shared_ptr<HVQSection>> sections;
    std::vector<bool> flags;
};

inline core::Value sectionInfo(std::string const& feedName)
{
    return core::Value::dictionary({ { "uniqueFeedName", feedName }, { "title", feedName } });
}

class OlderFeedTest : public ::testing::Test {
protected:
    OlderFeedTest()
    {
        core::UserDefaults::resetForTesting();
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
    }
    ~OlderFeedTest() override
    {
        // Runs after each test, even one cut short by a failed ASSERT, so no hook or flag leaks
        // into the next.
        HVQModelHooks::resetForTesting();
        HVQParsingHooks::resetForTesting();
        HVQFeatureFlagManager::resetForTesting();
        HVQConfiguration::resetForTesting();
        HVQConfigHooks::resetForTesting();
        core::UserDefaults::resetForTesting();
        core::NotificationCenter::resetForTesting();
        HVQFeedParser::setScreenWidth(1024);
    }

    static void usePhone(bool phone)
    {
        HVQModelHooks::install([&](HVQModelHooks& model) {
            // phone is captured by value because the installed hooks are called after usePhone has
            // returned.
            model.isPhoneUserInterface = [phone] { return phone; };
            model.isPadUserInterface = [phone] { return !phone; };
        });
    }
    static void useScreen(double scale, double height = 768)
    {
        HVQParsingHooks::install([=](HVQParsingHooks& hooks) {
            hooks.mainScreen = [=] { return HVQParsingHooks::Screen { height, scale }; };
        });
    }

    // Reads a feed for the feed name and returns the section handed over.
    std::shared_ptr<HVQSection> readSection(std::string const& feedName, core::Value const& document)
    {
        auto delegate = std::make_shared<RecordingDelegate>();
        HVQFeedParser parser(delegate);
        EXPECT_TRUE(parser.parseSectionDictionary(document, sectionInfo(feedName)));
        EXPECT_EQ(delegate->sections.size(), 1u);
        // Null when nothing was handed over, so callers check the section with ASSERT_TRUE before
        // using it.
        return delegate->sections.empty() ? nullptr : delegate->sections.front();
    }
};

}
