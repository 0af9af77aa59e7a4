/*
 * Lays out made-up news sections through a compositor and checks the records that come back: which
 * article lands in which slot, under which cell identifier, in what frame, and where the layout
 * ends. Most tests follow one path: install a JSON dictionary of templates, build articles and a
 * section, make a compositor for one named template, then run a layout over the section's items.
 * The template dictionary, resource path, network status and model hooks are process-wide state,
 * so the fixture sets up a known state before a test and resets it afterwards. A template has to
 * be installed before the compositor is made, because the helper looks it up by name at that
 * moment.
 */
#include "frontlayout/FrontLayoutDemo.h"

#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/net/Reachability.h"
#include "platform/text/Font.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::shared_ptr<HVQImage> picture(int width = 1200, int height = 800)
{
    auto image = std::make_shared<HVQImage>();
    image->setWidth(width);
    image->setHeight(height);
    image->setUrl(fmt::format("http://127.0.0.1/images/{}x{}.jpg", width, height));
    return image;
}

// The number n keeps URLs and default headlines distinct, so articles in one section can be told
// apart. An empty headline means "use the numbered default", so a caller can't use this helper to
// get an article with no headline.
std::shared_ptr<HVQArticle> article(int n, bool withMedia = false, std::string headline = {})
{
    auto a = std::make_shared<HVQArticle>();
    a->setUrl(fmt::format("http://127.0.0.1/2016/03/05/story-{}.html", n));
    a->setHeadline(headline.empty() ? fmt::format("Story number {} of the day", n) : std::move(headline));
    a->setSummary("A summary of the story that runs to a second line in most columns of the front.");
    a->setByline("By A Reporter");
    a->setKicker("Kicker");
    if (withMedia)
        a->setPromotionalMedia(picture());
    return a;
}

// The feed name is more than a label: the tests below pass "homepage" to get a section that counts
// as top news, and later rename one to "video.latestvideo" to turn its rules off.
std::shared_ptr<HVQSection> sectionWith(std::vector<std::shared_ptr<HVQArticle>> articles, std::string name = "world")
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(std::move(name));
    section->setTitle("World");
    section->setSectionStyleString("HVQNewsStyle");
    section->setArticleSet(std::move(articles));
    return section;
}

// A parse error is recorded as a test failure, but the caller still gets a default value instead
// of a null pointer, so the test runs on. The text is printed to show which template was mistyped.
std::shared_ptr<core::Value const> json(std::string_view text)
{
    auto value = core::Json::parse(text);
    EXPECT_TRUE(value) << text;
    return std::make_shared<core::Value const>(value ? std::move(value).value() : core::Value());
}

// The section is asked afresh at each call, so a test that changes the network status does it
// before calling this.
HVQFrontItems itemsOf(HVQSection const& section)
{
    HVQFrontItems items;
    for (auto const& asset : section.articlesAndOtherAssetsIfOnline())
        items.push_back(asset);
    return items;
}

class DataDrivenCompositor : public testing::Test {
protected:
    void SetUp() override
    {
        frontdemo::installTabletModelHooks();
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    }
    // GoogleTest runs this even after an ASSERT has ended the test body early, so a failed test
    // doesn't leave its templates or its offline status to the next one.
    void TearDown() override
    {
        HVQSectionFrontLayout::resetForTesting();
        core::Bundle::resetForTesting();
        net::Reachability::resetForTesting();
        HVQModelHooks::resetForTesting();
    }

    // Wires a compositor to a section the way the tests need it: the first article becomes the
    // lede and its promotional picture, possibly null, the lede multimedia. Set the section's
    // package before calling, since it is read here once. Tests that need an expanded layout or
    // other lede media change the compositor afterwards.
    std::shared_ptr<HVQDataDrivenCollectionViewCompositor> compositorFor(
        std::shared_ptr<HVQSection> const& section, std::string_view templateName)
    {
        auto compositor = std::make_shared<HVQDataDrivenCollectionViewCompositor>();
        compositor->setSection(section);
        compositor->setCollection(section->package());
        compositor->setLayout(HVQSectionFrontLayout::layoutCollectionWithIdentifier(templateName));
        auto const& articles = section->articleSet();
        // An empty section has no front article to read, so both lede fields are left unset. The
        // damaged-template test takes this path.
        if (!articles.empty()) {
            compositor->setLedeArticle(articles.front());
            compositor->setLedeMultimedia(articles.front()->promotionalMedia());
        }
        compositor->setInterfaceOrientation(ui::InterfaceOrientation::LandscapeLeft);
        compositor->setParentMarginInsets({ 0, 16, 0, 16 });
        return compositor;
    }

