#include "ArticleTestSupport.h"
#include "DemoArticles.h"

#include "analytics/HVQAnalyticsReferringData.h"
#include "articles/HVQiPadArticleViewController.h"
#include "model/HVQImage.h"

#include "platform/core/Make.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <cmath>
#include <fmt/format.h>

namespace {

struct Mode {
    ui::InterfaceOrientation orientation;
    bool paginated;
};

std::string modeName(::testing::TestParamInfo<Mode> const& info)
{
    bool const portrait = info.param.orientation == ui::InterfaceOrientation::Portrait;
    return std::string(portrait ? "Portrait" : "Landscape") + (info.param.paginated ? "Paginated" : "Scrolling");
}

// The ink boxes, in the text view's content, of every line of text: from
// the tallest face's ascent to its descent, without the spacing after it.
std::vector<gfx::Rect> lineRects(HVQiPadArticleTextView& textView)
{
    std::vector<gfx::Rect> rects;
    auto& manager = textView.layoutManager();
    manager.ensureLayoutForTextContainer(textView.textContainer());
    auto const inset = textView.textContainerInset();
    for (auto const& fragment : manager.fragmentsForTesting()) {
        if (fragment.length == 0 || fragment.usedWidth <= 0)
            continue;
        gfx::Rect const ink { fragment.glyphX, fragment.baseline - fragment.ascent, fragment.usedWidth,
            fragment.ascent + fragment.descent };
        rects.push_back(ink.offset(inset.left, inset.top));
    }
    return rects;
}

// The pictures in the text view: every image view inside it that shows an image.
std::vector<gfx::Rect> pictureRects(HVQiPadArticleTextView& textView)
{
    std::vector<gfx::Rect> rects;
    std::function<void(ui::View&)> walk = [&](ui::View& view) {
        for (auto const& sub : view.subviews()) {
            if (sub->isHidden())
                continue;
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub);
                image && image->image() && sub->frame().size.width > 0 && sub->frame().size.height > 0)
                rects.push_back(view.convertRectToView(sub->frame(), &textView));
            walk(*sub);
        }
    };
    walk(textView);
    return rects;
}

