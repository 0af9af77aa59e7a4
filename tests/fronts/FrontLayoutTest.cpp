// The front layout's pass, its template choice and the row compositor.
#include "FrontTestSupport.h"

#include "fronts/HVQReusableImageView.h"
#include "fronts/HVQSectionFrontViewCompositor.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "config/HVQConfiguration.h"
#include "model/HVQLiveResultsInteractive.h"

#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using namespace fronttest;

constexpr auto Portrait = ui::InterfaceOrientation::Portrait;
constexpr auto Landscape = ui::InterfaceOrientation::LandscapeLeft;

// The owner is the layout's delegate and holds what a pass depends on: the sections, the
// orientation, the expanded feed names and whether an article is open. A test changes the owner
// and then lays out, reading the records back from the layout. Tests that set no orientation get
// the owner's initial one, which the cache test expects to be landscape.
class FrontLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
        // Being online decides on ads and on live results, so each test starts from a known
        // status. It is shared by the process, hence the reset in TearDown.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        owner = std::make_shared<Owner>();
        layout = std::make_shared<HVQiPadSectionFrontLayout>();
        layout->setDelegate(owner);
    }
    void TearDown() override { net::Reachability::resetForTesting(); }

    // prepareLayout alone keeps an earlier pass, so a change of the owner or of the network shows
    // only after the invalidation.
    void relayout()
    {
        layout->invalidateLayout();
        layout->prepareLayout();
    }

    std::shared_ptr<Owner> owner;
    std::shared_ptr<HVQiPadSectionFrontLayout> layout;
};

// --- Template choice

TEST_F(FrontLayoutTest, TheTemplateIdentifierFollowsTheKindOfSectionItsLedeAndTheOrientation)
{
    // The two shapes stand for the two kinds of lede art: 1200x800 is wider than high, 600x900
    // higher than wide.
    auto wide = image(1200, 800);
    auto tall = image(600, 900);
    struct Case {
        std::string feedName;
        std::string style;
        std::shared_ptr<HVQMultimedia> lede;
        ui::InterfaceOrientation orientation;
        std::string expected;
    };
    // Neighbouring rows differ in few inputs to show which one decides. The two travel rows differ
    // in orientation alone and get unrelated names, and a tall lede in opinion gets a name of its
    // own in place of the section's. Of the most-emailed rows the landscape one carries an
    // orientation suffix, while the portrait ones end with the art.
    std::vector<Case> const cases {
        { std::string(HVQOpinionSectionFeedName), "HVQOpinionStyle", tall, Portrait, "tall-opinion-portrait" },
        { std::string(HVQOpinionSectionFeedName), "HVQOpinionStyle", wide, Landscape, "section-opinion-landscape" },
        { std::string(HVQMostEmailedFeedName), "HVQNewsStyle", nullptr, Portrait, "mostEmailed-noArt" },
        { std::string(HVQMostEmailedFeedName), "HVQNewsStyle", tall, Landscape, "mostEmailed-verticalArt-landscape" },
        { std::string(HVQMostEmailedFeedName), "HVQNewsStyle", wide, Portrait, "mostEmailed-horizontalArt" },
        { "world", "HVQNewsStyle", tall, Portrait, "tall-lede-multimedia-portrait" },
        { std::string(HVQPhotoSectionFeedName), "HVQNewsStyle", wide, Landscape, "section-photo-landscape" },
        { std::string(HVQVideoSectionFeedName), "HVQNewsStyle", wide, Portrait, "section-video-portrait" },
        { "world", "HVQNewsStyle", wide, Landscape, "hard-news-landscape-ledePhoto" },
        { "travel", "HVQFeaturesStyle", wide, Portrait, "feature-portrait-ledePhoto" },
        { "travel", "HVQFeaturesStyle", wide, Landscape, "sideBySide4Col" },
        // Top news without a collection takes the fallback.
        { std::string(HVQTopNewsFeedName), "HVQNewsStyle", wide, Portrait, "" },
    };
    // No collection is passed, so the name comes from the section and its lede alone. EXPECT lets
    // the remaining rows run after a mismatch, and the message tells which row it was.
    for (auto const& c : cases) {
        owner->orientation = c.orientation;
        auto s = section(c.feedName, { article("lede", c.lede), article("second") }, c.style);
        EXPECT_EQ(layout->defaultLayoutIdentifierForSection(*s, nullptr), c.expected) << c.feedName << " " << c.style;
    }
    // A blog section keeps to thumbnails.
    owner->orientation = Landscape;
    // The lede is wide and the orientation landscape, which gives the world section above a photo
    // template; the blog flag comes before the art.
    auto blog = section("blog", { article("lede", wide) });
    blog->setSectionIsBlog(true);
    EXPECT_EQ(layout->defaultLayoutIdentifierForSection(*blog, nullptr), "thumbs-only-landscape");
}

