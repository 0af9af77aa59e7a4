/*
 * Drives the phone article screens inside a simulated 375 x 667 window and checks layout numbers,
 * paging, ads, sharing, search and video. The fixture loads demo articles and stores their
 * pictures on disk; a test then shows one article alone through show() or a whole pager through
 * openPager(), and runs the loop until idle before it looks at the result. Screens are driven by
 * calling their methods directly or by posting the notifications they listen to. Articles that a
 * test alters are copied first, because the loaded demo articles are shared pointers. Process-wide
 * settings such as the downloader and the ad provider are put back by TearDown or by the test
 * itself.
 */
#include "ArticleTestSupport.h"
#include "DemoArticles.h"

#include "ads/HVQAdContainerView.h"
#include "ads/HVQAdProvider.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdView.h"
#include "articles/HVQArticleViewController.h"
#include "articles/HVQAuthorImageView.h"
#include "articles/HVQMediaPosterView.h"
#include "articles/HVQMultipleArticlesViewController.h"
#include "articles/HVQSearchArticleViewController.h"
#include "articles/HVQStackedContainerView.h"
#include "articles/HVQiPhoneArticleFooterTableView.h"
#include "articles/HVQiPhoneArticleFooterView.h"
#include "articles/HVQiPhoneArticleHeaderView.h"
#include "articles/HVQiPhoneArticleSprinkleView.h"
#include "comments/HVQCommentsBarButtonItem.h"
#include "config/HVQFeatureFlagManager.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "foundation/HVQShareActivities.h"
#include "foundation/StringAdditions.h"
#include "media/HVQNewsPhotosViewController.h"
#include "model/HVQImage.h"
#include "model/HVQNewsVideo.h"
#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedForLaterBarButtonItem.h"
#include "search/HVQSearchManager.h"
#include "text/HVQTextSearchView.h"
#include "text/HVQTextViewAttachmentView.h"
#include "video/HVQVideoViewController.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <fmt/format.h>
#include <set>

namespace {

// The size is part of what the tests expect: the find bar is checked to be 375 wide, and scroll
// positions are computed from the height this screen gives the text view.
ui::testing::HarnessOptions phoneScreen()
{
    ui::testing::HarnessOptions options;
    options.idiom = ui::UserInterfaceIdiom::Phone;
    options.orientation = ui::InterfaceOrientation::Portrait;
    options.scale = 2;
    options.screenSize = gfx::Size { 375, 667 };
    return options;
}

// A body of paragraphs of the given lengths (in characters), "\n" apart.
std::string bodyOf(std::vector<std::size_t> const& lengths)
{
    std::string body;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        // The separator goes before every paragraph but the first, so the body has no empty last
        // paragraph. Lengths { 3, 2 } give "aaa\nbb", and no lengths give an empty string.
        if (i)
            body += "\n";
        // Neighbouring paragraphs get different letters. After 26 the letters repeat, which does
        // no harm because paragraphs are told apart by their range, not by their text.
        body += std::string(lengths[i], 'a' + static_cast<char>(i % 26));
    }
    return body;
}

// Shared setup for the tests: a phone window, the demo content, and hooks that make the model code
// take its phone branches whatever machine runs the tests.
class PhoneArticlePagesTest : public ArticleTextTest {
protected:
    void SetUp() override
    {
        // The window exists before the base class sets up, and TearDown undoes the two in the
        // opposite order: harness first, then the base.
        harness = std::make_unique<ui::testing::Harness>(phoneScreen());
        ArticleTextTest::SetUp();
        demo = DemoArticles::load();
        HVQModelHooks::install([](HVQModelHooks& model) {
            model.isPhoneUserInterface = [] { return true; };
            model.isPadUserInterface = [] { return false; };
        });
        // Pins the default of this flag, so a test does not depend on what the flag would
        // otherwise start as.
        HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKestovaSprinkling, false);
    }
    // The downloader and the saved articles outlive a single test, so they are cleared here. One
    // test's downloader holds a reference to a vector on that test's stack and must not stay
    // installed for the next one.
    void TearDown() override
    {
        HVQSearchArticleViewController::setDownloaderForTesting(nullptr);
        HVQSavedArticleManager::resetForTesting();
        harness.reset();
        ArticleTextTest::TearDown();
    }
    // The pager in a navigation controller as the window's root, opened at
    // the article.
    std::shared_ptr<HVQMultipleArticlesViewController> openPager(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
    {
        // Pictures go to disk before the pager exists, for every article that can be swiped to and
        // not just the one opened, so neighbouring pages find theirs too.
        for (auto const& item : section->articlesForSwiping()) {
            demo.storeImagesOf(*item);
            storeThumbnailOf(*item);
        }
        auto pager = core::make<HVQMultipleArticlesViewController>(article, section);
        auto navigation = core::make<ui::NavigationController>(pager);
        harness->window().setRootViewController(navigation);
        // Callers use currentArticlePage() straight after this returns, so the first page has to
        // be in place by then. A second call in the same test replaces the window's root with a
        // new pager.
        harness->runUntilIdle();
        return pager;
    }
    // The square thumbnail the footers show, drawn into the loader's folder.
    void storeThumbnailOf(HVQArticle const& article)
    {
        auto const& thumbnail = article.promotionalMediaSquareThumbnail();
        // rfind with position 0 can match only at the start, so this is a prefix test: an article
        // without a thumbnail, or with one outside the demo address, is skipped. What follows the
        // prefix is the key into the demo pictures.
        if (!thumbnail || thumbnail->url().rfind(DemoArticles::baseURL, 0) != 0)
            return;
        auto picture = demo.content->images.find(thumbnail->url().substr(DemoArticles::baseURL.size()));
        // The file is stored under the full address, not the shortened key, because that is the
        // thumbnail's own URL. A failed save is ignored here and would show only as a missing
        // picture later.
        if (picture != demo.content->images.end())
            (void)HVQMediaLoader::sharedLoader()->saveDataToFile(demo::renderImage(picture->second), thumbnail->url());
    }
    // Shows one article as the window's root with no pager and no navigation controller around it.
    // The section is the longest article's whatever article is passed, so a test that needs
    // another section builds its screen itself.
    std::shared_ptr<HVQArticleViewController> show(std::shared_ptr<HVQArticle> const& article)
    {
        auto page = core::make<HVQArticleViewController>(article, demo.longestSection);
        harness->window().setRootViewController(page);
        harness->runUntilIdle();
        return page;
    }

    // Held by pointer so that TearDown can destroy the window, and the screens it owns, before the
    // base class cleans up.
    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
};

