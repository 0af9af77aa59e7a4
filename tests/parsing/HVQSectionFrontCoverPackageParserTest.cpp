/*
 * Builds section front packages led by a cover image and checks them for tablets and phones. The
 * cover document supplies picture addresses with sizes given as text, and a separate lead word
 * picks the leading story by its URL. The tablet path wants an article in front and takes up to
 * three stories, with a portrait and a landscape picture. The phone path accepts a slide show as
 * lead and keeps one story and one picture, chosen by the phone's size.
 */
#include "HVQSectionParserTestSupport.h"

#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIPackage.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQPackage.h"
#include "parsing/HVQSectionFrontCoverPackageParser.h"

#include <fmt/format.h>

using namespace section_test;

namespace {

// The template argument picks the concrete model, which matters because articles and slide shows
// are treated differently. The result is a base pointer, so both kinds fit in one list.
template<typename Kind> std::shared_ptr<HVQKAPIAsset> story(std::int64_t id, std::string url)
{
    auto asset = std::make_shared<Kind>();
    asset->setAssetID(id);
    asset->setUrl(std::move(url));
    return asset;
}

// Width and height are pasted in as raw JSON. The quotes inside the defaults make them text
// values, whereas passing plain 640 writes a number, which the parser does not accept as a size.
core::Value cover(char const* width = R"("640")", char const* height = R"("960")")
{
    std::string text = R"({"cover_image_url": "lead")";
    // The four pictures get the same size but different addresses, so the address alone shows
    // which one was chosen.
    for (auto const* key :
        { "cover_image_portrait", "cover_image_landscape", "cover_image_iphone", "cover_image_iphone6" })
        text += fmt::format(
            R"(, "{0}": "https://img.example/{0}.jpg", "{0}_width": {1}, "{0}_height": {2})", key, width, height);
    return json(text + "}");
}

}

TEST(HVQSectionFrontCoverPackageParser, CoverImagesNeedTextSizes)
{
    struct Case {
        char const* width;
        char const* height;
        bool image;
    };
    // A size must be text that reads as a number above zero: "0" and "-1" give no image, while a
    // fraction such as "640.5" and a leading space as in " 2" are fine.
    std::vector<Case> const cases = {
        { R"("640")", R"("960")", true },
        { "640", "960", false },
        { R"("0")", R"("960")", false },
        { R"("640.5")", R"(" 2")", true },
        { R"("-1")", R"("960")", false },
    };
    HVQSectionFrontCoverPackageParser parser;
    for (auto const& c : cases) {
        auto element = cover(c.width, c.height);
        // The last argument selects the orientation: 0 gives the portrait picture, and 3, used
        // below, the landscape one.
        auto image = parser.iPadSectionFrontCoverImageWithLiveResultsDictionary(element, 0);
        EXPECT_EQ(image != nullptr, c.image) << c.width << " " << c.height;
        if (image) {
            EXPECT_EQ(image->url(), "https://img.example/cover_image_portrait.jpg");
            // Dropping the first character removes the opening quote, and std::stod stops at the
            // closing one, so "640.5" is compared as 640.5.
            EXPECT_EQ(image->width(), std::stod(std::string(c.width).substr(1)));
        }
    }
    auto element = cover();
    EXPECT_EQ(parser.iPadSectionFrontCoverImageWithLiveResultsDictionary(element, 3)->url(),
        "https://img.example/cover_image_landscape.jpg");
    EXPECT_EQ(parser.iPhoneSectionFrontCoverImageWithLiveResultsDictionary(element, true)->url(),
        "https://img.example/cover_image_iphone6.jpg");
    EXPECT_EQ(parser.iPhoneSectionFrontCoverImageWithLiveResultsDictionary(element, false)->url(),
        "https://img.example/cover_image_iphone.jpg");
}

TEST(HVQSectionFrontCoverPackageParser, TabletCoverLeadsWithAnArticleAndTakesThreeStories)
{
    HVQSectionFrontCoverPackageParser parser;
    // Its URL contains the lead word and it comes first in the list, yet a slide show may not lead
    // on the tablet.
    auto slideshow = story<HVQKAPISlideshow>(1, "https://a.example/lead-gallery");
    // Upper case on purpose: the word lead has to match LEAD in the URL.
    auto lead = story<HVQKAPIArticle>(2, "https://a.example/LEAD-story");
    auto second = story<HVQKAPIArticle>(3, "https://a.example/3");
    auto third = story<HVQKAPIArticle>(4, "https://a.example/4");
    auto fourth = story<HVQKAPIArticle>(5, "https://a.example/5");
    auto package = parser.KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(
        cover(), { slideshow, second, lead, third, fourth }, "lead");
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->type(), 2);
    // The lead moves to the front although it was third in the list. The two articles after it
    // keep their order, the slide show is left out and the fourth article falls beyond the limit
    // of three.
    ASSERT_EQ(package->packageItems().size(), 3u);
    EXPECT_EQ(package->packageItems()[0], lead);
    EXPECT_EQ(package->packageItems()[1], second);
    EXPECT_EQ(package->packageItems()[2], third);
    EXPECT_NE(package->portraitCoverMultimedia(), nullptr);
    EXPECT_NE(package->landscapeCoverMultimedia(), nullptr);