TEST_F(FrontLayoutTest, APackageIdentifierCountsItsItemsAndNamesALiveInteractiveOnlyOnline)
{
    auto s = section("world", articles(5));
    auto package = std::make_shared<HVQPackage>();
    package->setType(0);
    // The package takes items of the base type, so the articles are copied over one by one. There
    // are five of them, which is the number at the end of the names below.
    std::vector<std::shared_ptr<HVQAsset>> items;
    for (auto const& a : s->articleSet())
        items.push_back(a);
    package->setPackageItems(items);
    // The package is set on the section as well as passed to the layout, because the check for an
    // overlaid header at the end is given the section alone.
    s->setPackage(package);
    owner->orientation = Portrait;
    EXPECT_EQ(layout->defaultLayoutIdentifierForSection(*s, package.get()), "package-lede-portrait-5");

    auto live = std::make_shared<HVQLiveResultsInteractive>();
    s->setLiveResultsInteractive(live);
    EXPECT_EQ(layout->defaultLayoutIdentifierForSection(*s, package.get()), "package-lede-portrait-live-5");
    // The status is read when the name is asked for, so the same section and package lose the live
    // name at once, with no layout pass between.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_EQ(layout->defaultLayoutIdentifierForSection(*s, package.get()), "package-lede-portrait-5");

    package->setType(1);
    owner->orientation = Landscape;
    // The device is still offline here, so the results the section still carries do not enter this
    // name.
    EXPECT_EQ(layout->defaultLayoutIdentifierForSection(*s, package.get()), "package-photo-landscape-5");
    // A full-bleed package, whatever the orientation; its header lies over the content.
    package->setType(2);
    EXPECT_EQ(layout->defaultLayoutIdentifierForSection(*s, package.get()), "package-full-bleed");
    EXPECT_TRUE(HVQiPadSectionFrontLayout::sectionHeaderIsOverlaidForSection(*s));
}

TEST_F(FrontLayoutTest, ASectionWhoseLedeHasNoArtGetsACollectionFromTheFirstArticleWithArt)
{
    auto art = image(1200, 800);
    auto withArt = article("third", art);
    // The art sits in the third article on purpose: the lede has none, so the collection has to
    // look further down the section.
    auto s = section("world", { article("first"), article("second"), withArt, article("fourth"), article("fifth") });
    ASSERT_TRUE(HVQiPadSectionFrontLayout::sectionNeedsOffLedeSectionCollection(*s));
    auto collection = HVQiPadSectionFrontLayout::manufacturedCollectionForSection(*s);
    ASSERT_TRUE(collection);
    // Five articles give a collection of four, led by the one with art although it is third in the
    // section. The size is asserted before the first item is read.
    ASSERT_EQ(collection->packageItems().size(), 4u);
    EXPECT_EQ(collection->packageItems().front(), withArt);
    EXPECT_EQ(collection->primaryMultimedia(), art);
    owner->orientation = Portrait;
    // Passing the collection is what leads to this name; the layout does not make one itself in
    // this call.
    EXPECT_EQ(layout->defaultLayoutIdentifierForSection(*s, collection.get()), "portrait-secondaryPhoto");

    // Two candidates make a collection of two.
    auto two = section("world", { article("plain"), article("art", art) });
    auto small = HVQiPadSectionFrontLayout::manufacturedCollectionForSection(*two);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->packageItems().size(), 2u);

    // No art among the first five candidates: no collection.
    auto late = articles(5);
    // The five plain articles take the indices 0 to 4, so the one with art lands at 5, just past
    // those searched.
    late.push_back(article("sixth", art));
    EXPECT_FALSE(HVQiPadSectionFrontLayout::manufacturedCollectionForSection(*section("world", late)));
    // The most-emailed section never synthesizes one.
    EXPECT_FALSE(HVQiPadSectionFrontLayout::sectionNeedsOffLedeSectionCollection(
        *section(std::string(HVQMostEmailedFeedName), articles(3))));
}