// Checks where ads may stand in a body by feeding made-up paragraph lengths to
// paragraphRangesForAppAds and turning the returned ranges back into paragraph indexes.
TEST_F(PhoneArticlePagesTest, InTextAdSlotsFollowLongParagraphs)
{
    std::vector<std::size_t> const forty(40, 150);
    std::vector<std::size_t> withShort(20, 150);
    withShort[6] = 50; // the paragraph after usable 5 (index 5) is short
    struct Case {
        char const* name;
        std::vector<std::size_t> lengths;
        std::int64_t count;
        // An absent value and an empty list are different answers: the first is for a body with
        // too few paragraphs to consider, the second for a body that was considered and got no
        // slot.
        std::optional<std::vector<std::size_t>> expected; // paragraph indexes; nullopt: too few paragraphs
    };
    // With eight long paragraphs the slot is index 5, with seven there is none, so index 5 needs
    // two more after it. The second slot in forty is 12 further on, 5 + 12 = 17. With index 6
    // short, 5 fails for its neighbour and 6 for itself, so the slot moves to 7.
    Case const cases[] = {
        { "two long paragraphs", { 150, 150, 30 }, 1, std::nullopt },
        { "eight usable, one ad", std::vector<std::size_t>(8, 150), 1, std::vector<std::size_t> { 5 } },
        { "seven usable: none", std::vector<std::size_t>(7, 150), 1, std::vector<std::size_t> {} },
        { "two ads in forty", forty, 2, std::vector<std::size_t> { 5, 17 } },
        { "a count of 0", forty, 0, std::vector<std::size_t> {} },
        { "a negative count asks for none", forty, -1, std::vector<std::size_t> {} },
        { "a short next paragraph skips on", withShort, 1, std::vector<std::size_t> { 7 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because setBody would otherwise change the demo article that the rest of the
        // test still uses.
        auto article = std::make_shared<HVQArticle>(*demo.longest);
        article->setBody(bodyOf(c.lengths));
        auto screen = core::make<HVQArticleViewController>(article, demo.longestSection);
        auto slots = screen->paragraphRangesForAppAds(c.count);
        ASSERT_EQ(slots.has_value(), c.expected.has_value());
        if (!slots)
            continue;
        // A slot that matched no paragraph exactly would turn into paragraphs.size(), an index
        // none of the expected lists holds, so a wrong range fails the comparison too.
        auto const paragraphs = paragraphRanges(article->body());
        std::vector<std::size_t> indexes;
        for (auto const& slot : *slots)
            indexes.push_back(std::size_t(std::find(paragraphs.begin(), paragraphs.end(), slot) - paragraphs.begin()));
        EXPECT_EQ(indexes, *c.expected);
    }
    EXPECT_EQ(HVQArticleViewController::adTypeForPosition(3), 15u);
    EXPECT_EQ(HVQArticleViewController::adTypeForPosition(4), 12u);
}

// Covers the mapping from treatment number to footer kind, then the footers a real page builds for
// treatments 1, 4 and 0.
TEST_F(PhoneArticlePagesTest, FooterFollowsTheTreatment)
{
    using Kind = HVQArticleViewController::FooterKind;
    // 2 and 3 share a footer, and numbers on either side of 0 to 3 get none instead of falling
    // back to a default.
    std::pair<std::int64_t, Kind> const kinds[] = {
        { 0, Kind::NextArticle },
        { 1, Kind::MoreInSection },
        { 2, Kind::InCaseYouMissedIt },
        { 3, Kind::InCaseYouMissedIt },
        { 4, Kind::None },
        { -1, Kind::None },
    };
    for (auto [treatment, kind] : kinds)
        EXPECT_EQ(HVQArticleViewController::footerKindForTreatment(treatment), kind) << treatment;

    std::shared_ptr<HVQSection> section;
    // Also sets section, which is passed by reference, to the section the articles come from; the
    // pager must be opened with that same section for the neighbours to match.
    auto articles = demo.swipeArticles(4, section);
    ASSERT_FALSE(articles.empty());
    auto pager = openPager(articles[0], section);
    auto page = pager->currentArticlePage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->nextArticle());
    EXPECT_EQ(page->nextArticle()->url(), articles[1]->url());

    page->setupFooterViewWithTreatment(1);
    auto table = std::dynamic_pointer_cast<HVQiPhoneArticleFooterTableView>(page->textView()->footerView());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->articles().size(), 3u);
    EXPECT_EQ(table->header(), "More In " + section->title());
    EXPECT_EQ(table->articles()[0]->url(), articles[1]->url()) << "the next unread articles first";
    for (auto const& article : table->articles())
        EXPECT_NE(article->url(), articles[0]->url());
    // The table is as tall as its rows, so it shows them all and leaves the scrolling to the text
    // view around it.
    EXPECT_EQ(table->frame().height(), table->tableView()->contentSize().height);
    // The footer was swapped after the last layout. Without a new pass the content size read below
    // could still be that of the former footer, and the scroll would miss the end.
    page->textView()->setNeedsLayout();
    harness->runUntilIdle();
    auto const& text = page->textView();
    text->setContentOffset({ 0, std::max(0.0, text->contentSize().height - text->bounds().height()) });
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("footer-table").ok());

    // Emptied by hand first, so the next check shows that treatment 4 adds no footer; it does not
    // show that it removes one already there.
    page->textView()->setFooterView(nullptr);
    page->setupFooterViewWithTreatment(4);
    EXPECT_FALSE(page->textView()->footerView()) << "an unknown treatment has no footer";
    // Treatment 0 puts the page's own footerView() back, the same object and not a newly built
    // one.
    page->setupFooterViewWithTreatment(0);
    EXPECT_EQ(page->textView()->footerView(), page->footerView());
}

// Works out the header's height from its parts at a width of 320, without a window: margins, swipe
// reminder, top picture and text.
TEST_F(PhoneArticlePagesTest, HeaderLayout)
{
    auto header = core::make<HVQiPhoneArticleHeaderView>(gfx::Rect {}, 0, nullptr);
    EXPECT_EQ(header->sizeThatFits({ 320, 1000 }).height, 38) << "18 above, 20 below";
    header->setSwipeReminderHidden(false);
    // The reminder adds 18 points: 38 + 18 = 56. It is hidden again below so that the later sums
    // start from 38.
    EXPECT_EQ(header->sizeThatFits({ 320, 1000 }).height, 56);
    header->setSwipeReminderHidden(true);

    struct Case {
        gfx::Size topImage;
        double expectedHeight;
    };
    // A 600 x 400 picture in 320 points: 213 high, 12 above and 8 below.
    Case const cases[] = {
        { { 600, 400 }, 18 + 12 + 213 + 8 + 20 },
        { { 600, 0 }, 38 },
        { { 0, 400 }, 38 },
        { { -600, 400 }, 38 },
    };
    // One header goes through all the cases in turn, so the sizes after 600 x 400 also show that a
    // former picture's room is given up. For the first case 320 * 400 / 600 is 213.3, taken as
    // 213, and the sum is 271.
    for (auto const& c : cases) {
        header->setTopImageSize(c.topImage);
        auto size = header->layoutForSize({ 320, 1000 }, true);
        EXPECT_EQ(size.height, c.expectedHeight) << c.topImage.width << "x" << c.topImage.height;
        // A width of 0 would make the ratio 400 / 0 infinite; the frame must stay finite even when
        // the picture is left out.
        EXPECT_TRUE(std::isfinite(header->topMediaPosterView()->frame().height()));
    }
    header->setTopImageSize({ 600, 400 });
    header->layoutForSize({ 320, 1000 }, true);
    // The picture starts at 30: the 18 of the top margin and the 12 above the picture. It spans
    // the full width, with no side margins.
    EXPECT_EQ(header->topMediaPosterView()->frame(), (gfx::Rect { 0, 30, 320, 213 }));

    header->setKicker(std::string("WORLD"));
    header->setHeadline(std::string("A headline"), 0);
    // Text heights depend on the font, so the check compares the header with itself before and
    // after the kicker goes, instead of naming a number.
    auto const withText = header->sizeThatFits({ 320, 1000 }).height;
    header->setKicker(std::nullopt);
    EXPECT_LT(header->sizeThatFits({ 320, 1000 }).height, withText) << "an empty kicker takes no room";
}

