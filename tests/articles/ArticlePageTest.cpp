#include "ArticleTestSupport.h"
#include "DemoArticles.h"

#include "articles/HVQArticleSprinkles.h"
#include "articles/HVQiPadArticleViewController.h"
#include "text/HVQCoreTextHelper.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

namespace {

class RecordingDownloader : public HVQArticleContentDownloading {
public:
    void downloadContentForArticle(std::shared_ptr<HVQArticle> const& article) override
    {
        requested.push_back(article);
    }
    std::vector<std::shared_ptr<HVQArticle>> requested;
};

class ArticlePageTest : public ArticleTextTest {
protected:
    void SetUp() override
    {
        harness = std::make_unique<ui::testing::Harness>(
            ui::testing::HarnessOptions { .orientation = ui::InterfaceOrientation::Portrait });
        ArticleTextTest::SetUp();
        demo = DemoArticles::load();
    }
    void TearDown() override
    {
        HVQiPadArticleViewController::setContentDownloader(nullptr);
        harness.reset();
        ArticleTextTest::TearDown();
    }
    std::shared_ptr<HVQiPadArticleViewController> show(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
    {
        demo.storeImagesOf(*article);
        auto page = core::make<HVQiPadArticleViewController>(article, section);
        harness->window().setRootViewController(page);
        harness->runUntilIdle();
        return page;
    }
    // A copy of the article with a plain body of the given words.
    std::shared_ptr<HVQArticle> withBody(HVQArticle const& source, std::string body)
    {
        auto article = std::make_shared<HVQArticle>(source);
        article->setBody(std::move(body));
        article->setCoreTextHelper(std::make_shared<HVQCoreTextHelper>());
        return article;
    }
    static std::string words(std::size_t count)
    {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += (i % 40 == 39) ? "word.\n" : "word ";
        return text;
    }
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
        if (entry) {
            EXPECT_LE(entry->frame().maxY(), textView->contentViewMaxY());
        }
    }
    auto const& paths = textView->textContainer().exclusionPaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.back(), page->articleView().exclusionPathForAuthorImageView());
    // And each remaining path still belongs to a view that is shown.
    auto const& owners = page->articleView().exclusionPathOwners();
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
    ASSERT_EQ(downloader->requested.size(), 1u);
    EXPECT_FALSE(page->activityIndicator()->isHidden());

    auto other = withBody(*demo.opinionWithAuthorPhoto, words(300));
    auto& center = core::NotificationCenter::defaultCenter();
    core::Notification notFound { std::string(HVQArticleNotFoundNotification), other.get() };
    center.post(notFound);
    core::Notification downloadedOther { std::string(HVQArticleDownloadedNotification), other.get() };
    downloadedOther.setPayload<HVQArticle>(other);
    center.post(downloadedOther);
    EXPECT_FALSE(page->activityIndicator()->isHidden());
    EXPECT_TRUE(page->searchArticleFailedDownloadView()->isHidden());
    EXPECT_EQ(page->article(), missing);

    auto fetched = withBody(*demo.longest, words(400));
    core::Notification downloaded { std::string(HVQArticleDownloadedNotification), fetched.get() };
    downloaded.setPayload<HVQArticle>(fetched);
    center.post(downloaded);
    harness->runUntilIdle();
    EXPECT_EQ(page->article(), fetched);
    EXPECT_TRUE(page->activityIndicator()->isHidden());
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
    EXPECT_TRUE(page->activityIndicator()->isHidden());
    EXPECT_FALSE(page->searchArticleFailedDownloadView()->isHidden());
}

TEST_F(ArticlePageTest, WordCountIsTakenAgainForANewArticle)
{
    HVQDefaults::setIsPaginated(false);
    auto page = show(withBody(*demo.longest, words(100)), demo.longestSection);
    EXPECT_EQ(page->articleWordCount(), 100u);
    EXPECT_EQ(page->adCount(), 0u);
    page->refreshWithArticle(withBody(*demo.longest, words(900)), [] {});
    EXPECT_EQ(page->articleWordCount(), 900u);
    EXPECT_EQ(page->adCount(), 1u);
}

TEST_F(ArticlePageTest, PageCountBeforeTheFirstLayoutIsOne)
{
    auto page = core::make<HVQiPadArticleViewController>(demo.longest, demo.longestSection);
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
    for (int i = 0; i < 3; ++i) {
        page->refreshWithArticle(demo.opinionWithAuthorPhoto, [] {});
        page->preferredTextSizeDidChange();
        harness->runUntilIdle();
    }
    EXPECT_EQ(countIn<ui::PageControl>(*page->view()), 1u);
    EXPECT_EQ(countIn<HVQAuthorImageView>(*textView), 1u);
    EXPECT_EQ(countIn<HVQBlockquoteRuleView>(*textView), rules);
    EXPECT_EQ(page->blockquoteRuleViewArray().size(), rules);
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
    EXPECT_EQ(textView->accessibilityContentForLineNumber(0), textView->accessibilityLabel());
    EXPECT_TRUE(textView->accessibilityFrameForLineNumber(0).isNull());
    auto& manager = textView->layoutManager();
    core::Range line;
    std::size_t glyph = 0;
    for (int i = 0; i <= 3; ++i) {
        manager.lineFragmentRectForGlyphAtIndex(glyph, &line);
        glyph = line.location + line.length;
    }
    auto expected
        = core::fromU16(std::u16string_view(textView->textStorage().string()).substr(line.location, line.length));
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
    EXPECT_EQ(counter->notices, 1);
    textView->setTrustworthyContentSize({}); // the article view re-placed its sprinkles
    EXPECT_EQ(counter->notices, 1);
    textView->layoutSubviews();
    EXPECT_EQ(counter->notices, 2);
    textView->setZoomScale(1);
    textView->setContentOffset({ 0, 40 });
    EXPECT_EQ(textView->currentlyVisibleContentViewRect(), (gfx::Rect { 0, 40, 500, 400 }));
}

}