class ArticlePageLayoutTest : public ArticleTextTest, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        ArticleTextTest::SetUp();
        harness = std::make_unique<ui::testing::Harness>(
            ui::testing::HarnessOptions { .orientation = GetParam().orientation });
        ArticleTextTest::SetUp(); // the harness's fresh container brings fresh defaults
        HVQDefaults::setIsPaginated(GetParam().paginated);
        demo = DemoArticles::load();
    }
    void TearDown() override
    {
        harness.reset();
        ArticleTextTest::TearDown();
    }

    std::shared_ptr<HVQiPadArticleViewController> show(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
    {
        demo.storeImagesOf(*article);
        // Made as the pager makes it: with referring data, so its ad slots ask for ads.
        auto page = core::make<HVQiPadArticleViewController>(
            article, section, HVQAnalyticsReferringData::referringDataWithReferringSource("Article"));
        harness->window().setRootViewController(page);
        harness->runUntilIdle();
        return page;
    }

    void checkLayout(HVQiPadArticleViewController& page, std::string const& prefix)
    {
        auto textView = page.articleTextView();
        ASSERT_TRUE(textView);
        auto const H = page.view()->bounds().size.height;
        auto const lines = lineRects(*textView);
        ASSERT_GT(lines.size(), 20u);
        EXPECT_GT(textView->contentSize().height, H);

        // No line of text over a picture.
        auto const pictures = pictureRects(*textView);
        for (auto const& picture : pictures)
            for (auto const& line : lines)
                EXPECT_FALSE(line.intersects(picture))
                    << prefix << ": line " << line.origin.y << " over picture at " << picture.origin.y;

        // Each blockquote's rule stands beside its passage.
        for (auto const& rule : page.blockquoteRuleViewArray()) {
            if (rule->range().location + rule->range().length > textView->textStorage().length())
                continue;
            EXPECT_DOUBLE_EQ(rule->frame().origin.x, textView->textContainerInset().left + 16);
            EXPECT_DOUBLE_EQ(rule->frame().size.width, 1);
            EXPECT_GT(rule->frame().size.height, 10);
        }

        if (GetParam().paginated) {
            EXPECT_TRUE(textView->isPagingEnabled());
            auto const pages = page.pageControl()->numberOfPages();
            EXPECT_GE(pages, 2);
            EXPECT_FALSE(page.pageControl()->isHidden());
            EXPECT_DOUBLE_EQ(page.pageControl()->frame().size.height, 16.0 * pages + 20);
            EXPECT_DOUBLE_EQ(page.pageControl()->frame().maxX(), page.view()->bounds().size.width);
            // The content ends on a page boundary. More-articles modules that
            // would hang below the last page of text start a page of their
            // own, whole on it, and every page, that one too, starts where
            // paging stops: none repeats the one before.
            double const end = textView->trustworthyContentSize().height + textView->contentInset().top
                + textView->contentInset().bottom;
            EXPECT_DOUBLE_EQ(end, pages * H) << prefix;
            for (long i = 0; i < pages; ++i) {
                page.pageControl()->setCurrentPage(i);
                EXPECT_DOUBLE_EQ(page.offsetForCurrentPage().y, i * H) << prefix << " page " << i;
            }
            page.pageControl()->setCurrentPage(0);
            for (auto const& [key, module] : page.supplementalViews()) {
                auto view = module->moduleView();
                if (!view || view->isHidden() || view->frame().size.height <= 0)
                    continue;
                auto const frame = view->frame();
                EXPECT_EQ(std::floor(frame.minY() / H), std::floor((frame.maxY() - 0.5) / H))
                    << prefix << ": " << key << " runs across a page end at " << frame.minY();
                if (page.paginatedLayoutNeedsAdditionalPage()) {
                    EXPECT_GE(frame.minY(), (pages - 1) * H) << prefix << ": " << key;
                }
            }
            // No line runs across a page's end: lines in the bottom margin moved on.
            for (auto const& line : lines) {
                auto const top = std::floor(line.minY() / H);
                auto const bottom = std::floor((line.maxY() - 0.5) / H);
                EXPECT_EQ(top, bottom) << prefix << ": line at " << line.minY() << " crosses a page end";
            }
            // Each sprinkled view keeps to its page's free band.
            long p = 1;
            for (auto const& entry : page.articleView().sprinkleViews()) {
                if (!entry)
                    continue;
                auto const frame = entry->frame();
                double const h = textView->bounds().size.height;
                EXPECT_GE(frame.minY(), h * p + 60 - 0.01) << prefix;
                EXPECT_LE(frame.maxY(), h * (p + 1) - 80 + 0.01) << prefix;
                ++p;
            }
        } else {
            EXPECT_FALSE(textView->isPagingEnabled());
            EXPECT_TRUE(page.pageControl()->isHidden());
        }
    }

    void writePages(HVQiPadArticleViewController& page, std::string const& prefix)
    {
        auto textView = page.articleTextView();
        auto const H = textView->bounds().size.height;
        auto const total
            = textView->contentSize().height + textView->contentInset().top + textView->contentInset().bottom;
        long const pages
            = GetParam().paginated ? page.pageControl()->numberOfPages() : std::lround(std::ceil(total / H));
        for (long i = 0; i < pages; ++i) {
            // Paginated: where the page control puts page i (the extra page of a
            // module shows the module's end).
            if (GetParam().paginated)
                page.pageControl()->setCurrentPage(i);
            double const y = GetParam().paginated
                ? page.offsetForCurrentPage().y
                : std::min(i * H - textView->contentInset().top, total - H - textView->contentInset().top);
            textView->setContentOffset({ 0, y });
            page.scrollViewDidEndDecelerating(*textView); // as a swipe to the page ends
            harness->runUntilIdle();
            auto written = harness->writePNG(fmt::format("{}-page-{:02}", prefix, i + 1));
            EXPECT_TRUE(written.ok());
        }
    }

    static std::string mode()
    {
        bool const portrait = GetParam().orientation == ui::InterfaceOrientation::Portrait;
        return std::string(portrait ? "portrait" : "landscape") + (GetParam().paginated ? "-paginated" : "-scrolling");
    }

    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
};

TEST_P(ArticlePageLayoutTest, LongestDemoArticle)
{
    auto page = show(demo.longest, demo.longestSection);
    checkLayout(*page, "longest");
    writePages(*page, "longest-" + mode());
}

TEST_P(ArticlePageLayoutTest, OpinionArticleWithAuthorPhoto)
{
    auto page = show(demo.opinionWithAuthorPhoto, demo.opinionSection);
    ASSERT_TRUE(page->authorImageView());
    auto textView = page->articleTextView();
    auto const author = page->authorImageView()->frame();
    EXPECT_DOUBLE_EQ(author.origin.x, page->articleView().leftMargin());
    EXPECT_DOUBLE_EQ(author.origin.y, textView->textContainerInset().top);
    // The author's path is the container's last, and its photo is shown.
    ASSERT_FALSE(textView->textContainer().exclusionPaths().empty());
    EXPECT_EQ(textView->textContainer().exclusionPaths().back(), page->articleView().exclusionPathForAuthorImageView());
    EXPECT_TRUE(page->authorImageView()->imageView()->image());
    // The byline moved into the author view: the date line holds no byline.
    auto const byline = page->articleView().bylineLabel()->attributedText().utf8();
    EXPECT_EQ(byline.find(demo.opinionWithAuthorPhoto->byline()), std::string::npos);
    checkLayout(*page, "opinion");
    writePages(*page, "opinion-" + mode());
}

INSTANTIATE_TEST_SUITE_P(Modes, ArticlePageLayoutTest,
    ::testing::Values(Mode { ui::InterfaceOrientation::Portrait, true },
        Mode { ui::InterfaceOrientation::Portrait, false }, Mode { ui::InterfaceOrientation::LandscapeLeft, true },
        Mode { ui::InterfaceOrientation::LandscapeLeft, false }),
    modeName);

}