// Covers the two styles of insert, chosen by the constructor's last argument: 0 puts a small
// picture inside margins, 1 a picture as wide as the column.
TEST_F(PhoneArticlePagesTest, InsertViewLayout)
{
    auto standard = core::make<HVQiPhoneArticleSprinkleView>(gfx::Rect {}, 0);
    standard->setMediaSize({ 300, 200 });
    standard->layoutForSize({ 320, 1000 }, true);
    // 128 * 200 / 300 is 85.3 and becomes 86: inserts round the picture height up, while the
    // article header turns its 213.3 into 213.
    EXPECT_EQ(standard->posterView()->frame(), (gfx::Rect { 16, 16, 128, 86 }));
    // 16 above, 86 of picture, 16 below and the extra 4 make 122.
    EXPECT_EQ(standard->sizeThatFits({ 320, 1000 }).height, 122) << "picture plus margins, plus 4";

    auto large = core::make<HVQiPhoneArticleSprinkleView>(gfx::Rect {}, 1);
    // Only the ratio counts: 3 x 2 fills the width just as a large picture of that shape would,
    // and 320 * 2 / 3 = 213.3 is rounded up to 214.
    large->setMediaSize({ 3, 2 });
    large->setMultimediaTitle("Title");
    large->layoutForSize({ 320, 1000 }, true);
    EXPECT_EQ(large->posterView()->frame(), (gfx::Rect { 0, 16, 320, 214 }));
    // The caption begins 12 below the picture, 16 + 214 + 12 = 242, and is set in by 16 although
    // the picture is not.
    EXPECT_EQ(large->captionLabel()->frame().origin, (gfx::Point { 16, 242 }));

    // A media size that is not positive has no picture area at all.
    for (gfx::Size size : { gfx::Size { 300, 0 }, gfx::Size { 0, 200 }, gfx::Size { -1, 200 } }) {
        auto view = core::make<HVQiPhoneArticleSprinkleView>(gfx::Rect {}, 1);
        view->setMediaSize(size);
        auto fitted = view->layoutForSize({ 320, 1000 }, true);
        // No picture also means no division by a zero width. What remains is 16 + 12 + 16 + 4 =
        // 48, the same margins as with a picture but with nothing between them.
        EXPECT_EQ(view->posterView()->frame().height(), 0);
        EXPECT_TRUE(std::isfinite(fitted.height));
        EXPECT_EQ(fitted.height, 16 + 12 + 16 + 4) << "the text's margins alone";
    }

    auto overflow = core::make<HVQiPhoneArticleSprinkleView>(gfx::Rect {}, 0);
    overflow->setMediaSize({ 300, 200 });
    overflow->setIsOverflowMediaView(true);
    // Marking the same insert as overflow takes 24 off its height, 122 to 98; the picture size is
    // the one used at the start of the test.
    EXPECT_EQ(overflow->sizeThatFits({ 320, 1000 }).height, 122 - 24);
}

// Shows that a stack puts its own spacers between the views it is given, so its subviews are more
// than the views that were added.
TEST_F(PhoneArticlePagesTest, StackedContainerSpacing)
{
    auto stack = core::make<HVQStackedContainerView>(320);
    // An empty stack still has a height of 5. That 5 does not come back in the sum at the end,
    // once the stack has views.
    EXPECT_EQ(stack->sizeThatFits({ 320, 0 }), (gfx::Size { 320, 5 }));
    stack->addSubview(core::make<ui::View>(gfx::Rect { 0, 0, 300, 100 }));
    EXPECT_EQ(stack->subviews().size(), 1u) << "no spacer before the first view";
    // The container is taller than the ad it wraps: 250 for the ad and 28 for its label make the
    // 278 used below. The 28 under the ad is a separate amount that happens to be equal, and the
    // total is 408.
    auto ad = core::make<HVQAdContainerView>(core::make<ui::View>(gfx::Rect { 0, 0, 300, 250 }));
    stack->addSubview(ad);
    ASSERT_EQ(stack->subviews().size(), 3u);
    EXPECT_EQ(stack->subviews()[1]->tag(), HVQStackedContainerView::spacerTag);
    EXPECT_EQ(stack->subviews()[1]->frame().height(), 2);
    // 100, the 2-point spacer, the ad with its label (278), and 28 below an ad.
    EXPECT_EQ(stack->sizeThatFits({ 320, 0 }).height, 100 + 2 + 278 + 28);
}