// --- The pass

TEST_F(FrontLayoutTest, NoSectionsLeaveAnEmptyFrontOneScreenHigh)
{
    layout->prepareLayout();
    double header = HVQiPadSectionFrontViewController::sectionHeaderHeight();
    EXPECT_TRUE(layout->layoutAttributes().empty());
    // The header's height is taken off because a first header lies above the origin: with a layout
    // height of 700 and a header of 40, the content is 660 high and the two together fill the
    // screen.
    EXPECT_EQ(layout->contentSize().height, layout->layoutHeight() - header);
    EXPECT_EQ(layout->contentSize().width, 1024);
}

TEST_F(FrontLayoutTest, SectionsStackWithHeadersBannersFootersAndAdGaps)
{
    auto top = section(std::string(HVQTopNewsFeedName));
    auto world = section("world");
    auto arts = section("arts");
    // The order sets the indices that decide on the ads: top news is 0, world 1 and arts 2.
    owner->sections = { top, world, arts };
    owner->orientation = Portrait;
    layout->prepareLayout();
    double const h = HVQiPadSectionFrontViewController::sectionHeaderHeight();

    auto const& headers = layout->headerAttributes();
    ASSERT_EQ(headers.size(), 3u);
    // With the header from -h to 0, the content of the first section starts at y = 0, where the
    // banner below is expected.
    EXPECT_EQ(headers[0]->frame, (gfx::Rect { 0, -h, 1024, h })) << "the first header lies above the origin";
    EXPECT_EQ(layout->numberOfSections(), 3);

    // Top news: its banner at x = 16 + 16, 30 high, right under the header.
    auto banner = std::find_if(layout->layoutAttributes().begin(), layout->layoutAttributes().end(),
        [](auto const& r) { return r->representedElementKind == HVQSectionBannerSupplementaryViewKind; });
    ASSERT_NE(banner, layout->layoutAttributes().end());
    EXPECT_EQ((*banner)->frame, (gfx::Rect { 32, 0, 1024 - 32 - 32, 30 }));

    // Top news is permanently expanded: footers only for the other two.
    ASSERT_EQ(layout->footerAttributes().size(), 2u);
    for (auto const& footer : layout->footerAttributes())
        EXPECT_EQ(footer->frame.height(), 80);

    // Sections 0 and 2 carry a banner ad (online, even index), section 1 a 40-point gap.
    auto ads = layout->nestedAttributes();
    // The records were copied from the layout, so iterators into them stay good when the layout
    // runs again. The identifier tells that there is an ad, and its type has to be read from the
    // user info.
    auto adIn = [&](std::size_t s) {
        return std::find_if(ads[s].begin(), ads[s].end(), [](auto const& r) { return r->identifier() == "adView"; })
            != ads[s].end();
    };
    EXPECT_TRUE(adIn(0));
    EXPECT_FALSE(adIn(1));
    EXPECT_TRUE(adIn(2));
    // The question can be put to the layout directly; the index is passed along with the section
    // because the answer depends on it.
    EXPECT_FALSE(layout->sectionHasBannerAd(*world, 1));

    // The banner ad of another section: 32 below the running y, its rule 16 above its top.
    auto ad = std::find_if(ads[2].begin(), ads[2].end(), [](auto const& r) { return r->identifier() == "adView"; });
    // The search stops at the first rule of the section, so the test counts on the ad's rule
    // coming before other rules among the records.
    auto rule = std::find_if(
        ads[2].begin(), ads[2].end(), [](auto const& r) { return r->identifier() == HVQReusableRuleViewIdentifier; });
    ASSERT_NE(rule, ads[2].end());
    EXPECT_EQ((*ad)->frame.size, (gfx::Size { 728, 90 }));
    // The rule is rounded up to a whole point: an ad with its top at 500.5 has its rule at 485,
    // not 484.5.
    EXPECT_EQ((*rule)->frame.minY(), std::ceil((*ad)->frame.minY() - 16));
    EXPECT_EQ(*(*ad)->userInfoValue<unsigned>(HVQAdTypeKey), HVQAdTypeBanner);
    // Top news' ad is of its own type but sized as a banner, with its rule on its top edge.
    auto topAd = std::find_if(ads[0].begin(), ads[0].end(), [](auto const& r) { return r->identifier() == "adView"; });
    EXPECT_EQ(*(*topAd)->userInfoValue<unsigned>(HVQAdTypeKey), HVQAdTypeTopNewsBanner);

    // Headers are never among the elements in a rect.
    auto all = layout->layoutAttributesForElementsInRect(gfx::Rect { 0, -1000, 1024, 1e6 });
    // The rect reaches from -1000 to far below the content, so it takes in the first header above
    // the origin as well. Headers are missing because they are left out, not because the rect
    // misses them; they are read through headerAttributes instead.
    EXPECT_TRUE(std::none_of(all.begin(), all.end(),
        [](auto const& r) { return r->representedElementKind == ui::CollectionElementKindSectionHeader; }));

    // Offline every section gets the gap and no ad.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    // The ads were placed by the cached pass, so the change of the network needs a new one to
    // show.
    relayout();
    for (auto const& records : layout->nestedAttributes())
        EXPECT_TRUE(
            std::none_of(records.begin(), records.end(), [](auto const& r) { return r->identifier() == "adView"; }));
}

