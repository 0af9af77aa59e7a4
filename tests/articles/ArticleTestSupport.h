#pragma once

#include "config/HVQDefaults.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/FontRegistry.h"

#include <gtest/gtest.h>

// The bundle's fonts and the reader's defaults, fresh for every test.
class ArticleTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::UserDefaults::resetForTesting();
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        text::FontRegistry::resetForTesting();
        HVQDefaults::loadDefaults();
        HVQDefaults::setUseSystemFontSize(false);
        HVQDefaults::setUserFontSizeScale(1);
    }
    void TearDown() override
    {
        setTextDeviceForTesting(std::nullopt, std::nullopt);
        text::FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }
};