// Walks the pager from the first article to the last, then opens an article with an active alert,
// which must stand alone.
TEST_F(PhoneArticlePagesTest, PagerNeighboursAndBreakingNewsLock)
{
    // A section whose swipe list names each article once (the home
    // section's repeats articles of the others).
    std::shared_ptr<HVQSection> section;
    for (auto const& candidate : demo.sections) {
        auto swipe = candidate->articlesForSwiping();
        std::set<std::string> urls;
        for (auto const& a : swipe)
            urls.insert(a->url());
        // The set drops repeated addresses, so equal sizes mean there are none. Later checks
        // compare articles by address, and a repeated one would make "the list without the first"
        // or "nothing after the last" ambiguous.
        if (swipe.size() >= 3 && urls.size() == swipe.size() && !candidate->sectionIsBlog()) {
            section = candidate;
            break;
        }
    }
    ASSERT_TRUE(section);
    auto const list = section->articlesForSwiping();
    auto pager = openPager(list.front(), section);
    EXPECT_FALSE(pager->articleAtCurrentArticleOffset(-1)) << "nothing before the first";
    EXPECT_EQ(pager->articleAtCurrentArticleOffset(1)->url(), list[1]->url());
    // The data source is what lets the page controller ask for neighbours, so having one means
    // that swiping is on; the locked pager below has none.
    ASSERT_TRUE(pager->pageViewController()->dataSource());
    auto page = pager->currentArticlePage();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isSwipeReminderHidden());

    auto more = pager->moreArticlesForArticle(list.front(), false);
    // The whole list but the article itself, hence one fewer than the section can swipe through.
    EXPECT_EQ(more.size(), list.size() - 1);
    for (auto const& article : more)
        EXPECT_NE(article->url(), list.front()->url());
    // An article the section does not contain has no place in the list, and so no articles that
    // follow it.
    EXPECT_TRUE(pager->nextUnreadArticlesForArticle(std::make_shared<HVQArticle>()).empty());
    EXPECT_FALSE(pager->nextArticleForArticle(list.back()));

    // The last article: no page after it, and no swipe hint.
    pager->didSelectArticle(list.back(), true);
    // The page change completes some time after the call, so the loop runs until the page shows
    // the last article. Inside the lambda, page is fetched afresh and hides the outer one, which
    // still points to the first page.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] {
        auto page = pager->currentArticlePage();
        return page && page->article()->url() == list.back()->url();
    }));
    EXPECT_FALSE(pager->articleAtCurrentArticleOffset(1));
    ASSERT_TRUE(pager->currentArticlePage());
    EXPECT_EQ(pager->currentArticlePage()->article()->url(), list.back()->url());
    EXPECT_TRUE(pager->currentArticlePage()->isSwipeReminderHidden());

    // An alert's article stands alone with nothing to swipe to.
    auto alert = std::make_shared<HVQArticle>(*list[1]);
    alert->setHasActiveBreakingNewsAlert(true);
    // The section is the same one as before; the lock comes from the article's flag alone. It
    // shows in three places: one article in the list, no data source, and nothing at either
    // offset.
    auto locked = openPager(alert, section);
    EXPECT_EQ(locked->sectionArticles().size(), 1u);
    EXPECT_FALSE(locked->pageViewController()->dataSource());
    EXPECT_FALSE(locked->articleAtCurrentArticleOffset(1));
    EXPECT_FALSE(locked->articleAtCurrentArticleOffset(-1));
}

// Checks the order of the buttons on the right: the save button is second, so a button placed
// before it would break this test.
TEST_F(PhoneArticlePagesTest, PagerBarHasShareSaveAndComments)
{
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(3, section);
    ASSERT_FALSE(articles.empty());
    auto pager = openPager(articles[0], section);
    auto const& items = pager->navigationItem().rightBarButtonItems();
    ASSERT_GE(items.size(), 2u);
    // Compared as raw pointers after a cast to the base type, because the two shared pointers hold
    // different classes.
    EXPECT_EQ(items[1].get(), static_cast<ui::BarButtonItem*>(pager->savedForLaterButton().get()));
    EXPECT_TRUE(pager->shouldDisplayBarButtonItemForComments(3));
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("pager-bar").ok());
}

// Opens the longest article in a pager with its pictures on disk and takes three screenshots: its
// top, its inserts and its footer.
TEST_F(PhoneArticlePagesTest, LongArticleWithInsertsAndFooter)
{
    auto article = demo.longest;
    demo.storeImagesOf(*article);
    std::shared_ptr<HVQSection> section = demo.longestSection;
    auto pager = openPager(article, section);
    auto page = pager->currentArticlePage();
    ASSERT_TRUE(page);
    // The inserts come in after the page is first shown. Counting attachments before they have
    // arrived would find none.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return page->sprinklesArrived(); }, 10));
    harness->runUntilIdle();
    auto const& textView = page->textView();
    // An attachment counts as an insert when its content view is a stack; other attachments in the
    // text are passed over.
    std::size_t inserts = 0;
    for (auto const& attachment : textView->attachmentViews())
        inserts += dynamic_cast<HVQStackedContainerView*>(attachment->contentView().get()) != nullptr;
    EXPECT_GT(inserts, 0u) << "the article's media stand between its paragraphs";
    ASSERT_TRUE(harness->writePNG("long-article-top").ok());
    textView->setContentOffset({ 0, 700 });
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("long-article-inserts").ok());
    // Read only now, after the inserts are laid out, since they add to the content height that
    // gives the bottom position.
    auto const content = textView->contentSize().height;
    textView->setContentOffset({ 0, std::max(0.0, content - textView->bounds().height()) });
    harness->runUntilIdle();
    EXPECT_TRUE(textView->footerView());
    ASSERT_TRUE(harness->writePNG("long-article-footer").ok());
}

// An overflow item is shown at a display size of its own, which the screen keeps beside the item,
// so the shared model object stays as the feed gave it.
TEST_F(PhoneArticlePagesTest, OverflowKeepsItsDisplaySizeWithTheInsert)
{
    auto article = std::make_shared<HVQArticle>(*demo.longest);
    auto image = std::make_shared<HVQImage>();
    image->setAssetID(424242);
    image->setPromotionalMedia(std::make_shared<HVQImage>());
    auto screen = show(article);
    auto sprinkle = std::make_shared<HVQSprinkle>(image);
    // The first list, for ordinary inserts, is empty; the image goes in through the second, for
    // overflow. The sprinkle holds this same image, so a change made through it would be visible
    // in the check below.
    screen->setupSprinkles({}, { sprinkle });
    EXPECT_EQ(image->displaySize(), 0u) << "the feed's item is not changed";
    EXPECT_EQ(screen->overflowDisplaySizeForMultimedia(image.get()), 1u);
}

// Takes out failed ads in three arrangements: under an insert, alone, and as the only view of a
// stack. The rule is that the attachment goes only when nothing but the ad was in it.
TEST_F(PhoneArticlePagesTest, FailedAdRemovesOnlyItsOwnPart)
{
    auto screen = show(demo.longest);
    auto const& textView = screen->textView();
    core::Range const paragraph { 0, 10 };
    // Plain views are enough here, because removeAttachmentViewForAdView finds its target by the
    // view itself and not by a special ad class.
    auto makeAd = [] { return core::make<ui::View>(gfx::Rect { 0, 0, 300, 250 }); };

    // An ad stacked under an insert of the same paragraph.
    auto stack = core::make<HVQStackedContainerView>(375);
    auto insert = core::make<ui::View>(gfx::Rect { 0, 0, 300, 100 });
    stack->addSubview(insert);
    auto ad = makeAd();
    auto adContainer = core::make<HVQAdContainerView>(ad);
    stack->addSubview(adContainer);
    auto shared = core::make<HVQTextViewAttachmentView>(stack, paragraph);
    textView->addSubview(shared);
    // The insert, the spacer the stack put in, and the ad's container. The spacer has to leave
    // with the ad, or a gap would stay under the insert.
    ASSERT_EQ(stack->subviews().size(), 3u);
    screen->removeAttachmentViewForAdView(*ad);
    EXPECT_TRUE(shared->superview()) << "the insert's attachment stays";
    ASSERT_EQ(stack->subviews().size(), 1u) << "the ad's container and its spacer go";
    EXPECT_EQ(stack->subviews().front(), insert);

    // An ad alone in its attachment takes the attachment with it.
    auto lone = makeAd();
    auto alone = core::make<HVQTextViewAttachmentView>(core::make<HVQAdContainerView>(lone), core::Range { 20, 5 });
    textView->addSubview(alone);
    screen->removeAttachmentViewForAdView(*lone);
    EXPECT_FALSE(alone->superview());

    // An ad that was the only view of a stack takes the attachment too.
    auto onlyAd = makeAd();
    auto onlyStack = core::make<HVQStackedContainerView>(375);
    onlyStack->addSubview(core::make<HVQAdContainerView>(onlyAd));
    auto onlyAttachment = core::make<HVQTextViewAttachmentView>(onlyStack, core::Range { 40, 5 });
    textView->addSubview(onlyAttachment);
    // With its only view gone the stack would be an empty block in the text, still 5 points high,
    // so its attachment is removed as well.
    screen->removeAttachmentViewForAdView(*onlyAd);
    EXPECT_FALSE(onlyAttachment->superview());
}