    // The origin is away from zero, so a frame that ignored the rect's position would show up in
    // the checks. The height is in effect unbounded: the layout's real end comes back through
    // maxY.
    static gfx::Rect rect() { return { { 16, 100 }, { 992, 1e9 } }; }
};

// Drops rules, banners and other non-cell records but keeps the order of the rest, which lets
// tests match cells[0], cells[1] and so on to template slots.
HVQCollectionViewAttributesList cellsOf(HVQCollectionViewAttributesList const& records)
{
    HVQCollectionViewAttributesList cells;
    std::copy_if(records.begin(), records.end(), std::back_inserter(cells), [](auto const& r) { return r->isCell(); });
    return cells;
}

}

// "uneven" puts one cell beside two, so its left column ends early. Its first alternate has the
// same shape and can only tie; "single" has no gap and should win. "twins" and its copy differ
// only in the cell type, which reveals which of two equal templates was used.
TEST_F(DataDrivenCompositor, AnAlternateWinsOnlyWithStrictlyLessWhitespace)
{
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(json(R"({
        "uneven": {"rows": [{"columns": [
            {"width": 0.5, "rows": [{"type": "cell"}]},
            {"offset": 0.5, "width": 0.5, "rows": [{"type": "cell"}, {"type": "cell"}]}]}],
            "alternates": ["uneven-copy", "single"]},
        "uneven-copy": {"rows": [{"columns": [
            {"width": 0.5, "rows": [{"type": "cell"}]},
            {"offset": 0.5, "width": 0.5, "rows": [{"type": "cell"}, {"type": "cell"}]}]}]},
        "single": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "cell"}]}]}]},
        "twins": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "thumbCell"}]}]}], "alternates": ["twins-copy"]},
        "twins-copy": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "cell"}]}]}]}
    })"));
    auto section = sectionWith({ article(1), article(2), article(3), article(4) });
    auto items = itemsOf(*section);

    auto compositor = compositorFor(section, "uneven");
    HVQFrontItems laidOut;
    double maxY = 0;
    // Four articles are on offer, yet the winning template has one slot, so one cell and one
    // laid-out item come back; the uneven template would have given three.
    auto records = compositor->layoutLedeItems(compositor->itemsForLayout(), rect(), laidOut, maxY);
    // The single full-width cell leaves no whitespace.
    EXPECT_EQ(cellsOf(records).size(), 1u);
    EXPECT_EQ(laidOut.size(), 1u);

    // A lone cell leaves none in either: the template stays.
    compositor = compositorFor(section, "twins");
    compositor->setCanonicalItems(items);
    records = compositor->layoutLedeItems(compositor->itemsForLayout(), rect(), laidOut, maxY);
    // The size check is fatal because the next line indexes the list.
    ASSERT_EQ(cellsOf(records).size(), 1u);
    EXPECT_EQ(cellsOf(records)[0]->identifier(), "thumbCell");
}

// The first slot demands media and the first article has none. The second article is therefore
// pulled forward into it, and the skipped one goes to the next slot instead of being lost: article
// 2, then article 1.
TEST_F(DataDrivenCompositor, OfflineSlotsTakeArticlesAndFullMediaSlotsOnlyArticlesWithMedia)
{
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(json(R"({
        "t": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "fullMediaCell"}, {"type": "cell"}, {"type": "cell"}]}]}]}
    })"));
    // This has to come before the items are gathered and laid out, because both should see the
    // offline state.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    auto withoutMedia = article(1);
    auto withMedia = article(2, true);
    auto section = sectionWith({ withoutMedia, withMedia, article(3) });
    auto compositor = compositorFor(section, "t");
    double maxY = 0;
    auto cells = cellsOf(compositor->layoutItems(itemsOf(*section), rect(), maxY));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->identifier(), "fullMediaCell");
    EXPECT_EQ(cells[0]->object(), withMedia);
    EXPECT_EQ(cells[1]->object(), withoutMedia);
    for (auto const& cell : cells)
        EXPECT_NE(std::dynamic_pointer_cast<HVQArticle>(cell->object()), nullptr);
}