    // Fewer stories than three are all taken.
    package = parser.KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(cover(), { lead, slideshow }, "lead");
    ASSERT_NE(package, nullptr);
    // Slide shows do not count as stories here, so the lead is the single item.
    EXPECT_EQ(package->packageItems().size(), 1u);
    // With no article to lead there is no package, and numeric sizes, which leave no usable cover
    // picture, have the same effect further down.
    EXPECT_EQ(
        parser.KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(cover(), { slideshow }, "lead"), nullptr);
    EXPECT_EQ(parser.KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(cover(), { lead }, ""), nullptr);
    EXPECT_EQ(parser.KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(cover("640", "960"), { lead }, "lead"),
        nullptr);

    auto model = parser.iPadSectionFrontCoverPackageWithLiveResultsDictionary(cover(), { lead, second }, "lead");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->isCoverImagePackage());
    EXPECT_EQ(model->packageItems().size(), 2u);
}

TEST(HVQSectionFrontCoverPackageParser, PhoneCoverLeadsWithAnyStory)
{
    HVQSectionFrontCoverPackageParser parser;
    // Its URL matches the word lead despite the capital letter, and it stands before the article,
    // which would match too.
    auto slideshow = story<HVQKAPISlideshow>(1, "https://a.example/Lead-gallery");
    auto article = story<HVQKAPIArticle>(2, "https://a.example/lead-story");
    // The flag decides which picture is used: true gives cover_image_iphone6 and false
    // cover_image_iphone.
    auto larger = phoneConfiguration(true);
    auto smaller = phoneConfiguration(false);
    auto package = parser.KAPIiPhoneSectionFrontCoverPackageWithLiveResultsDictionary(
        cover(), { slideshow, article }, "lead", larger.get());
    ASSERT_NE(package, nullptr);
    ASSERT_EQ(package->packageItems().size(), 1u);
    // The first match in list order leads, whatever its kind, and the article behind it is
    // dropped.
    EXPECT_EQ(package->packageItems()[0], slideshow);
    EXPECT_EQ(package->portraitCoverMultimedia()->url(), "https://img.example/cover_image_iphone6.jpg");
    EXPECT_EQ(package->landscapeCoverMultimedia(), nullptr);
    package = parser.KAPIiPhoneSectionFrontCoverPackageWithLiveResultsDictionary(
        cover(), { article }, "lead", smaller.get());
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->portraitCoverMultimedia()->url(), "https://img.example/cover_image_iphone.jpg");
    EXPECT_EQ(parser.KAPIiPhoneSectionFrontCoverPackageWithLiveResultsDictionary(cover(), { article }, "lead", nullptr),
        nullptr);
    // No URL contains none, so there is no lead story, and a cover picture alone does not make a
    // package.
    EXPECT_EQ(
        parser.KAPIiPhoneSectionFrontCoverPackageWithLiveResultsDictionary(cover(), { article }, "none", larger.get()),
        nullptr);
}