// A search result without content starts a download, and the first matching notification settles
// it: after that the screen no longer observes, so a late one has no effect.
TEST_F(PhoneArticlePagesTest, SearchArticleFirstOutcomeEndsTheDownload)
{
    std::vector<std::shared_ptr<HVQArticle>> requested;
    // Only records the request. Nothing is fetched, so the outcome is decided by the notifications
    // posted below, in a known order.
    HVQSearchArticleViewController::setDownloaderForTesting([&](auto const& article) { requested.push_back(article); });
    auto missing = std::make_shared<HVQArticle>(*demo.longest);
    // With both the body and the prepared text gone the article counts as having no content, while
    // its address stays that of the demo article.
    missing->setBody("");
    missing->setCoreTextHelper(nullptr);
    auto screen = core::make<HVQSearchArticleViewController>(missing, demo.longestSection);
    harness->window().setRootViewController(screen);
    harness->runUntilIdle();
    ASSERT_EQ(requested.size(), 1u);
    ASSERT_TRUE(screen->overlayView()) << "the loading cover while the content is missing";

    auto& center = core::NotificationCenter::defaultCenter();
    auto other = std::make_shared<HVQArticle>(*demo.longest);
    other->setUrl("http://127.0.0.1:9/another.html");
    center.post(HVQArticleNotFoundNotification, other.get());
    EXPECT_TRUE(screen->isObservingDownload()) << "another article's news changes nothing";

    // A different object with the same address as the missing one, since both are copies of the
    // demo article; the screen has to match by address and not by pointer.
    auto downloaded = std::make_shared<HVQArticle>(*demo.longest);
    core::Notification done { std::string(HVQArticleDownloadedNotification), downloaded.get() };
    // The notification's object is a bare pointer that owns nothing. The payload carries the
    // shared pointer, which the screen can keep as its new article.
    done.setPayload<HVQArticle>(downloaded);
    center.post(done);
    harness->runUntilIdle();
    EXPECT_FALSE(screen->isObservingDownload());
    EXPECT_EQ(screen->article(), downloaded);
    // A late not-found for the same URL never covers the shown article.
    center.post(HVQArticleNotFoundNotification, missing.get());
    harness->runUntilIdle();
    EXPECT_FALSE(screen->failedDownloadView());
    EXPECT_FALSE(screen->overlayView());
}

// The other outcome of the download: the cover goes, and a failure view takes the place of the
// text.
TEST_F(PhoneArticlePagesTest, SearchArticleFailureView)
{
    // Does nothing, so the screen keeps waiting until the test posts the not-found notification.
    HVQSearchArticleViewController::setDownloaderForTesting([](auto const&) {});
    auto missing = std::make_shared<HVQArticle>(*demo.longest);
    missing->setBody("");
    missing->setCoreTextHelper(nullptr);
    auto screen = core::make<HVQSearchArticleViewController>(missing, demo.longestSection);
    // Asks for the article to be marked as read, so the check below means something: a failed
    // download must leave it unread even then.
    screen->setShouldMarkArticleAsRead(true);
    harness->window().setRootViewController(screen);
    harness->runUntilIdle();
    core::NotificationCenter::defaultCenter().post(HVQArticleNotFoundNotification, missing.get());
    harness->runUntilIdle();
    ASSERT_TRUE(screen->failedDownloadView());
    EXPECT_FALSE(screen->isObservingDownload());
    EXPECT_FALSE(screen->overlayView());
    EXPECT_FALSE(missing->isRead());
    // The failure view is not laid over the screen; it is an attachment of the text view at
    // character 0, and so scrolls with the text.
    auto attachment = screen->textView()->attachmentViewForCharacterIndex(0);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->contentView(), screen->failedDownloadView());
    ASSERT_TRUE(harness->writePNG("search-article-failure").ok());
}

// Find and share are offered only while text is selected. "copy:" gets false from this method even
// then.
TEST_F(PhoneArticlePagesTest, FindAndShareNeedASelection)
{
    auto screen = show(demo.longest);
    EXPECT_FALSE(screen->canPerformActionWithSelection("findAllSelectedTextWithSender:"));
    screen->textView()->setSelectedRange({ 0, 5 });
    EXPECT_TRUE(screen->canPerformActionWithSelection("findAllSelectedTextWithSender:"));
    EXPECT_TRUE(screen->canPerformActionWithSelection("shareQuote:"));
    EXPECT_FALSE(screen->canPerformActionWithSelection("copy:"));
    auto const text = screen->textView()->attributedText().utf8();
    // substr counts bytes while the selection counts characters, so the two agree only while the
    // first five characters are plain ASCII.
    EXPECT_EQ(screen->selectedText(), text.substr(0, 5));
}

}

namespace {

// The button must show what the saved list really holds, not merely that it was tapped; saving an
// article without an address brings out the difference.
TEST_F(PhoneArticlePagesTest, SaveButtonFollowsWhatWasSaved)
{
    // Saving on the device alone, into the local saved section.
    HVQDataManager::sharedDataManager()->loadLocalFiles();
    // An empty block run synchronously on the read queue, so that reading queued before it is done
    // when this returns and the local saved section is there to save into.
    HVQQueueManager::feedsReadQueue()->sync([] {});
    HVQDefaults::setFeedToggleForKey(HVQSavedSectionNetworkingDisabledKey, core::Value(true));
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(3, section);
    ASSERT_FALSE(articles.empty());
    auto pager = openPager(articles[0], section);
    ASSERT_TRUE(pager->savedForLaterButton());
    EXPECT_FALSE(pager->savedForLaterButton()->isSaved());
    pager->savedForLaterButtonTapped();
    harness->runUntilIdle();
    EXPECT_TRUE(pager->savedForLaterButton()->isSaved()) << "a real save shows";
    // The same call as the first tap: the method toggles, so a second tap takes the article out
    // again.
    pager->savedForLaterButtonTapped();
    harness->runUntilIdle();
    EXPECT_FALSE(pager->savedForLaterButton()->isSaved());

    // An article the saved list cannot hold (no address to key it by) is
    // not saved, and the button must not say it is.
    auto unkeyed = std::make_shared<HVQArticle>(*articles[1]);
    // Both addresses are cleared, because either of them could serve as a key for the saved list.
    unkeyed->setUrl("");
    unkeyed->setCanonicalURLString("");
    pager->setCurrentArticle(unkeyed);
    // The button is brought up to date for the new article before the tap, so the tap begins from
    // this article's state and not the former one's.
    pager->updateRightBarButtonItems();
    pager->savedForLaterButtonTapped();
    harness->runUntilIdle();
    EXPECT_FALSE(pager->savedForLaterButton()->isSaved());
}

// Follows a selection into a shared quote, then into find in article, with its start, its restart
// and its end.
TEST_F(PhoneArticlePagesTest, FindAllAndQuoteShare)
{
    auto screen = show(demo.longest);
    auto const& textView = screen->textView();
    auto const paragraphs = paragraphRanges(textView->attributedText().utf8());
    ASSERT_GE(paragraphs.size(), 3u);
    // Well inside the text, 4 characters into the third paragraph, so a quote cut from the wrong
    // start or with the wrong length would differ.
    core::Range const selection { paragraphs[2].location + 4, 12 };
    textView->setSelectedRange(selection);
    // Cut from the UTF-16 string, whose units the selection counts, and only then turned into
    // UTF-8 for the comparison.
    auto const expected
        = core::fromU16(textView->attributedText().string().substr(selection.location, selection.length));

    screen->shareQuote();
    EXPECT_EQ(screen->article()->selectedQuoteToShare(), expected) << "exactly the selected characters";
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ActivityViewController>(screen->presentedViewController()));
    screen->dismissViewController(false);
    harness->runUntilIdle();