TEST_F(DataDrivenCompositor, AColumnArticleInACellSlotIsAThumbnailCellUnlessItLedesWithMedia)
{
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(json(R"({
        "t": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "cell"}, {"type": "cell"}]}]}]}
    })"));
    auto lede = article(1, true);
    lede->setColumnistKicker("Columnist");
    auto column = article(2);
    column->setColumnistKicker("Columnist");
    auto section = sectionWith({ lede, column });
    auto compositor = compositorFor(section, "t");
    double maxY = 0;
    auto cells = cellsOf(compositor->layoutItems(itemsOf(*section), rect(), maxY));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->identifier(), "cell");
    EXPECT_EQ(cells[1]->identifier(), "thumbCell");

    // The article still has its own picture; only the compositor's lede multimedia is cleared. The
    // cell turns into a thumbnail all the same, so the choice rests on the compositor's field and
    // not on the article's media.
    compositor->setLedeMultimedia(nullptr);
    cells = cellsOf(compositor->layoutItems(itemsOf(*section), rect(), maxY));
    EXPECT_EQ(cells[0]->identifier(), "thumbCell");
}

// Five package items meet three package slots. Articles 0 to 2 fill those slots, and the two left
// over, 3 and 4, come first in the ordinary items and so take the two slots of the right column.
TEST_F(DataDrivenCompositor, PackageItemsBeyondThePackageSlotsLeadTheOrdinaryItems)
{
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(json(R"({
        "p": {"rows": [{"columns": [{"width": 0.5, "isPackage": true, "rows": [{"type": "cell"}, {"type": "cell"}, {"type": "cell"}]},
                                    {"offset": 0.5, "width": 0.5, "rows": [{"type": "cell"}, {"type": "cell"}]}]}]}
    })"));
    std::vector<std::shared_ptr<HVQArticle>> articles;
    for (int i = 1; i <= 8; ++i)
        articles.push_back(article(i, i == 1));
    auto package = std::make_shared<HVQPackage>();
    package->setPackageItems({ articles[0], articles[1], articles[2], articles[3], articles[4] });
    auto section = sectionWith(articles);
    section->setPackage(package);
    auto compositor = compositorFor(section, "p");
    auto items = compositor->itemsForLayout();
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], articles[3]);
    EXPECT_EQ(items[1], articles[4]);
    // After the overflow the list goes on with the section's own articles from the start,
    // including ones that already belong to the package.
    EXPECT_EQ(items[2], articles[0]);

    double maxY = 0;
    auto records = compositor->layoutItems(itemsOf(*section), rect(), maxY);
    auto cells = cellsOf(records);
    ASSERT_EQ(cells.size(), 5u);
    int packageCells = 0;
    for (auto const& cell : cells) {
        // The lookup gives a null pointer when a cell carries no such entry, so a missing flag and
        // a false one both count as zero.
        auto const* flag = cell->userInfoValue<bool>(HVQIsPackageCellKey);
        packageCells += flag && *flag;
    }
    EXPECT_EQ(packageCells, 3);
    EXPECT_EQ(cells[3]->object(), articles[3]);
    EXPECT_EQ(cells[4]->object(), articles[4]);
}

TEST_F(DataDrivenCompositor, ACollapsedSectionEndsAtItsTemplateAndAnExpandedOneBelowItsLowerItems)
{
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(json(R"({
        "t": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "cell"}]}]}]}
    })"));
    std::vector<std::shared_ptr<HVQArticle>> articles;
    for (int i = 1; i <= 7; ++i)
        articles.push_back(article(i));
    auto section = sectionWith(articles);
    auto compositor = compositorFor(section, "t");
    double collapsed = 0;
    auto records = compositor->layoutItems(itemsOf(*section), rect(), collapsed);
    ASSERT_EQ(cellsOf(records).size(), 1u);
    // Seven articles are given but the template has one slot. While collapsed, the other six
    // aren't placed, and the reported end is exactly the bottom of that one cell.
    EXPECT_EQ(collapsed, cellsOf(records)[0]->frame.maxY());

    compositor->setExpanded(true);
    double expanded = 0;
    records = compositor->layoutItems(itemsOf(*section), rect(), expanded);
    auto cells = cellsOf(records);
    EXPECT_EQ(cells.size(), 7u);
    double bottom = 0;
    // The lowest edge is searched for over the whole list, because with several columns the last
    // cell needn't be the lowest.
    for (auto const& cell : cells)
        bottom = std::max(bottom, cell->frame.maxY());
    // The expanded section leaves a band of about 100 points below its lowest cell, with one point
    // of tolerance: if the cells end at 1000, the layout must end at 1099 or later.
    EXPECT_GE(expanded, bottom + 100 - 1);
    EXPECT_TRUE(frontdemo::overlapsIn(records).empty());

    // Top news is always expanded and never shows the floating minus, so
    // no empty band for one follows it (the strip after it starts at once).
    auto top = sectionWith(articles, "homepage");
    ASSERT_TRUE(top->isTopNews());
    auto topCompositor = compositorFor(top, "t");
    topCompositor->setExpanded(true);
    double topEnd = 0;
    records = topCompositor->layoutItems(itemsOf(*top), rect(), topEnd);
    double topBottom = 0;
    for (auto const& cell : cellsOf(records))
        topBottom = std::max(topBottom, cell->frame.maxY());
    // With cells ending at 1000 the end must stay under 1040, which leaves no room for the
    // 100-point band checked above.
    EXPECT_LT(topEnd, topBottom + 40);
}

