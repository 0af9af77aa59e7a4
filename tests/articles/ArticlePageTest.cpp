/*
 * Puts whole article pages into a test window and checks behaviour that crosses several parts:
 * download notices, refreshes, rotation, find, text size and the sponsor line. The fixture's
 * show() makes a page the window's root and runs until idle, so layout has settled before a test
 * looks at it. withBody() swaps in a body of known length, which makes word counts and heights
 * predictable. Notices go through the shared default NotificationCenter and the content downloader
 * is static on the page class, so tests install the downloader before show() and TearDown clears
 * it.
 */
#include "ArticleTestSupport.h"
#include "DemoArticles.h"

#include "ads/HVQSponsoredArticleHeaderView.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "articles/HVQArticleSprinkles.h"
#include "articles/HVQArticleTextViewAdditions.h"
#include "articles/HVQiPadArticleTextSearch.h"
#include "articles/HVQiPadArticleViewController.h"
#include "config/HVQDefaults.h"
#include "demo/Backend.h"
#include "settings/HVQFontSizeViewController.h"
#include "text/HVQCoreTextHelper.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/sdk/AdServer.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

namespace {

// Takes the place of the real download: it notes each request and never answers. An article
// without a body therefore stays unfinished until the test itself posts a downloaded or not-found
// notice.
class RecordingDownloader : public HVQArticleContentDownloading {
public:
    void downloadContentForArticle(std::shared_ptr<HVQArticle> const& article) override
    {
        requested.push_back(article);
    }
    // Kept in order of request with repeats included, so a size of 1 also shows that nothing was
    // asked for twice.
    std::vector<std::shared_ptr<HVQArticle>> requested;
};

class ArticlePageTest : public ArticleTextTest {
protected:
    void SetUp() override
    {
        harness = std::make_unique<ui::testing::Harness>(
            ui::testing::HarnessOptions { .orientation = ui::InterfaceOrientation::Portrait });
        // Runs after the harness is made, because the harness brings a fresh container with fresh
        // defaults. Settings written before that would not be the ones the page reads.
        ArticleTextTest::SetUp();
        demo = DemoArticles::load();
    }
    void TearDown() override
    {
        // The downloader is static and outlives the fixture, so without this the next test's pages
        // would still report to this test's recorder.
        HVQiPadArticleViewController::setContentDownloader(nullptr);
        harness.reset();
        ArticleTextTest::TearDown();
    }
    std::shared_ptr<HVQiPadArticleViewController> show(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
    {
        demo.storeImagesOf(*article);
        // Made without referring data, so it has no ad fetcher. The sponsor line test needs one
        // and builds its own page instead of calling show().
        auto page = core::make<HVQiPadArticleViewController>(article, section);
        harness->window().setRootViewController(page);
        harness->runUntilIdle();
        return page;
    }
    // A copy of the article with a plain body of the given words.
    std::shared_ptr<HVQArticle> withBody(HVQArticle const& source, std::string body)
    {
        // Works on a copy, so the demo article keeps its own body. The copy also gets a helper of
        // its own rather than sharing the one that belongs to the source's text.
        auto article = std::make_shared<HVQArticle>(source);
        article->setBody(std::move(body));
        article->setCoreTextHelper(std::make_shared<HVQCoreTextHelper>());
        return article;
    }
    static std::string words(std::size_t count)
    {
        std::string text;
        // Every 40th word ends a paragraph: words(100) breaks after words 40 and 80. Each step
        // adds exactly one word, so the page's word count can be compared with the argument
        // directly.
        for (std::size_t i = 0; i < count; ++i)
            text += (i % 40 == 39) ? "word.\n" : "word ";
        return text;
    }
    // Counts direct subviews only, including classes derived from T. A view nested deeper is not
    // found, so callers pass the exact parent they expect.
    template<typename T> static std::size_t countIn(ui::View const& view)
    {
        std::size_t n = 0;
        for (auto const& sub : view.subviews())
            n += dynamic_cast<T const*>(sub.get()) != nullptr;
        return n;
    }

    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
};

TEST_F(ArticlePageTest, ADroppedSprinkleTakesItsOwnPathNotTheAuthors)
{
    HVQDefaults::setIsPaginated(false);
    // A short opinion body: the sprinkled media lie far below its end.
    auto article = withBody(*demo.opinionWithAuthorPhoto, words(120));
    auto page = show(article, demo.opinionSection);
    auto textView = page->articleTextView();
    ASSERT_TRUE(page->authorImageView());
    // Some of the media meant for the text were dropped with their paths.
    auto const media = HVQArticleSprinkles::sprinkleMedia(article->sprinkleMultimedia(),
        page->topMediaView() ? page->topMediaView()->multimedia() : nullptr, article->authorImage());
    ASSERT_FALSE(media.empty());
    EXPECT_LT(page->articleView().sprinkleViews().size(), media.size() + 1);
    for (auto const& entry : page->articleView().sprinkleViews()) {
        // The list can hold empty entries, so only those with a view have a frame to check.
        if (entry) {
            EXPECT_LE(entry->frame().maxY(), textView->contentViewMaxY());
        }
    }
    auto const& paths = textView->textContainer().exclusionPaths();
    ASSERT_FALSE(paths.empty());
    // The author's path is kept last. Dropping a sprinkle by removing the last path would take
    // this one instead, and text would then run under the author's photo.
    EXPECT_EQ(paths.back(), page->articleView().exclusionPathForAuthorImageView());
    // And each remaining path still belongs to a view that is shown.
    auto const& owners = page->articleView().exclusionPathOwners();
    // Owners and paths run in parallel, one owner for each path. Removing from one list without
    // the other would tie a path to the wrong view, and an owner without a superview would leave a
    // hole in the text.
    ASSERT_EQ(owners.size(), paths.size());
    for (auto const* owner : owners)
        EXPECT_TRUE(owner->superview());
}

TEST_F(ArticlePageTest, OnlyItsOwnArticlesDownloadNoticesCount)
{
    auto downloader = std::make_shared<RecordingDownloader>();
    HVQiPadArticleViewController::setContentDownloader(downloader);
    auto missing = withBody(*demo.longest, "");
    auto page = show(missing, demo.longestSection);
    // Showing an article with an empty body is what triggers the request, and it happens once.
    ASSERT_EQ(downloader->requested.size(), 1u);
    EXPECT_FALSE(page->activityIndicator()->isHidden());

    auto other = withBody(*demo.opinionWithAuthorPhoto, words(300));
    auto& center = core::NotificationCenter::defaultCenter();
    // Both notices name another article. The centre is shared by all pages, so a page has to
    // compare the notice's article with its own before it stops its indicator, shows a failure or
    // changes its text.
    core::Notification notFound { std::string(HVQArticleNotFoundNotification), other.get() };
    center.post(notFound);
    core::Notification downloadedOther { std::string(HVQArticleDownloadedNotification), other.get() };
    downloadedOther.setPayload<HVQArticle>(other);
    center.post(downloadedOther);
    EXPECT_FALSE(page->activityIndicator()->isHidden());
    EXPECT_TRUE(page->searchArticleFailedDownloadView()->isHidden());
    EXPECT_EQ(page->article(), missing);

    // This is a different object from the one on screen, copied from the same demo article. The
    // page must recognise it without comparing addresses and then adopt it, as the check on
    // article() shows.
    auto fetched = withBody(*demo.longest, words(400));
    core::Notification downloaded { std::string(HVQArticleDownloadedNotification), fetched.get() };
    downloaded.setPayload<HVQArticle>(fetched);
    center.post(downloaded);
    harness->runUntilIdle();
    EXPECT_EQ(page->article(), fetched);
    EXPECT_TRUE(page->activityIndicator()->isHidden());
    // 400 words come to about 2000 characters, so passing 1000 means the fetched body reached the
    // text view.
    EXPECT_GT(page->articleTextView()->textStorage().length(), 1000u);
}

TEST_F(ArticlePageTest, NotFoundOfItsOwnArticleShowsTheFailedView)
{
    auto downloader = std::make_shared<RecordingDownloader>();
    HVQiPadArticleViewController::setContentDownloader(downloader);
    auto missing = withBody(*demo.longest, "");
    auto page = show(missing, demo.longestSection);
    core::Notification notFound { std::string(HVQArticleNotFoundNotification), missing.get() };
    core::NotificationCenter::defaultCenter().post(notFound);
    // Nothing runs the event loop between the post and these checks, so the page has to react
    // while the notice is being delivered.
    EXPECT_TRUE(page->activityIndicator()->isHidden());
    EXPECT_FALSE(page->searchArticleFailedDownloadView()->isHidden());
}

TEST_F(ArticlePageTest, WordCountIsTakenAgainForANewArticle)
{
    HVQDefaults::setIsPaginated(false);
    auto page = show(withBody(*demo.longest, words(100)), demo.longestSection);
    EXPECT_EQ(page->articleWordCount(), 100u);
    EXPECT_EQ(page->adCount(), 0u);
    // Both bodies come from the same demo article, so a count remembered from the first would go
    // unnoticed except for its number. The number of ads follows the count: none at 100 words, one
    // at 900. The completion may be empty but not null, since a null one makes the call do
    // nothing.
    page->refreshWithArticle(withBody(*demo.longest, words(900)), [] {});
    EXPECT_EQ(page->articleWordCount(), 900u);
    EXPECT_EQ(page->adCount(), 1u);
}

TEST_F(ArticlePageTest, PageCountBeforeTheFirstLayoutIsOne)
{
    auto page = core::make<HVQiPadArticleViewController>(demo.longest, demo.longestSection);
    // An empty frame gives a page height of zero, which is no use as a divisor. The page count
    // must fall back to 1, and a rect far down the text must not be taken to lie in a page margin.
    page->view()->setFrame({});
    EXPECT_EQ(page->pageCountForText(), 1);
    EXPECT_FALSE(page->rectIsWithinMargin({ 0, 900, 100, 40 }));
}

TEST_F(ArticlePageTest, AConfigurationAgainStacksNothing)
{
    HVQDefaults::setIsPaginated(true);
    auto page = show(demo.opinionWithAuthorPhoto, demo.opinionSection);
    auto textView = page->articleTextView();
    auto const rules = page->blockquoteRuleViewArray().size();
    // Each round sets the page up again in two ways, by a refresh and by a text size change. A
    // view that is added without removing or reusing the earlier one would raise the counts below.
    for (int i = 0; i < 3; ++i) {
        page->refreshWithArticle(demo.opinionWithAuthorPhoto, [] {});
        page->preferredTextSizeDidChange();
        harness->runUntilIdle();
    }
    EXPECT_EQ(countIn<ui::PageControl>(*page->view()), 1u);
    EXPECT_EQ(countIn<HVQAuthorImageView>(*textView), 1u);
    EXPECT_EQ(countIn<HVQBlockquoteRuleView>(*textView), rules);
    EXPECT_EQ(page->blockquoteRuleViewArray().size(), rules);
    // An upper bound, because sprinkle entries can be empty. The extra one leaves room for the top
    // media view, which is not among the sprinkles.
    EXPECT_LE(countIn<HVQMediaView>(*textView), page->articleView().sprinkleViews().size() + 1);

    // An article without an author photo or top media keeps none from before.
    page->refreshWithArticle(withBody(*demo.longest, words(600)), [] {});
    harness->runUntilIdle();
    EXPECT_EQ(countIn<HVQAuthorImageView>(*textView), 0u);
    EXPECT_FALSE(page->authorImageView());
}

TEST_F(ArticlePageTest, AccessibilityReadsEachLinesOwnText)
{
    HVQDefaults::setIsPaginated(false);
    auto page = show(demo.longest, demo.longestSection);
    auto textView = page->articleTextView();
    // Number 0 stands for the whole text: it reads the view's label and has no frame of its own.
    EXPECT_EQ(textView->accessibilityContentForLineNumber(0), textView->accessibilityLabel());
    EXPECT_TRUE(textView->accessibilityFrameForLineNumber(0).isNull());
    auto& manager = textView->layoutManager();
    core::Range line;
    std::size_t glyph = 0;
    // Steps from line to line by starting each lookup just past the end of the last. The four
    // rounds, 0 to 3, end on the fragment with index 3, which is the one compared with line number
    // 3.
    for (int i = 0; i <= 3; ++i) {
        manager.lineFragmentRectForGlyphAtIndex(glyph, &line);
        glyph = line.location + line.length;
    }
    // The range counts UTF-16 units, so the line is cut from the UTF-16 string before it is
    // converted. Cutting the converted text would go wrong after the first character outside
    // ASCII.
    auto expected
        = core::fromU16(std::u16string_view(textView->textStorage().string()).substr(line.location, line.length));
    // The text view leaves out the line break at a paragraph's end, so it is removed here before
    // comparing.
    while (!expected.empty() && (expected.back() == '\n'))
        expected.pop_back();
    EXPECT_EQ(textView->accessibilityContentForLineNumber(3), expected);
    EXPECT_FALSE(expected.empty());
    auto const frame = textView->accessibilityFrameForLineNumber(3);
    EXPECT_FALSE(frame.isNull());
    EXPECT_GT(frame.size.height, 0);
}

TEST_F(ArticlePageTest, TrustedContentSizeTellsThePageOncePerGeometry)
{
    struct Counter : HVQiPadArticleTextViewLayoutDelegate {
        int notices = 0;
        void articleTextViewDidFinishLayout() override { ++notices; }
    };
    auto counter = std::make_shared<Counter>();
    auto textView = core::make<HVQiPadArticleTextView>(gfx::Rect { 0, 0, 500, 400 });
    textView->setLayoutDelegate(counter);
    textView->setText("Some text for the view to lay out.");
    textView->layoutSubviews();
    textView->layoutSubviews();
    // The second layout has the same geometry and stays silent. A notice on every layout could
    // have the page lay out again in answer, without end.
    EXPECT_EQ(counter->notices, 1);
    textView->setTrustworthyContentSize({}); // the article view re-placed its sprinkles
    // Clearing the size only marks it as no longer valid. The notice waits for the next layout,
    // which brings the count to 2.
    EXPECT_EQ(counter->notices, 1);
    textView->layoutSubviews();
    EXPECT_EQ(counter->notices, 2);
    textView->setZoomScale(1);
    textView->setContentOffset({ 0, 40 });
    EXPECT_EQ(textView->currentlyVisibleContentViewRect(), (gfx::Rect { 0, 40, 500, 400 }));
}

TEST_F(ArticlePageTest, RefreshingWithAnArticleFollowsItsThreeCases)
{
    auto downloader = std::make_shared<RecordingDownloader>();
    HVQiPadArticleViewController::setContentDownloader(downloader);
    auto shown = withBody(*demo.longest, words(200));
    auto page = show(shown, demo.longestSection);
    int completions = 0;
    // Checked right after each call without running the event loop, so the count shows which calls
    // complete before they return.
    auto count = [&] { ++completions; };

    // Without a completion nothing happens, not even with a new article.
    page->refreshWithArticle(withBody(*demo.longest, words(300)), nullptr);
    EXPECT_EQ(page->article(), shown);
    EXPECT_EQ(page->articleWordCount(), 200u);
    // Without an article only the completion runs.
    page->refreshWithArticle(nullptr, count);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(page->article(), shown);
    // An article whose body is not in yet is shown and fetched, but the
    // caller hears nothing until it is.
    auto missing = withBody(*demo.longest, "");
    page->refreshWithArticle(missing, count);
    EXPECT_EQ(page->article(), missing);
    EXPECT_EQ(completions, 1);
    // Still one request in all: the articles that came with a body asked for no download.
    ASSERT_EQ(downloader->requested.size(), 1u);
    EXPECT_EQ(downloader->requested.front(), missing);
    EXPECT_FALSE(page->activityIndicator()->isHidden());
    // A ready article on screen is marked read and completes.
    auto ready = withBody(*demo.longest, words(250));
    page->refreshWithArticle(ready, count);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(page->article(), ready);
}

TEST_F(ArticlePageTest, ABreakingNewsArticleNotFoundShowsNoFailedView)
{
    auto downloader = std::make_shared<RecordingDownloader>();
    HVQiPadArticleViewController::setContentDownloader(downloader);
    auto missing = withBody(*demo.longest, "");
    // Set before the page is shown, because whether the page gets a failed view at all depends on
    // it.
    missing->setHasActiveBreakingNewsAlert(true);
    auto page = show(missing, demo.longestSection);
    EXPECT_FALSE(page->searchArticleFailedDownloadView()) << "an alert's page has no failed view";
    core::Notification notFound { std::string(HVQArticleNotFoundNotification), missing.get() };
    core::NotificationCenter::defaultCenter().post(notFound);
    EXPECT_TRUE(page->activityIndicator()->isHidden());
    // Looks through the subviews as well, so a failed view that was put on the page without being
    // returned by the accessor is also caught.
    for (auto const& sub : page->view()->subviews())
        EXPECT_FALSE(dynamic_cast<HVQiPhoneSearchArticleFailedDownloadView*>(sub.get()) && !sub->isHidden());
}

TEST_F(ArticlePageTest, TheFailedViewOpensTheArticleOnTheWeb)
{
    auto downloader = std::make_shared<RecordingDownloader>();
    HVQiPadArticleViewController::setContentDownloader(downloader);
    auto missing = withBody(*demo.longest, "");
    auto page = show(missing, demo.longestSection);
    core::Notification notFound { std::string(HVQArticleNotFoundNotification), missing.get() };
    core::NotificationCenter::defaultCenter().post(notFound);
    harness->runUntilIdle();
    auto failed = page->searchArticleFailedDownloadView();
    ASSERT_TRUE(failed);
    ASSERT_FALSE(failed->isHidden());
    EXPECT_TRUE(harness->writePNG("failed-download"));

    auto button = failed->openArticleButton();
    ASSERT_TRUE(button);
    // The touch driver works in window coordinates; a null target view converts the button's
    // centre to those.
    auto centre = button->convertPointToView({ button->bounds().midX(), button->bounds().midY() }, nullptr);
    ASSERT_TRUE(harness->touches().tap(centre));
    // The tap has to be played to its end before the button acts, and the loop must then run for
    // the browser to be presented.
    ASSERT_TRUE(harness->finishTouches());
    harness->runUntilIdle();
    auto browser = std::dynamic_pointer_cast<ui::NavigationController>(page->presentedViewController());
    ASSERT_TRUE(browser) << "the tap opens the in-app browser";
    ASSERT_FALSE(browser->viewControllers().empty());
    auto web = std::dynamic_pointer_cast<HVQWebViewController>(browser->viewControllers().front());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->url(), missing->url());
}

TEST_F(ArticlePageTest, APopoverClosesWhenThePageGoesAwayOrTurns)
{
    auto page = show(withBody(*demo.longest, words(200)), demo.longestSection);
    auto open = [&] {
        auto popover = std::make_shared<ui::PopoverController>(core::make<ui::ViewController>());
        popover->presentPopoverFromRect({ 100, 100, 10, 10 }, *page->view(), ui::PopoverArrowDirectionAny, false);
        // The page closes only a popover it has been told of, so the new one is handed over here.
        // The test keeps its own pointer to ask about visibility after the page has let go of it.
        page->setPopoverViewController(popover);
        harness->runUntilIdle();
        EXPECT_TRUE(popover->isPopoverVisible());
        return popover;
    };
    auto turned = open();
    ui::testing::AppDriver driver;
    ASSERT_TRUE(driver.rotate(ui::InterfaceOrientation::LandscapeLeft));
    harness->runUntilIdle();
    EXPECT_FALSE(turned->isPopoverVisible()) << "closed on turning";

    // Turning has closed the first popover, so the second case needs one of its own. Replacing the
    // window's root then makes the page disappear.
    auto left = open();
    harness->window().setRootViewController(core::make<ui::ViewController>());
    harness->runUntilIdle();
    EXPECT_FALSE(left->isPopoverVisible()) << "closed on disappearing";
}

TEST_F(ArticlePageTest, TheLineAtTheTopStaysThereAcrossARotation)
{
    HVQDefaults::setIsPaginated(false);
    // Long enough for an offset of 3000 to lie well inside the text in either orientation.
    auto page = show(withBody(*demo.longest, words(4000)), demo.longestSection);
    auto textView = page->articleTextView();
    ASSERT_TRUE(textView);
    // Setting the offset in code is not a drag, so the start of one is announced by hand, as when
    // a reader scrolls.
    page->scrollViewWillBeginDragging(*textView);
    textView->setContentOffset({ 0, 3000 });
    harness->runUntilIdle();
    auto const top = glyphIndexAtTopOfTextView(*textView);
    ASSERT_GT(top, 0u);
    // Turns the line's place in the text container into the offset that would put it at the top,
    // adding the container inset and taking off the content inset. It looks the glyph up anew on
    // each call, so after the turn it gives the line's new place.
    auto lineTop = [&] {
        return textView->layoutManager().lineFragmentRectForGlyphAtIndex(top).origin.y
            + textView->textContainerInset().top - textView->contentInset().top;
    };
    // The offset can fall in the middle of a line, hence the wide tolerance. After the turn the
    // line is aligned to the top, so 0.5 is enough there.
    ASSERT_NEAR(lineTop(), textView->contentOffset().y, 40);

    ui::testing::AppDriver driver;
    ASSERT_TRUE(driver.rotate(ui::InterfaceOrientation::LandscapeLeft));
    harness->runUntilIdle();
    EXPECT_NE(textView->contentOffset().y, 3000) << "the text was laid out at the new width";
    EXPECT_NEAR(lineTop(), textView->contentOffset().y, 0.5) << "the line that was at the top is at the top again";
    EXPECT_TRUE(harness->writePNG("turned-landscape"));
}

TEST_F(ArticlePageTest, ARunningFindComesBackAfterARotation)
{
    HVQDefaults::setIsPaginated(false);
    auto page = show(withBody(*demo.longest, words(600)), demo.longestSection);
    page->textSearch().findAllSelectedText(false);
    harness->runUntilIdle();
    ASSERT_TRUE(page->isTextSearchRunning());
    auto bar = page->textSearch().textSearchView();
    ASSERT_TRUE(bar);
    ASSERT_EQ(page->articleView().inputAccessoryView(), bar);

    ui::testing::AppDriver driver;
    ASSERT_TRUE(driver.rotate(ui::InterfaceOrientation::LandscapeLeft));
    harness->runUntilIdle();
    EXPECT_TRUE(page->isTextSearchRunning());
    EXPECT_EQ(page->articleView().inputAccessoryView(), bar) << "the find bar is the accessory again";
    auto* responder = harness->window().firstResponder();
    // The first responder can be null or something other than a view; the cast gives null for both
    // and the check then fails cleanly. The bar itself or any view inside it is accepted.
    auto* inBar = dynamic_cast<ui::View*>(responder);
    EXPECT_TRUE(inBar && (inBar == bar.get() || inBar->isDescendantOfView(bar.get())))
        << "the find bar, not the page, has the keys after the turn";

    // With the keyboard up, its search field gets the keys back.
    auto& search = page->textSearch();
    // Stands in for a keyboard coming up by telling the search so directly. The turn back to
    // portrait must then give the keys to the search field itself, a narrower demand than the bar
    // as a whole.
    search.textSearchControllerKeyboardIsDisplayed(*search.textSearchController(), true);
    ASSERT_TRUE(driver.rotate(ui::InterfaceOrientation::Portrait));
    harness->runUntilIdle();
    auto field = bar->textSearchBar();
    ASSERT_TRUE(field);
    auto* typing = dynamic_cast<ui::View*>(harness->window().firstResponder());
    EXPECT_TRUE(typing && (typing == field.get() || typing->isDescendantOfView(field.get())));
    EXPECT_TRUE(harness->writePNG("find-after-rotation"));
}

}