    // The sender decides the event name: none gives "Find All Text in Article", a share sheet
    // gives "Find in Article".
    screen->findAllSelectedTextWithSender(nullptr);
    EXPECT_EQ(screen->textSearchAnalyticsEvent(), "Find All Text in Article");
    ASSERT_TRUE(screen->textSearchController());
    EXPECT_EQ(screen->textSearchView()->frame().size, (gfx::Size { 375, 64 }));
    // While a search is open the text view lives in a container together with the find bar. Code
    // that expects it directly in the screen's view is wrong during that time.
    EXPECT_EQ(textView->superview(), screen->textAccessoryContainerView().get());
    // Keeps the first controller alive, so the second cannot be given the same memory address and
    // make the two look equal.
    auto first = screen->textSearchController();

    auto sheet = core::make<ui::ActivityViewController>(std::vector<ui::ActivityItem> {});
    screen->findAllSelectedTextWithSender(sheet.get());
    EXPECT_EQ(screen->textSearchAnalyticsEvent(), "Find in Article");
    EXPECT_NE(screen->textSearchController(), first) << "a second search starts afresh";

    screen->didFinishSearchingForTextWithTextSearchController(*screen->textSearchController());
    harness->runUntilIdle();
    EXPECT_FALSE(screen->textSearchController());
    EXPECT_FALSE(screen->textAccessoryContainerView());
    EXPECT_EQ(textView->superview(), screen->view().get()) << "the text is back in the screen's view";
}

}

namespace {

// Runs from the header picture's tap handler to the photo viewer, and checks that a second viewer
// is not opened over the first.
TEST_F(PhoneArticlePagesTest, ATappedPictureOpensThePhotoViewer)
{
    demo.storeImagesOf(*demo.longest);
    auto screen = show(demo.longest);
    ASSERT_TRUE(screen->headerView()->isDisplayingMultimedia());
    ASSERT_TRUE(screen->headerView()->tapHandler());
    // The first pair of parentheses fetches the handler, the second calls it, as a tap on the
    // picture would.
    screen->headerView()->tapHandler()();
    harness->runUntilIdle();
    auto viewer = std::dynamic_pointer_cast<HVQNewsPhotosViewController>(screen->presentedViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->multimedia(), demo.longest->topMultimediaFromFeed());
    screen->presentMultimedia(demo.longest->topMultimediaFromFeed());
    EXPECT_EQ(screen->presentedViewController(), viewer) << "nothing more while one is up";

    EXPECT_EQ(HVQArticleViewController::videoPlayOriginForVideo(HVQImage()), 3u);
}

}

namespace {

// The bar moves against the scroll point for point, between y 20 (visible) and y -44 (just above
// the screen), and fades as it goes. Offsets are counted from -top, the resting position at the
// top of the text.
TEST_F(PhoneArticlePagesTest, NavigationBarFollowsTheScroll)
{
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(3, section);
    ASSERT_FALSE(articles.empty());
    auto pager = openPager(articles[0], section);
    auto page = pager->currentArticlePage();
    ASSERT_TRUE(page && page->navigationController());
    auto& bar = page->navigationController()->navigationBar();
    auto const& text = page->textView();
    double const top = text->contentInset().top;
    ASSERT_EQ(page->visibleNavigationBarPosition(), 20);
    ASSERT_EQ(bar.frame().height(), 44);
    // The handler is called directly after the offset is set, so the bar can be checked at once
    // without running the loop.
    auto scrollTo = [&](double y) {
        text->setContentOffset({ 0, y });
        page->scrollViewDidScroll(*text);
    };
    struct Step {
        double offset;
        double barY;
        double alpha;
    };
    // The alpha is the visible share of the 64-point way, (y + 44) / 64, and not less than 0.2. At
    // y 10 that is 54 / 64, at -14 it is 30 / 64, and at -44 it would be 0 and is held at 0.2.
    Step const steps[] = {
        { -top, 20, 1 }, { -top + 10, 10, 54.0 / 64 }, // down by 10: up by 10
        { -top + 300, -44, 0.2 }, // past the bar's height: hidden, alpha held at 0.2
        { -top + 270, -14, 30.0 / 64 }, // up by 30: down by 30
        { -top + 200, 20, 1 }, // never past the visible position
        { -top + 400, -44, 0.2 }, { -top, 20, 1 }, // at the top: visible whatever came before
    };
    // The steps build on each other, since the bar moves by the change from the previous offset.
    // From 300 back to 270 lifts it 30, from -44 to -14; reordering them changes the expected
    // numbers.
    for (auto const& step : steps) {
        scrollTo(step.offset);
        EXPECT_EQ(bar.frame().minY(), step.barY) << step.offset;
        EXPECT_NEAR(bar.alpha(), step.alpha, 1e-9) << step.offset;
    }
    // A tap at the top leaves the bar; one in the middle hides it.
    page->textViewWasTapped();
    EXPECT_FALSE(page->isNavigationBarIsHidden());
    // From y 20 the three scrolls take the bar to 10, to -20 and back to -10: neither in full view
    // nor gone. That already counts as hidden, so the tap brings it back.
    scrollTo(-top + 10);
    scrollTo(-top + 40);
    scrollTo(-top + 30); // partly hidden
    ASSERT_TRUE(page->isNavigationBarIsHidden());
    page->textViewWasTapped();
    harness->runUntilIdle();
    EXPECT_FALSE(page->isNavigationBarIsHidden()) << "a partly hidden bar comes back";
}

}