TEST_F(DataDrivenCompositor, ABannerMovesThePackageDownAndATemplateWithoutPackageSlotsToo)
{
    HVQSectionFrontLayout::setLayoutsDictionaryForTesting(json(R"({
        "p": {"rows": [{"columns": [{"width": 0.6, "isPackage": true, "rows": [{"type": "cell"}, {"type": "cell"}]},
                                    {"offset": 0.6, "width": 0.4, "rows": [{"type": "cell"}]}]},
                       {"columns": [{"width": 1, "rows": [{"type": "cell"}]}]}]},
        "plain": {"rows": [{"columns": [{"width": 1, "rows": [{"type": "cell"}, {"type": "cell"}]}]}]}
    })"));
    std::vector<std::shared_ptr<HVQArticle>> articles;
    for (int i = 1; i <= 6; ++i)
        articles.push_back(article(i));
    auto package = std::make_shared<HVQPackage>();
    package->setPackageItems({ articles[0], articles[1] });
    package->setHasBannerHeadline(true);
    auto section = sectionWith(articles);
    section->setPackage(package);

    // The same section goes through a template with package slots and one without, since the
    // banner has to appear and push the content down in both.
    for (auto name : { "p", "plain" }) {
        SCOPED_TRACE(name);
        auto compositor = compositorFor(section, name);
        double maxY = 0;
        auto records = compositor->layoutItems(itemsOf(*section), rect(), maxY);
        auto banner = std::find_if(records.begin(), records.end(),
            [](auto const& r) { return r->identifier() == HVQiPadReusableBannerViewIdentifier; });
        // Fatal, because the lines below dereference the iterator. It also ends the whole test, so
        // a failure on "p" means "plain" isn't tried.
        ASSERT_NE(banner, records.end());
        // With the rect at (16, 100) the banner belongs at (32, 116), 16 points in from both
        // edges.
        EXPECT_EQ((*banner)->frame.origin, (gfx::Point { rect().minX() + 16, rect().minY() + 16 }));
        ASSERT_NE((*banner)->userInfoValue<std::string>(HVQBannerHeadlineKey), nullptr);
        EXPECT_EQ(*(*banner)->userInfoValue<std::string>(HVQBannerHeadlineKey), articles[0]->headline());
        EXPECT_TRUE(frontdemo::overlapsIn(records).empty()) << frontdemo::describe(**banner);
        for (auto const& cell : cellsOf(records))
            EXPECT_LE(cell->frame.maxY(), maxY);
        // The banner shows the headline: the first story shows its sub-headline and no kicker.
        auto first
            = std::find_if(records.begin(), records.end(), [&](auto const& r) { return r->object() == articles[0]; });
        ASSERT_NE(first, records.end());
        auto const* fields = (*first)->userInfoValue<std::vector<std::string>>(HVQFieldsKey);
        ASSERT_NE(fields, nullptr);
        EXPECT_EQ(std::count(fields->begin(), fields->end(), "headline"), 0);
        EXPECT_EQ(std::count(fields->begin(), fields->end(), "kicker"), 0);
        EXPECT_EQ(std::count(fields->begin(), fields->end(), "subHeadline"), 1);
    }
}

// A headline that fits keeps its 32 points. The long one is a single word of 66 letters in 200
// points of width, about 3 points a letter, so it can't fit even at 16; the size has to stop there
// rather than go on shrinking.
TEST_F(DataDrivenCompositor, LedeHeadlinesShrinkWordByWordToSixteenPointsAtMost)
{
    auto short1 = article(1, false, "Small words fit");
    auto longWord = article(2, false, "Pneumonoultramicroscopicsilicovolcanoconiosisandmoreandmoreandmore");
    auto section = sectionWith({ short1, longWord });
    auto compositor = compositorFor(section, "default-homepage-landscape");
    HVQUserInfo empty;
    auto fits = compositor->customAttributesWithArticle(*short1, empty, 600);
    auto const* font = text::findAttribute(fits["headline"], text::attr::Font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->font()->pointSize(), 32);

    auto shrunk = compositor->customAttributesWithArticle(*longWord, empty, 200);
    font = text::findAttribute(shrunk["headline"], text::attr::Font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->font()->pointSize(), 16);

    // Size correction applies to particular cell identifiers. "smallLede" is refused although its
    // name also contains "Lede".
    EXPECT_TRUE(HVQDataDrivenCollectionViewCompositor::shouldAttemptFontSizeCorrectionForCellLayoutAttributes("lede"));
    EXPECT_TRUE(
        HVQDataDrivenCollectionViewCompositor::shouldAttemptFontSizeCorrectionForCellLayoutAttributes("centeredLede"));
    EXPECT_FALSE(
        HVQDataDrivenCollectionViewCompositor::shouldAttemptFontSizeCorrectionForCellLayoutAttributes("smallLede"));
}

