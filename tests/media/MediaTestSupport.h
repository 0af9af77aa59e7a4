#pragma once

#include "data/HVQDataModelHooks.h"
#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/net/Reachability.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A tablet with a fresh container, online, the model asking the data core
// for image files, and images written into the media loader's folder.
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        installDataModelHooks();
        sdk::CallLog::shared().clear();
    }
    void TearDown() override
    {
        HVQModelHooks::resetForTesting();
        HVQMediaLoader::resetForTesting();
        HVQImageCache::resetForTesting();
        net::Reachability::resetForTesting();
    }

    static std::shared_ptr<HVQImage> image(std::string url, double width, double height)
    {
        auto item = std::make_shared<HVQImage>();
        item->setUrl(std::move(url));
        item->setWidth(width);
        item->setHeight(height);
        return item;
    }

    // Writes a picture of the colour as the item's downloaded file.
    static void download(HVQImage const& item, gfx::Color color)
    {
        auto size = item.layoutSize();
        auto picture = gfx::Image::filled({ static_cast<int>(size.width), static_cast<int>(size.height) }, color);
        auto png = picture->encodePNG();
        ASSERT_TRUE(png);
        auto saved = HVQMediaLoader::sharedLoader()->saveDataToFile(
            std::string_view(reinterpret_cast<char const*>(png->data()), png->size()), item.url());
        ASSERT_TRUE(saved);
    }

    ui::testing::Harness harness;
};