namespace {

// A delivered ad: a plain view of an in-text slot's size.
class TestAdView : public ui::View, public HVQAdView {
public:
    TestAdView()
        : ui::View(gfx::Rect { 0, 0, 300, 250 })
    {
    }
    ui::View& view() override { return *this; }
    // Takes a share in the existing owner, so the object has to have been made as a shared
    // pointer, as the provider below does; the cast brings the result to the plain view type.
    std::shared_ptr<ui::View> viewHandle() override { return std::static_pointer_cast<ui::View>(shared_from_this()); }
    void confirmAd() override { }
    unsigned type() const override { return Banner; }
    std::weak_ptr<HVQAdViewUpdatingDelegate> updatingDelegate() const override { return m_updating; }
    void setUpdatingDelegate(std::weak_ptr<HVQAdViewUpdatingDelegate> d) override { m_updating = std::move(d); }
    std::weak_ptr<HVQAdViewEventDelegate> eventDelegate() const override { return m_event; }
    void setEventDelegate(std::weak_ptr<HVQAdViewEventDelegate> d) override { m_event = std::move(d); }
    std::weak_ptr<HVQAdViewWebViewDelegate> webViewDelegate() const override { return m_web; }
    void setWebViewDelegate(std::weak_ptr<HVQAdViewWebViewDelegate> d) override { m_web = std::move(d); }

private:
    // Delegates are held weakly, so the ad does not keep the screen that listens to it alive.
    std::weak_ptr<HVQAdViewUpdatingDelegate> m_updating;
    std::weak_ptr<HVQAdViewEventDelegate> m_event;
    std::weak_ptr<HVQAdViewWebViewDelegate> m_web;
};

// Answers slot "mid1" with an ad and every other slot with an error, and
// keeps what was asked.
struct RecordingAdProvider : HVQAdProvider {
    // Points to a vector owned by the test. It has no initial value, so it must be set before the
    // first request, and the vector must outlive the provider.
    std::vector<std::pair<unsigned, std::string>>* asked;
    void requestAdViewForAdRequest(std::shared_ptr<HVQAdRequest> const& request, Completion completion) override
    {
        // A request without a "pos" keyword is recorded with an empty position and then gets the
        // error, like the others that are not "mid1".
        auto const position = request->additionalKeywords().count("pos") ? request->additionalKeywords().at("pos") : "";
        // Recorded before the completion runs, so the list keeps the order of asking even if an
        // answer sets off another request. Both answers come before this method returns.
        asked->emplace_back(request->type(), position);
        if (position == "mid1")
            completion(core::make<TestAdView>(), std::nullopt);
        else
            completion(nullptr, core::Error("HVQDFPAdProvider", 1, "No fill"));
    }
};

// Forty long paragraphs and a limit of two give two slots. The first request is filled and the
// second fails, which shows both endings in one article.
TEST_F(PhoneArticlePagesTest, InTextAdsAreRequestedByPositionAndAFailedOneLeaves)
{
    std::vector<std::pair<unsigned, std::string>> asked;
    HVQAdProvider::install([&](HVQAdRequest const&) {
        auto provider = std::make_shared<RecordingAdProvider>();
        provider->asked = &asked;
        return provider;
    });
    core::UserDefaults::standard().set("HVQDefaultsKeyMaxAdsPerArticle", core::Value(2));
    auto article = std::make_shared<HVQArticle>(*demo.longest);
    // The same body as the "two ads in forty" case, whose slots are paragraphs 5 and 17.
    article->setBody(bodyOf(std::vector<std::size_t>(40, 150)));
    // Cleared along with the new body, so no text prepared from the original article comes over
    // with the copy.
    article->setCoreTextHelper(nullptr);
    auto screen = show(article);
    harness->runUntilIdle();
    // The installed function refers to a local vector, so it is taken out as soon as the requests
    // are made and before any assertion can end the test early.
    HVQAdProvider::resetForTesting();
    ASSERT_TRUE(screen->hasSetupAds());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (std::pair<unsigned, std::string> { 15, "mid1" }));
    EXPECT_EQ(asked[1], (std::pair<unsigned, std::string> { 15, "mid2" }));
    EXPECT_TRUE(screen->adPlaceholders().empty()) << "the delivered ad replaced its placeholder, the failed one closed";
    std::size_t ads = 0;
    for (auto const& attachment : screen->textView()->attachmentViews())
        if (auto container = std::dynamic_pointer_cast<HVQAdContainerView>(attachment->contentView())) {
            ++ads;
            // Only ad containers are looked at, so inserts and other attachments affect neither
            // the insets check nor the count.
            EXPECT_EQ(attachment->contentInsets(), (gfx::EdgeInsets { 12, 0, 32, 0 }));
        }
    EXPECT_EQ(ads, 1u);
}

}

namespace {

// A tap on the status bar scrolls to the top and remembers the place left behind; a tap at the top
// goes back there, if there is one.
TEST_F(PhoneArticlePagesTest, StatusBarTapGoesToTheTopAndBack)
{
    auto screen = show(demo.longest);
    auto const& text = screen->textView();
    double const top = text->contentInset().top;
    // Posts the notification that stands for the tap, so no touch has to be simulated on the
    // window.
    auto tap = [&] {
        core::NotificationCenter::defaultCenter().post("HVQWindowTouchObserverDidTapStatusBarNotification");
        harness->runUntilIdle();
    };
    // The scroll is animated: wait for it to arrive.
    auto arrivesAt
        = [&](double y) { return core::RunLoop::main().runUntil([&] { return text->contentOffset().y == y; }); };
    tap();
    EXPECT_TRUE(arrivesAt(-top)) << "at the top with nothing remembered";
    text->setContentOffset({ 0, 900 });
    tap();
    EXPECT_TRUE(arrivesAt(-top));
    EXPECT_EQ(screen->readingProgressOffset(), (gfx::Point { 0, 900 }));
    tap();
    EXPECT_TRUE(arrivesAt(900)) << "a second tap returns to the reader's place";
}

// A new size setting alone is not enough: the notification makes the open screen build its text
// again.
TEST_F(PhoneArticlePagesTest, ALargerTextSizeRebuildsTheBody)
{
    auto screen = show(demo.longest);
    auto const before = screen->textView()->contentSize().height;
    HVQDefaults::setUserFontSizeScale(1.5);
    core::NotificationCenter::defaultCenter().post(ui::ContentSizeCategoryDidChangeNotification);
    harness->runUntilIdle();
    // The bound is well under 1.5, because line breaks shift with the size and not everything in
    // the content grows by the same factor.
    EXPECT_GT(screen->textView()->contentSize().height, before * 1.2);
}

}