TEST_F(DataDrivenCompositor, AMultimediaSectionHasNoRules)
{
    auto section = sectionWith({ article(1), article(2), article(3), article(4), article(5) });
    auto compositor = compositorFor(section, "hard-news-landscape-ledePhoto");
    compositor->setExpanded(true);
    double maxY = 0;
    auto records = compositor->layoutItems(itemsOf(*section), rect(), maxY);
    EXPECT_TRUE(std::any_of(records.begin(), records.end(),
        [](auto const& r) { return r->identifier() == HVQReusableRuleViewIdentifier; }));
    EXPECT_TRUE(compositor->shouldShowRules());
    // The compositor holds the same section object, so renaming the feed changes the answer
    // without building a new compositor: it is worked out when asked. Only this answer is checked
    // for the multimedia feed; no second layout is run.
    section->setUniqueFeedName("video.latestvideo");
    EXPECT_FALSE(compositor->shouldShowRules());
}

// Damaged templates, empty and huge sections, enormous headlines: a layout
// without overlaps, never a crash.
TEST_F(DataDrivenCompositor, BadTemplatesAndSectionsGiveLayoutsWithoutOverlaps)
{
    // The text is valid JSON; the damage is in its meaning. It has an unknown cell type, large
    // negative insets, columns that overlap (0 to 0.7 against 0.5 to 1), a layout that includes
    // itself, rows and columns that are plain strings, and alternates naming the template itself
    // and a number.
    auto damaged = json(R"({
        "bad": {"rows": [
            {"columns": [{"width": 0.7, "rows": [{"type": "nonsense"}, {"type": "cell", "insets": {"top": -50, "left": -400}}]},
                         {"offset": 0.5, "width": 0.5, "rows": [{"type": "cell"}]},
                         {"offset": 0.7, "width": 0.3, "rows": [{"type": "layout", "id": "bad"}, {"type": "media"}]}]},
            "not a row",
            {"columns": "nope"}],
            "alternates": ["bad", 7]}
    })");
    std::vector<std::shared_ptr<HVQArticle>> many;
    for (int i = 0; i < 500; ++i) {
        std::string headline;
        // One article in 50, ten in all, gets a headline of 2,250 characters. The others pass an
        // empty string and so receive the numbered default.
        if (i % 50 == 0)
            for (int w = 0; w < 250; ++w)
                headline += "headline ";
        many.push_back(article(i, i % 3 == 0, headline));
    }
    for (auto const& articles : { std::vector<std::shared_ptr<HVQArticle>> {}, many }) {
        for (auto name : { "bad", "missing", "default-homepage-portrait" }) {
            SCOPED_TRACE(fmt::format("{} articles, template {}", articles.size(), name));
            // The name is a plain character pointer, so it is wrapped to compare the text and not
            // the address. The dictionary is chosen anew in each round because the previous
            // round's choice would otherwise stay in force; "missing" is a name the damaged
            // dictionary doesn't contain.
            if (std::string_view(name) == "default-homepage-portrait")
                HVQSectionFrontLayout::resetForTesting();
            else
                HVQSectionFrontLayout::setLayoutsDictionaryForTesting(damaged);
            auto section = sectionWith(articles);
            auto compositor = compositorFor(section, name);
            compositor->setExpanded(true);
            double maxY = 0;
            auto records = compositor->layoutItems(itemsOf(*section), rect(), maxY);
            EXPECT_TRUE(frontdemo::overlapsIn(records).empty());
            for (auto const& r : records) {
                EXPECT_GE(r->frame.size.width, 0);
                EXPECT_GE(r->frame.size.height, 0);
            }
            if (!articles.empty()) {
                // An expanded layout must place each article once, however poor the template: 500
                // articles, 500 cells. For the empty section only the frames and overlaps are
                // checked.
                EXPECT_EQ(cellsOf(records).size(), articles.size());
            }
        }
    }
}