TEST_F(FrontLayoutTest, TheLastSectionCanScrollToTheTopAndTheCacheHoldsUntilInvalidated)
{
    owner->sections = { section("world") };
    layout->prepareLayout();
    EXPECT_EQ(layout->contentSize().height, layout->layoutHeight()) << "a short single section counts from 0";

    owner->sections = { section("world"), section("arts") };
    owner->orientation = Portrait;
    // Without an invalidation the cached pass stays, whatever the owner says now.
    layout->prepareLayout();
    // The owner now has two sections and portrait, yet both answers still describe the first pass.
    EXPECT_EQ(layout->numberOfSections(), 1);
    EXPECT_EQ(layout->laidOutInterfaceOrientation(), Landscape);

    relayout();
    EXPECT_EQ(layout->numberOfSections(), 2);
    // The first section ends where the second header begins. With that at 900 and a layout height
    // of 700, the content is 1600 high, so a view 700 high can scroll to 900 and bring the last
    // header to its top.
    double secondToLastEnd = layout->headerAttributes()[1]->frame.minY();
    EXPECT_EQ(layout->contentSize().height, secondToLastEnd + layout->layoutHeight());

    // While an article is open the orientation of the last pass stays.
    owner->articleOpen = true;
    owner->orientation = Landscape;
    // The layout is invalidated here, so it is the open article that keeps the orientation and not
    // the cache.
    relayout();
    EXPECT_EQ(layout->laidOutInterfaceOrientation(), Portrait);
}