TEST_F(ArticlePageTest, anOpenPageLaysItsTextOutAgainWhenTheReaderMovesTheTextSizeSlider)
{
    HVQDefaults::setIsPaginated(false);
    // System sizing is turned off and the scale fixed at 1, so the height measured first is a
    // known base for the slider's change.
    HVQDefaults::setUseSystemFontSize(false);
    HVQDefaults::setUserFontSizeScale(1.0f);
    auto page = show(withBody(*demo.opinionWithAuthorPhoto, words(600)), demo.opinionSection);
    auto textView = page->articleTextView();
    ASSERT_TRUE(textView);
    double before = textView->contentSize().height;
    ASSERT_GT(before, 0);

    auto sizes = core::make<HVQFontSizeViewController>();
    sizes->loadViewIfNeeded();
    sizes->fontSlider()->setValue(1.5);
    // The slider's handler is called by hand after the value is set. The size controller is never
    // given the page, so the new size has to reach the open page by itself.
    sizes->fontSizeSliderChanged(*sizes->fontSlider());
    harness->runUntilIdle();
    // At 1.5 times the size lines grow taller and also hold fewer words, so plain text can grow by
    // more than half. The factor 1.3 leaves room for parts of the page that do not scale.
    EXPECT_GT(textView->contentSize().height, before * 1.3);
    ASSERT_TRUE(harness->writePNG("article-larger-text"));
}

