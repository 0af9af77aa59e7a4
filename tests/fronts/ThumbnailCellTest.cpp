/*
 * Checks the thumbnail cell's strings, measured size and picture against one sample article. The
 * first test reads the text the cell builds, the second switches the reported network status and
 * expects measuring and layout to agree about the square, and the third stores a picture file and
 * expects two cells to show one image object. The network status, image cache and model hooks are
 * shared state, so the tests that change them reset them as their last step.
 */
#include "fronts/HVQiPadSectionFrontThumbnailCell.h"

#include "data/HVQDataModelHooks.h"
#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"

#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace {

// Gives each text part wording the tests can search for. The thumbnail gets only an address and a
// size of 168 by 168; the picture itself has to come from a file that a test writes.
std::shared_ptr<HVQArticle> thumbnailArticle()
{
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/2016/03/05/thumb.html");
    article->setHeadline("A headline above the thumbnail");
    article->setKicker("Kicker");
    article->setByline("By A Reporter");
    article->setSummary(
        "A summary that flows around the square thumbnail and below it, over several lines of the cell.");
    auto thumb = std::make_shared<HVQImage>();
    thumb->setUrl("http://127.0.0.1/images/thumb-square.jpg");
    thumb->setWidth(168);
    thumb->setHeight(168);
    article->setPromotionalMediaSquareThumbnail(thumb);
    return article;
}

// Flattens the text to ASCII so that std::string::find can search it. A missing string becomes an
// empty one, and each UTF-16 unit from 128 up becomes '?', so a character stored as a surrogate
// pair gives two.
std::string plain(std::optional<text::AttributedString> const& string)
{
    if (!string)
        return {};
    std::string out;
    for (char16_t c : string->string())
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

}

TEST(ThumbnailCell, UpperStringTakesTheSlotFieldsAndLowerTheContentFields)
{
    ui::testing::Harness harness;
    auto article = thumbnailArticle();
    HVQFieldList fields { "kicker", "headline", "summary" };
    auto upper = plain(
        HVQiPadSectionFrontThumbnailCell::upperAttributedStringForArticle(article.get(), nullptr, &fields, nullptr));
    auto lower
        = plain(HVQiPadSectionFrontThumbnailCell::lowerAttributedStringForArticle(article.get(), nullptr, nullptr));
    EXPECT_NE(upper.find("A headline above"), std::string::npos);
    // The summary is among the fields passed in, yet it must appear only in the lower string,
    // which is built without a field list.
    EXPECT_EQ(upper.find("A summary"), std::string::npos);
    EXPECT_NE(lower.find("A summary"), std::string::npos);
    EXPECT_NE(lower.find("Reporter"), std::string::npos);
    // A null article gives no string at all, which the plain() helper would have hidden by
    // returning an empty one.
    EXPECT_FALSE(HVQiPadSectionFrontThumbnailCell::upperAttributedStringForArticle(nullptr, nullptr, &fields, nullptr));
}

TEST(ThumbnailCell, OfflineWithoutTheFileTheSquareIsLeftOutOfTheMeasureToo)
{
    ui::testing::Harness harness;
    auto article = thumbnailArticle();
    // The status is set before measuring because the answer depends on the network at the time of
    // the call, not only on the article.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    EXPECT_TRUE(HVQiPadSectionFrontThumbnailCell::shouldLayoutThumbnailForArticle(*article));
    auto online = HVQiPadSectionFrontThumbnailCell::sizeWithArticle(
        *article, nullptr, nullptr, nullptr, { 16, 16, 16, 16 }, 240, 0);
    auto numbered = HVQiPadSectionFrontThumbnailCell::sizeWithArticle(
        *article, nullptr, nullptr, nullptr, { 16, 16, 16, 16 }, 240, 1);
    EXPECT_GE(numbered.height, online.height);

    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_FALSE(HVQiPadSectionFrontThumbnailCell::shouldLayoutThumbnailForArticle(*article));
    auto offline = HVQiPadSectionFrontThumbnailCell::sizeWithArticle(
        *article, nullptr, nullptr, nullptr, { 16, 16, 16, 16 }, 240, 0);
    // Equal heights pass too: where the text alone is taller than the square, leaving the square
    // out need not shorten the cell.
    EXPECT_LE(offline.height, online.height);

    auto cell = core::make<HVQiPadSectionFrontThumbnailCell>(gfx::Rect { { 0, 0 }, { 240, offline.height } });
    cell->setArticle(article);
    cell->layoutSubviews();
    // Both views have to drop the square. If only the image view did, the text would still flow
    // around an empty hole.
    EXPECT_EQ(cell->imageView()->frame(), (gfx::Rect {}));
    EXPECT_EQ(cell->thumbnailView()->thumbnailSize(), (gfx::Size {}));

    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    // The same cell gets its square back once the network returns. It is laid out at 75 by 75
    // whatever the image's own 168, and the image view must sit exactly on the space the text
    // leaves free.
    cell->setFrame({ { 20, 20 }, { 240, online.height } });
    cell->layoutSubviews();
    EXPECT_EQ(cell->imageView()->frame().size, (gfx::Size { 75, 75 }));
    EXPECT_EQ(cell->imageView()->frame(), cell->thumbnailView()->thumbnailFrame());
    harness.window().addSubview(cell);
    auto png = harness.writePNG("thumbnail-cell");
    ASSERT_TRUE(png) << png.error().localizedDescription();
    net::Reachability::resetForTesting();
}

TEST(ThumbnailCell, CellsShowingOneStoredThumbnailShareItsDecodedPicture)
{
    // A front made again (or a reused cell) draws the picture decoded
    // before, and with it the scaled copy the window keeps of it, rather
    // than decoding the file on the main thread for every cell.
    ui::testing::Harness harness;
    installDataModelHooks();
    // Starts with an empty cache, so a picture decoded by an earlier test can't take part in the
    // comparison.
    HVQImageCache::resetForTesting();
    auto article = thumbnailArticle();
    auto const& thumb = article->promotionalMediaSquareThumbnail();
    auto path = HVQMediaLoader::sharedLoader()->pathForImageWithURLString(thumb->url());
    // The folder may not exist yet, and the file can't be written without it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    auto png = gfx::Image::filled({ 168, 168 }, gfx::Color(0.8, 0.1, 0.1, 1), 2)->encodePNG();
    ASSERT_TRUE(png);
    ASSERT_TRUE(
        core::writeFileAtomically(path, std::string_view(reinterpret_cast<char const*>(png->data()), png->size())));
    // Confirms that the model finds the file before any cell is made, so a failure further down
    // points to the cells and not to the setup.
    ASSERT_TRUE(thumb->isDownloaded());

    auto first = core::make<HVQiPadSectionFrontThumbnailCell>(gfx::Rect { 0, 0, 240, 200 });
    first->setArticle(article);
    auto second = core::make<HVQiPadSectionFrontThumbnailCell>(gfx::Rect { 0, 0, 240, 200 });
    second->setArticle(article);
    ASSERT_TRUE(first->imageView()->image());
    // 168 pixels at scale 2 make a picture 84 points wide.
    EXPECT_EQ(first->imageView()->image()->pixelSize().width, 168);
    EXPECT_EQ(first->imageView()->image()->scale(), 2);
    // Compares the image objects, not their pixels: two separate decodes of the file would look
    // alike and still fail here.
    EXPECT_EQ(first->imageView()->image(), second->imageView()->image());
    HVQImageCache::resetForTesting();
    HVQModelHooks::resetForTesting();
}
