/*
 * Gives fronts tests a common fixture and short factories for sections and articles. The fixture
 * points the bundle at the resources, resets the fonts and loads the defaults before a test body
 * runs, then undoes the font and bundle setup afterwards. Both are static state that outlasts a
 * single test.
 */
#pragma once

#include "config/HVQDefaults.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace fronts_test {

// A tablet in landscape with the bundle's fonts and the default settings.
class FrontsTest : public ::testing::Test {
protected:
    // The harness is a member, so it exists before this body runs and is destroyed after the
    // destructor's body. The resource path comes first, ahead of the steps that prepare fonts and
    // settings.
    explicit FrontsTest(ui::testing::HarnessOptions options = {})
        : harness(options)
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        text::FontRegistry::resetForTesting();
        HVQDefaults::loadDefaults();
    }
    ~FrontsTest() override
    {
        text::FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }

    ui::testing::Harness harness;
};

inline std::shared_ptr<HVQSection> sectionNamed(std::string feedName, std::string title = "World")
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(std::move(feedName));
    section->setTitle(std::move(title));
    return section;
}

inline std::shared_ptr<HVQArticle> articleWith(
    std::string headline, std::string summary = {}, std::string byline = {}, std::string kicker = {})
{
    auto article = std::make_shared<HVQArticle>();
    article->setHeadline(std::move(headline));
    article->setSummary(std::move(summary));
    article->setByline(std::move(byline));
    article->setKicker(std::move(kicker));
    return article;
}

}