TEST_F(ArticlePageTest, TheSponsorLineStandsOverItsRule)
{
    demo::Backend backend { demo::Backend::Options { .seed = 1 } };
    ASSERT_TRUE(backend.start(0).ok());
    // Set after the backend has started and before the page is made, so that the page's first ad
    // request already goes to it.
    sdk::AdServer::setBaseURL(backend.baseURL());
    demo.storeImagesOf(*demo.longest);
    // A page with referring data has the ad fetcher.
    auto page = core::make<HVQiPadArticleViewController>(
        demo.longest, demo.longestSection, HVQAnalyticsReferringData::referringDataWithReferringSource("Section"));
    harness->window().setRootViewController(page);
    // The header is null until the ad has arrived and only then becomes fully opaque. Waiting for
    // idle alone could end before the answer is in, so the wait is on the alpha.
    ASSERT_TRUE(harness->runUntil([&] {
        auto const& header = page->articleView().sponsoredByHeaderView();
        return header && header->alpha() == 1;
    }));
    harness->runUntilIdle();
    auto header = std::dynamic_pointer_cast<HVQSponsoredArticleHeaderView>(page->articleView().sponsoredByHeaderView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->ruleView()->frame().minY(), 27);
    ASSERT_TRUE(harness->writePNG("tablet-sponsor-line"));
    // The address is static, so it is put back before the backend stops; later tests would
    // otherwise ask a server that is gone.
    sdk::AdServer::resetForTesting();
    backend.stop();
}