TEST_F(FrontLayoutTest, SavedSectionsAreEmptyPicturesOrSixArticlesUntilExpanded)
{
    auto saved = section(std::string(HVQSavedSectionFeedName));
    auto viewed = section(std::string(HVQRecentlyViewedSectionFeedName));
    owner->sections = { saved, viewed };
    owner->orientation = Portrait;
    layout->prepareLayout();
    auto const& first = layout->nestedAttributes()[0];
    // The records are asserted to be there before the first is read; the picture is expected to
    // lead them.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front()->identifier(), HVQReusableImageViewIdentifier);
    EXPECT_EQ(first.front()->frame.size, (gfx::Size { 258, 88 }));
    EXPECT_TRUE(layout->nestedAttributes()[1].empty()) << "an empty recently viewed section has only its height";
    EXPECT_TRUE(layout->footerAttributes().empty()) << "six articles or fewer: no footer";

    // The owner shares this section object, so changing its articles is enough and its list of
    // sections stays as it is.
    saved->setArticleSet(articles(10));
    relayout();
    // Ten articles exceed the six shown, so the saved section gets a footer, and the total of one
    // means that the empty recently viewed section still has none.
    EXPECT_EQ(layout->footerAttributes().size(), 1u);
    // The records are fetched on each call because every relayout makes new ones. Only the cell
    // category counts, which leaves out rules and other views.
    auto cells = [&] {
        auto const& records = layout->nestedAttributes()[0];
        return std::count_if(records.begin(), records.end(),
            [](auto const& r) { return r->category == ui::CollectionElementCategory::Cell; });
    };
    EXPECT_EQ(cells(), 6);
    // Expansion is kept by feed name, so it applies to the section through its name and not
    // through the object.
    owner->expanded.insert(saved->uniqueFeedName());
    relayout();
    EXPECT_EQ(cells(), 10);
    EXPECT_TRUE(layout->footerAttributes().empty());
}

// --- The row compositor

struct RowCase {
    // The numbers in rows add up to items, as each item takes one cell.
    ui::InterfaceOrientation orientation;
    int items;
    // Cells per row, top to bottom.
    std::vector<int> rows;
};

// Takes the fixture for its flavour and network status; the compositor is driven directly, without
// the owner or the layout.
class RowCompositorTest : public FrontLayoutTest, public ::testing::WithParamInterface<RowCase> { };

TEST_P(RowCompositorTest, TheLastRowIsSpreadAndASingleLastItemNeverStandsAlone)
{
    auto const& c = GetParam();
    auto s = section("world", articles(c.items));
    HVQSectionFrontViewCompositor compositor;
    compositor.setSection(s);
    compositor.setInterfaceOrientation(c.orientation);
    HVQFrontItems items(s->articleSet().begin(), s->articleSet().end());
    // Index paths refer to the canonical items, so these are set before the layout for
    // objectAtIndexPath to lead back to each record's item.
    compositor.setCanonicalItems(items);
    // The width is 1024 less 16 on either side, and the height is large enough not to limit the
    // rows. Starting at 100 rather than 0 shows that maxY is counted from the top of the bounds.
    gfx::Rect bounds { 16, 100, 992, 1e9 };
    double maxY = 0;
    auto records = compositor.layoutItems(items, bounds, maxY);

    // Cells belong to one row when their tops are exactly equal, so a row whose cells differ by a
    // fraction would be counted as several. The map is sorted by y, which gives the rows from top
    // to bottom and the final one at its end.
    std::map<double, std::vector<std::shared_ptr<HVQCollectionViewAttributes>>> rows;
    for (auto const& r : records) {
        if (r->category == ui::CollectionElementCategory::Cell)
            rows[r->frame.minY()].push_back(r);
    }
    std::vector<int> counts;
    for (auto const& [y, row] : rows)
        counts.push_back(static_cast<int>(row.size()));
    EXPECT_EQ(counts, c.rows);
    // The final row is text cells, each the width divided by their number.
    auto const& last = rows.rbegin()->second;
    // The width is rounded down: three cells in 992 get 330 each and leave 2 points over, while
    // two get 496 and four get 248.
    for (auto const& r : last) {
        EXPECT_EQ(r->identifier(), "cell");
        EXPECT_EQ(r->frame.width(), std::floor(992.0 / static_cast<double>(last.size())));
    }
    // Every record points at its item.
    for (auto const& r : records) {
        if (r->category == ui::CollectionElementCategory::Cell) {
            EXPECT_EQ(compositor.objectAtIndexPath(r->indexPath), r->object());
        }
    }
    EXPECT_GT(maxY, bounds.minY());
    // The rule at the right end of a row is dropped, so a row of n cells has n - 1 rules between them.
    auto verticals = std::count_if(records.begin(), records.end(),
        [](auto const& r) { return r->identifier() == HVQReusableRuleViewIdentifier && r->frame.width() < 1; });
    // A width below one point picks the vertical rules out from the horizontal ones. Rows of 2 and
    // 3 cells have 1 + 2 = 3 of them, and a single row of 4 has 3.
    long expected = 0;
    for (int n : c.rows)
        expected += n - 1;
    EXPECT_EQ(verticals, expected);
}