namespace {

// The screen owns the inline players as child controllers and tracks the one that is playing; an
// insert only displays a player's view.
TEST_F(PhoneArticlePagesTest, InlineVideoPlayersBelongToTheScreen)
{
    auto screen = show(demo.longest);
    auto video = std::make_shared<HVQNewsVideo>();
    video->setAssetID(777);
    auto insert = core::make<HVQiPhoneArticleSprinkleView>(gfx::Rect {}, 1);
    screen->setupViewForInlinePlaybackOfVideo(*insert, video);
    auto player = insert->videoViewController();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->parentViewController(), screen.get());
    EXPECT_EQ(player->view()->superview(), insert.get());
    // The poster is hidden during layout, so the insert has to be laid out before the check.
    insert->layoutForSize({ 375, 1000 }, true);
    EXPECT_TRUE(insert->posterView()->isHidden()) << "the player takes the poster's place";

    // A player of another screen starting leaves this one's active player.
    auto stranger = HVQVideoViewController::videoViewControllerForVideoAsset(video, 1, 2);
    core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerPlaybackDidBeginNotification, stranger.get());
    EXPECT_FALSE(screen->currentlyActiveVideoViewController());
    core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerPlaybackDidBeginNotification, player.get());
    EXPECT_EQ(screen->currentlyActiveVideoViewController(), player);

    // Another view for the playing video gets the playing player.
    auto other = core::make<HVQiPhoneArticleSprinkleView>(gfx::Rect {}, 1);
    // The same video again while it plays: the insert gets the existing player, so playback is not
    // split between two of them.
    screen->setupViewForInlinePlaybackOfVideo(*other, video);
    EXPECT_EQ(other->videoViewController(), player);
    core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerPlaybackDidFinishNotification, player.get());
    EXPECT_FALSE(screen->currentlyActiveVideoViewController());
}

}

namespace {

// The sheet is opened from the pager, but its find activity has to act on the page beneath it.
// Whether find is offered depends on the kind of article.
TEST_F(PhoneArticlePagesTest, ShareSheetFindsInThePageItOpenedOver)
{
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(3, section);
    ASSERT_FALSE(articles.empty());
    auto pager = openPager(articles[0], section);
    auto page = pager->currentArticlePage();
    ASSERT_TRUE(page);
    page->textView()->setSelectedRange({ 0, 6 });
    pager->actionButtonTapped();
    harness->runUntilIdle();
    // Presented over the whole navigation stack.
    auto presented = [&] { return pager->navigationController()->presentedViewController(); };
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(presented());
    ASSERT_TRUE(sheet);
    auto const& excluded = sheet->excludedActivityTypes();
    EXPECT_EQ(std::count(excluded.begin(), excluded.end(), std::string(HVQActivityTypeFindTextInArticleTextView)), 0)
        << "an article offers find in article";
    // Calls the sheet's completion directly, as if the reader had chosen find: completed, with no
    // returned items and no error.
    sheet->completionWithItemsHandler()(std::string(HVQActivityTypeFindTextInArticleTextView), true, {}, std::nullopt);
    EXPECT_EQ(page->textSearchAnalyticsEvent(), "Find in Article");
    EXPECT_TRUE(page->textSearchController());
    // The first sheet has to be down before the next one is opened, or presented() could still
    // return the old one.
    pager->navigationController()->dismissViewController(false);
    harness->runUntilIdle();

    auto blog = std::make_shared<HVQArticle>(*articles[1]);
    // Type 1 makes the copy a blog post. The page on screen is still the first article, so the
    // sheet's contents follow the pager's current article.
    blog->setType(1);
    pager->setCurrentArticle(blog);
    pager->actionButtonTapped();
    harness->runUntilIdle();
    auto blogSheet = std::dynamic_pointer_cast<ui::ActivityViewController>(presented());
    ASSERT_TRUE(blogSheet);
    auto const& blogExcluded = blogSheet->excludedActivityTypes();
    EXPECT_EQ(
        std::count(blogExcluded.begin(), blogExcluded.end(), std::string(HVQActivityTypeFindTextInArticleTextView)), 1)
        << "a blog post offers no find in article";
}

// Counts the navigation stack: offline the tap leaves the pager alone in it, and once the network
// is back the same tap pushes a second screen.
TEST_F(PhoneArticlePagesTest, CommentsOfflineShowOnlyTheNotice)
{
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(3, section);
    ASSERT_FALSE(articles.empty());
    auto pager = openPager(articles[0], section);
    auto* navigation = pager->navigationController();
    ASSERT_TRUE(navigation);
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    pager->commentsButtonTapped();
    harness->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "no comments screen offline";
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    pager->commentsButtonTapped();
    harness->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

}

namespace {

// Hands the page a newer copy of its article and checks that screen, pager and header all follow,
// with no new page built.
TEST_F(PhoneArticlePagesTest, ANewerBreakingNewsVersionReplacesTheArticleInPlace)
{
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(3, section);
    ASSERT_FALSE(articles.empty());
    auto alert = std::make_shared<HVQArticle>(*articles[0]);
    alert->setHasActiveBreakingNewsAlert(true);
    auto pager = openPager(alert, section);
    auto page = pager->currentArticlePage();
    ASSERT_TRUE(page);
    // A copy of the shared pointer, not a reference to the page's own, so the later comparison
    // would notice a replaced text view.
    auto const textView = page->textView();

    // A null answer means that nothing newer was found, and the page keeps the article object it
    // has.
    page->breakingNewsArticleArrived(nullptr);
    EXPECT_EQ(page->article(), alert) << "no newer version: the same article";

    auto newer = std::make_shared<HVQArticle>(*alert);
    newer->setHeadline("Updated: " + alert->headline());
    page->breakingNewsArticleArrived(newer);
    EXPECT_EQ(page->article(), newer);
    EXPECT_EQ(pager->currentArticle(), newer) << "the pager follows";
    EXPECT_EQ(page->textView(), textView) << "the same screen and text view";
    EXPECT_EQ(page->headerView()->headlineLabel()->attributedText().utf8(), newer->headline());
}

}

namespace {

// In a column with an author photo, the photo stands in the text view's top left corner and the
// byline in the header stays empty.
TEST_F(PhoneArticlePagesTest, AColumnistsPhotoStandsBesideTheFirstLines)
{
    ASSERT_TRUE(demo.opinionWithAuthorPhoto);
    // Stored before the screen is built, because the photo is expected to be there as soon as the
    // screen has settled.
    demo.storeImagesOf(*demo.opinionWithAuthorPhoto);
    // Built by hand and not through show(), which would pass the longest article's section in
    // place of the opinion section.
    auto screen = core::make<HVQArticleViewController>(demo.opinionWithAuthorPhoto, demo.opinionSection);
    harness->window().setRootViewController(screen);
    harness->runUntilIdle();
    ASSERT_TRUE(screen->authorImageView());
    EXPECT_EQ(screen->textView()->topLeftView().get(), static_cast<ui::View*>(screen->authorImageView().get()));
    EXPECT_TRUE(screen->authorImageView()->imageView()->image()) << "the photo on disk is shown at once";
    EXPECT_TRUE(screen->headerView()->bylineLabel()->attributedText().length() == 0)
        << "the photo's caption names the columnist instead";
    ASSERT_TRUE(harness->writePNG("opinion-article").ok());
}

}