// The plain row is 2 in portrait and 3 in landscape, and a single item left over joins the row
// before it. So 5 in portrait becomes 2 and 3 instead of 2, 2 and 1, 3 becomes one row of 3, and 7
// in landscape becomes 3 and 4. Four in portrait divides evenly and stays 2 and 2.
INSTANTIATE_TEST_SUITE_P(Rows, RowCompositorTest,
    ::testing::Values(RowCase { Portrait, 4, { 2, 2 } }, RowCase { Portrait, 5, { 2, 3 } },
        RowCase { Portrait, 3, { 3 } }, RowCase { Landscape, 4, { 4 } }, RowCase { Landscape, 7, { 3, 4 } }));

TEST_F(FrontLayoutTest, TheHalfPageAdKeepsItsColumnFreeAndOtherObjectsAreDropped)
{
    auto s = section("world", articles(8));
    HVQSectionFrontViewCompositor compositor;
    compositor.setSection(s);
    // The ad has to be asked for before the items are laid out, since it takes room from them: of
    // the 736 points of width, a 300-wide ad leaves 436 beside it, less any gap.
    compositor.setShouldShowHalfPageAd(true);
    compositor.setInterfaceOrientation(Portrait);
    HVQFrontItems items(s->articleSet().begin(), s->articleSet().end());
    compositor.setCanonicalItems(items);
    double maxY = 0;
    auto records = compositor.layoutItems(items, gfx::Rect { 16, 0, 736, 1e9 }, maxY);
    auto ad = std::find_if(records.begin(), records.end(), [](auto const& r) { return r->identifier() == "adView"; });
    ASSERT_NE(ad, records.end());
    EXPECT_EQ((*ad)->frame.size, (gfx::Size { 300, 600 }));
    // The banner ads carry the same "adView" identifier, so the type in the user info is what
    // tells this one apart.
    EXPECT_EQ(*(*ad)->userInfoValue<unsigned>(HVQAdTypeKey), HVQAdTypeHalfPage);
    for (auto const& r : records) {
        if (r->category != ui::CollectionElementCategory::Cell)
            continue;
        // Cells may touch the ad's edge: a null intersection means that they are apart, an empty
        // one that they share an edge without any area.
        auto overlap = r->frame.intersection((*ad)->frame);
        EXPECT_TRUE(overlap.isNull() || overlap.isEmpty()) << "an item under the half-page ad";
    }
    // The saved section never gets one.
    EXPECT_FALSE(HVQSectionFrontViewCompositor::adsEnabledForSection(
        section(std::string(HVQSavedSectionFeedName)).get(), items));

    // An object of no front kind measures zero high and is left out.
    auto record = compositor.attributesForObject(std::make_shared<HVQSectionCollection>(), 300, std::nullopt);
    // A record comes back even for an object that cannot be shown; its zero height and its empty
    // identifier are what mark it.
    EXPECT_EQ(record->frame.height(), 0);
    EXPECT_TRUE(record->identifier().empty());
}

}
