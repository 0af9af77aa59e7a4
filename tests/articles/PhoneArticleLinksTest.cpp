/*
 * Drives a phone-sized article screen with simulated touches and direct calls, then checks where
 * links lead, how the page scrolls and lays out, and which article is advertised as the current
 * user activity. The fixture builds the harness, loads demo articles and replaces the link-opening
 * hook with one that records its arguments. A typical test puts a page in the harness window, acts
 * on it, lets the harness run until idle and only then reads the result. Opened URLs, the
 * advertised activity, the mail override and the animation mode live outside the fixture, so they
 * are compared with earlier counts, reset in teardown or restored by the test that changes them.
 */
#include "ArticleTestSupport.h"
#include "DemoArticles.h"

#include "articles/HVQArticleLinks.h"
#include "articles/HVQArticleTextViewAdditions.h"
#include "articles/HVQArticleViewController.h"
#include "articles/HVQMediaPosterView.h"
#include "articles/HVQMultipleArticlesViewController.h"
#include "articles/HVQSprinkle.h"
#include "articles/HVQTopInlineImageView.h"
#include "foundation/StringAdditions.h"
#include "fronts/HVQFrontImages.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQImage.h"
#include "support/GifWriter.h"
#include "text/HVQTextViewAttachmentView.h"
#include "web/HVQPlaceHolderImageWebView.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"
#include "platform/system/UserActivity.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertPanelView.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <cmath>
#include <fmt/format.h>

namespace {

// Several tests rely on these numbers: the swipe starts at x = 340, close to the right edge of
// 375, and the rotation test expects more than 600 points of width, which only the 667 side can
// give. At scale 2 half a point is one pixel, the tolerance used for positions.
ui::testing::HarnessOptions phoneScreen()
{
    ui::testing::HarnessOptions options;
    options.idiom = ui::UserInterfaceIdiom::Phone;
    options.orientation = ui::InterfaceOrientation::Portrait;
    options.scale = 2;
    options.screenSize = gfx::Size { 375, 667 };
    return options;
}

// One recorded call of the openURL hook. The pager factory is stored along with the plain values
// so that a test can call it after the tap is over, with an article of its own choosing.
struct LinkOpening {
    std::string url;
    bool modal = true;
    std::shared_ptr<HVQSection> sectionToLog;
    HVQArticleLinkHooks::PagerForArticle makePager;
};

class PhoneArticleLinksTest : public ArticleTextTest {
protected:
    void SetUp() override
    {
        // The harness has to exist before the base class sets up, and TearDown releases it before
        // the base class tears down, so the base fixture's work happens inside the harness's
        // lifetime at both ends.
        harness = std::make_unique<ui::testing::Harness>(phoneScreen());
        ArticleTextTest::SetUp();
        demo = DemoArticles::load();
        HVQModelHooks::install([this](HVQModelHooks& model) {
            model.isPhoneUserInterface = [] { return true; };
            model.isPadUserInterface = [] { return false; };
            // A linear search through the demo's sections; an unknown feed name gives null. It
            // reads the fixture's demo at call time, so the hook depends on the fixture being
            // alive.
            model.sectionByFeedName = [this](std::string const& name) -> std::shared_ptr<HVQSection> {
                for (auto const& section : demo.sections)
                    if (section->uniqueFeedName() == name)
                        return section;
                return nullptr;
            };
        });
        HVQArticleLinkHooks::install([this](HVQArticleLinkHooks& hooks) {
            // Stands in for the real opening, so a link handled by the app leaves an entry in
            // openings and shows no new screen. Links handed to the system bypass this hook and
            // show up in the application's openedURLs instead.
            hooks.openURL = [this](ui::ViewController&, core::URL const& url, bool modal,
                                std::shared_ptr<HVQSection> const& section,
                                HVQArticleLinkHooks::PagerForArticle const& makePager) {
                openings.push_back({ url.absoluteString(), modal, section, makePager });
            };
        });
    }
    void TearDown() override
    {
        // The installed hook captures this fixture's pointer, so it has to go before the fixture
        // is destroyed.
        HVQArticleLinkHooks::resetForTesting();
        // Passing nullopt drops the override. The mail test ends with a case that sets it to
        // false, which would otherwise carry over into later tests.
        ui::MailComposeViewController::setCanSendMailForTesting(std::nullopt);
        sys::UserActivity::resetForTesting();
        harness.reset();
        ArticleTextTest::TearDown();
    }
    // The page in a navigation controller as the window's root.
    std::shared_ptr<HVQArticleViewController> show(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
    {
        // Images are stored before the page is created, so they are already there when the page
        // first lays itself out.
        demo.storeImagesOf(*article);
        auto page = core::make<HVQArticleViewController>(article, section);
        harness->window().setRootViewController(core::make<ui::NavigationController>(page));
        harness->runUntilIdle();
        return page;
    }
    // Body text of plain words with one link per entry, each on a line of
    // its own; the links' ranges come back in order.
    std::vector<core::Range> setLinks(HVQTextView& textView, std::vector<std::string> const& urls)
    {
        text::Attributes plain;
        plain[std::string(text::attr::Font)] = text::AttributeValue(preferredFontForArticleBody());
        text::AttributedString string("", plain);
        std::vector<core::Range> ranges;
        for (auto const& url : urls) {
            string.append(text::AttributedString("Read ", plain));
            // A copy of the plain attributes, so linked words keep the body font and differ from
            // their surroundings by the link attribute alone.
            auto linked = plain;
            linked.insert_or_assign(std::string(text::attr::Link), text::AttributeValue(std::string(url)));
            // The range starts at the length reached so far, just after "Read ". Each entry adds 5
            // + 20 + 8 = 33 characters, so the first link is at 5 with length 20 and the second at
            // 38.
            core::Range range { string.length(), 0 };
            text::AttributedString words("the whole story here", linked);
            range.length = words.length();
            string.append(words);
            string.append(text::AttributedString(" today.\n", plain));
            ranges.push_back(range);
        }
        textView.setAttributedText(string);
        harness->runUntilIdle();
        // Naming the base class calls ui::TextView's own layout directly, without dispatching to
        // an override in HVQTextView. Callers ask for link rectangles next, which need the new
        // text laid out.
        textView.ui::TextView::layoutIfNeeded();
        return ranges;
    }
    // The link's middle in the window, the text scrolled to show it.
    gfx::Point pointOfLink(HVQTextView& textView, core::Range range)
    {
        auto rect = textView.firstRect({ { range.location }, { range.end() } });
        // Puts the link 200 points below the top of the view, but scrolls no higher than the
        // resting position at the top. With a top inset of 64, a link at y = 1500 gives offset
        // 1300, while one at y = 120 gives max(-64, -80) = -64.
        textView.setContentOffset({ 0, std::max(-textView.contentInset().top, rect.minY() - 200) });
        harness->runUntilIdle();
        // Measured a second time because scrolling and the idle run may have moved the text; the
        // first rectangle served only to choose the offset.
        rect = textView.firstRect({ { range.location }, { range.end() } });
        return textView.convertPointToView({ rect.midX(), rect.midY() }, nullptr);
    }
    // Other kinds of alert can be in the visible list, so each is cast and the first action sheet
    // wins. Null means that no sheet is up, which the tests also use to check that one has closed.
    static std::shared_ptr<ui::ActionSheet> visibleSheet()
    {
        for (auto const& alert : ui::AlertPresentable::visibleAlerts())
            if (auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(alert))
                return sheet;
        return nullptr;
    }

    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
    // Grows with each hook call during a test. A test that counts openings per tap has to clear it
    // before the tap.
    std::vector<LinkOpening> openings;
};

TEST_F(PhoneArticleLinksTest, TappedWebLinksOpenInsideTheAppAndOthersGoToTheSystem)
{
    auto page = show(demo.longest, demo.longestSection);
    auto& textView = *page->textView();
    struct Case {
        std::string url;
        bool inApp;
    };
    // Both web schemes are covered, and two different hosts, one of them the loopback address, to
    // show that the choice between app and system does not hang on the site. Mail and telephone
    // links are the opposite case.
    Case const cases[] = {
        { "https://www.hovaquin.com/2016/03/05/world/story.html", true },
        { "http://127.0.0.1:9/2016/03/04/arts/earlier.html", true },
        { "mailto:desk@hovaquin.com", false },
        { "tel:5550100", false },
    };
    std::vector<std::string> urls;
    for (auto const& c : cases)
        urls.push_back(c.url);
    auto const ranges = setLinks(textView, urls);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Cleared for each case, so a size of 1 can only come from this tap. The system's list is
        // not cleared; its size is noted instead and compared after the tap.
        openings.clear();
        auto const opened = ui::Application::shared().openedURLs().size();
        ASSERT_TRUE(harness->touches().tap(pointOfLink(textView, ranges[i])));
        ASSERT_TRUE(harness->finishTouches());
        harness->runUntilIdle();
        auto const& system = ui::Application::shared().openedURLs();
        if (cases[i].inApp) {
            ASSERT_EQ(openings.size(), 1u) << cases[i].url;
            EXPECT_EQ(openings[0].url, cases[i].url);
            EXPECT_FALSE(openings[0].modal) << "pushed on the screen's navigation controller";
            EXPECT_EQ(openings[0].sectionToLog, demo.longestSection);
            EXPECT_EQ(system.size(), opened) << cases[i].url << " stays in the app";
        } else {
            EXPECT_TRUE(openings.empty()) << cases[i].url;
            ASSERT_EQ(system.size(), opened + 1) << cases[i].url;
            EXPECT_EQ(system.back(), cases[i].url);
        }
    }

    // The article the router resolves opens in a phone pager of its own
    // section; nothing resolved, nothing made.
    openings.clear();
    ASSERT_TRUE(harness->touches().tap(pointOfLink(textView, ranges[0])));
    ASSERT_TRUE(harness->finishTouches());
    ASSERT_EQ(openings.size(), 1u);
    std::shared_ptr<HVQArticle> other;
    // Picks an article from a section other than the one on screen. With the same section the
    // later check could not tell whether the pager took the section from the article or from the
    // page that held the link.
    for (auto const& section : demo.sections)
        if (section != demo.longestSection && !section->articleSet().empty()) {
            other = section->articleSet().front();
            break;
        }
    // The article's section must be non-null here, or the comparison with the pager's section
    // could succeed with null on both sides.
    ASSERT_TRUE(other && other->section());
    // The factory is called after the tap has finished, through the recorded copy, so whatever it
    // needs must outlive the hook call. The cast checks that it built a multi-article pager and
    // not a single page.
    auto pager = std::dynamic_pointer_cast<HVQMultipleArticlesViewController>(openings[0].makePager(other));
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->currentArticle(), other);
    EXPECT_EQ(pager->section(), other->section());
    EXPECT_FALSE(openings[0].makePager(nullptr));
}

TEST_F(PhoneArticleLinksTest, ALongPressOffersTheSystemBrowserOnly)
{
    auto page = show(demo.longest, demo.longestSection);
    auto& textView = *page->textView();
    std::string const url = "https://www.hovaquin.com/2016/03/05/world/story.html";
    auto const range = setLinks(textView, { url }).front();
    // Cancel comes first and the browser second, on the same page and the same link range. The
    // second pass therefore also shows that a cancelled menu leaves the link able to open another
    // one.
    for (bool openInBrowser : { false, true }) {
        auto const opened = ui::Application::shared().openedURLs().size();
        ASSERT_TRUE(harness->touches().longPress(pointOfLink(textView, range)));
        ASSERT_TRUE(harness->finishTouches());
        harness->runUntilIdle();
        auto sheet = visibleSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->title(), url);
        EXPECT_EQ(sheet->alertButtonTitles(), (std::vector<std::string> { "Open in Safari", "Cancel" }));
        // The page holds the pressed URL while the sheet is up, since the button handler needs it,
        // and lets go of it after either choice. Both halves are checked, here and after the
        // button is tapped.
        ASSERT_TRUE(page->longPressURL());
        EXPECT_EQ(page->longPressURL()->absoluteString(), url);
        // Nothing clears openings in this test, so the check in the second pass covers the first
        // pass and its Cancel as well.
        EXPECT_TRUE(openings.empty()) << "the long press is no tap";
        if (!openInBrowser) {
            EXPECT_TRUE(harness->writePNG("phone-article-link-menu"));
        }

        // Asks the sheet for the button's index instead of assuming positions from the order of
        // the titles.
        sheet->tapAlertButton(openInBrowser ? sheet->firstOtherButtonIndex() : sheet->cancelButtonIndex());
        harness->runUntilIdle();
        EXPECT_FALSE(visibleSheet());
        EXPECT_FALSE(page->longPressURL());
        auto const& system = ui::Application::shared().openedURLs();
        if (openInBrowser) {
            ASSERT_EQ(system.size(), opened + 1);
            EXPECT_EQ(system.back(), url);
        } else {
            EXPECT_EQ(system.size(), opened) << "Cancel opens nothing";
        }
    }
}

TEST_F(PhoneArticleLinksTest, MailLinksOfInteractivesOpenAComposer)
{
    auto page = show(demo.longest, demo.longestSection);
    // Only an argument for the page's delegate method: it is not added to a window and loads
    // nothing. The test calls the method directly instead of tapping a link inside web content.
    auto webView = core::make<web::WebView>(gfx::Rect { 0, 0, 300, 250 });
    struct Case {
        std::vector<std::string> recipients;
        std::string subject;
        bool canSendMail;
        // The subject the composer should show, or nullopt when no composer may appear at all.
        std::optional<std::string> composedSubject;
    };
    // An empty subject falls back to the article's headline. A missing recipient and a device that
    // cannot send mail each suffice to keep the composer away, even with the other fields filled
    // in.
    Case const cases[] = {
        { { "desk@hovaquin.com" }, "Tips", true, "Tips" },
        { { "desk@hovaquin.com" }, "", true, demo.longest->headline() },
        { {}, "Tips", true, std::nullopt },
        { { "desk@hovaquin.com" }, "Tips", false, std::nullopt },
    };
    for (auto const& c : cases) {
        ui::MailComposeViewController::setCanSendMailForTesting(c.canSendMail);
        page->articleEmbeddedInteractiveWebViewDidTapMailToRecipients(*webView, c.recipients, c.subject, "Body");
        harness->runUntilIdle();
        // The navigation controller presents for the screen it holds.
        auto& navigation = *page->navigationController();
        auto composer = std::dynamic_pointer_cast<ui::MailComposeViewController>(navigation.presentedViewController());
        if (!c.composedSubject) {
            EXPECT_FALSE(navigation.presentedViewController()) << c.recipients.size() << c.canSendMail;
            continue;
        }
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->subject(), *c.composedSubject);
        EXPECT_EQ(composer->toRecipients(), c.recipients);
        // Dismissed without animation before the next case. The third case expects no presented
        // controller and would fail if the composer of the second were still up.
        navigation.dismissViewController(false);
        harness->runUntilIdle();
    }
}

TEST_F(PhoneArticleLinksTest, AnInteractiveScrollsItsElementJustBelowTheBar)
{
    auto page = show(demo.longest, demo.longestSection);
    auto& textView = *page->textView();
    auto const paragraphs = paragraphRanges(textView.attributedText().utf8());
    // The interactive is attached to the paragraph at index 8, so at least nine paragraphs are
    // needed.
    ASSERT_GT(paragraphs.size(), 8u);
    auto interactive = std::make_shared<HVQArticleEmbeddedInteractive>();
    interactive->setEmbeddedURL("http://127.0.0.1:9/interactive.html");
    page->displaySprinkles(
        std::vector<std::shared_ptr<HVQSprinkle>> { std::make_shared<HVQSprinkle>(interactive, paragraphs[8], 8) });
    harness->runUntilIdle();
    auto webView = harness->find<HVQPlaceHolderImageWebView>();
    ASSERT_TRUE(webView);
    auto attachment = textView.attachmentViewForCharacterIndex(paragraphs[8].location);
    ASSERT_TRUE(attachment);
    // Makes sure that the scroll has work to do: if the element were already in view, the final
    // position could be right by chance or the page might have no reason to move.
    ASSERT_GT(attachment->frame().minY() + 300, textView.contentOffset().y + textView.bounds().height())
        << "the element starts below the visible text";

    page->articleEmbeddedInteractiveWebViewWillScrollToElementAtYOrigin(*webView, 300);
    // Gives an animated scroll time to finish before the offset is read.
    harness->advance(1);
    double const bar = page->navigationController()->navigationBar().frame().height();
    // Attachment top plus the element's 300 is its place in the content; subtracting the offset
    // gives its distance from the top of the view. With a bar 44 high, for example, the element
    // should end at 60, leaving a gap of 16 under the bar.
    EXPECT_NEAR(attachment->frame().minY() + 300 - textView.contentOffset().y, bar + 16, 0.5);
}

TEST_F(PhoneArticleLinksTest, TheGlyphAtTheTopStaysThereAcrossARotation)
{
    auto page = show(demo.longest, demo.longestSection);
    auto& textView = *page->textView();
    // Scrolled down far enough that the bar has slid away.
    textView.setContentOffset({ 0, 2000 });
    harness->runUntilIdle();
    ASSERT_TRUE(page->isNavigationBarIsHidden());
    auto const top = glyphIndexAtTopOfTextView(textView);
    // Glyph 0 would mean the text is still at its start, where keeping the place across a rotation
    // proves nothing.
    ASSERT_GT(top, 0u);
    // Evaluated after the rotation, with the new layout. The line's rectangle is in text container
    // coordinates, so the container inset is added to reach content coordinates; taking off the
    // content inset gives the offset at which that line is the first below the inset.
    auto lineTop = [&] {
        return textView.layoutManager().lineFragmentRectForGlyphAtIndex(top).origin.y
            + textView.textContainerInset().top - textView.contentInset().top;
    };

    ui::testing::AppDriver driver;
    ASSERT_TRUE(driver.rotate(ui::InterfaceOrientation::LandscapeLeft));
    harness->runUntilIdle();
    EXPECT_EQ(page->topOfScreenGlyphIndex(), top);
    EXPECT_GT(textView.bounds().width(), 600) << "laid out at the landscape width";
    // Wider lines hold more text, so the same glyph moves up in the content. An offset still at
    // 2000 would mean that the position was kept in points and not by glyph.
    EXPECT_NE(textView.contentOffset().y, 2000);
    EXPECT_NEAR(lineTop(), textView.contentOffset().y, 0.5) << "the line at the top is at the top again";
    for (auto const& attachment : textView.attachmentViews()) {
        auto const& stack = attachment->contentView();
        ASSERT_TRUE(stack);
        for (auto const& insert : stack->subviews())
            EXPECT_LE(insert->frame().maxX(), stack->bounds().width() + 0.5) << "inserts stay within the new width";
    }
    // Without attachments the loop above would pass without checking a single insert.
    ASSERT_FALSE(textView.attachmentViews().empty());
    auto const& bar = page->navigationController()->navigationBar();
    EXPECT_EQ(bar.frame().minY(), page->visibleNavigationBarPosition()) << "the bar comes back with the new size";
    EXPECT_EQ(bar.alpha(), 1) << "and is drawn as shown";
    EXPECT_TRUE(harness->writePNG("phone-article-landscape"));
}

TEST_F(PhoneArticleLinksTest, TheScreenAdvertisesItsArticleWhileShown)
{
    demo.storeImagesOf(*demo.longest);
    auto page = core::make<HVQArticleViewController>(demo.longest, demo.longestSection);
    // The page itself is the root here, with no navigation controller around it, so advertising
    // must work without one.
    harness->window().setRootViewController(page);
    harness->runUntilIdle();
    auto activity = page->userActivity();
    ASSERT_TRUE(activity);
    EXPECT_EQ(sys::UserActivity::current(), activity);
    // Reads the advertised state afresh at each call and gives an empty string when nothing is
    // advertised or the entry has no URL, so a comparison fails instead of dereferencing null.
    auto advertisedURL = [] {
        auto saved = sys::UserActivity::advertised();
        auto const* url = saved ? saved->userInfo["url"].asString() : nullptr;
        return url ? std::string(*url) : std::string();
    };
    EXPECT_EQ(advertisedURL(), demo.longest->url());
    EXPECT_EQ(sys::UserActivity::advertised()->activityType, "com.hovaquin.viewing.article");
    EXPECT_EQ(sys::UserActivity::advertised()->userInfo["sourceType"].asInteger(), 3) << "the phone's interface";

    // Another article in the same screen is what is handed on.
    std::shared_ptr<HVQArticle> next;
    // Only an article whose content is ready qualifies as the next one, and it must differ from
    // the one shown, or the change of URL could not be seen.
    for (auto const& article : demo.longestSection->articleSet())
        if (article != demo.longest && article->contentIsReady()) {
            next = article;
            break;
        }
    ASSERT_TRUE(next);
    page->refreshWithArticle(next, nullptr);
    harness->runUntilIdle();
    EXPECT_EQ(advertisedURL(), next->url());
    // So is a newer version that a breaking-news update brings.
    auto newer = std::make_shared<HVQArticle>();
    // The update carries nothing but a URL, and the added query makes it differ from the URL
    // advertised just before.
    newer->setUrl(next->url() + "?update=2");
    page->breakingNewsArticleArrived(newer);
    harness->runUntilIdle();
    EXPECT_EQ(advertisedURL(), newer->url());

    // Replacing the root takes the page off screen while the local pointer still keeps it alive.
    // That separates two effects: leaving the screen ends the current activity, and destroying the
    // page invalidates it.
    harness->window().setRootViewController(core::make<ui::ViewController>());
    harness->runUntilIdle();
    EXPECT_FALSE(sys::UserActivity::current()) << "not offered once the screen went away";
    // Drops the test's own reference. The activity is held separately, so its state can still be
    // read, and the check also fails if something else keeps the page alive.
    page.reset();
    EXPECT_TRUE(activity->isInvalidated()) << "ended with the screen";
}

TEST_F(PhoneArticleLinksTest, ThePagersShownPageIsTheOneAdvertised)
{
    // Filled in by swipeArticles with the section the articles belong to; the pager needs the two
    // to match.
    std::shared_ptr<HVQSection> section;
    auto articles = demo.swipeArticles(3, section);
    ASSERT_EQ(articles.size(), 3u);
    auto pager = core::make<HVQMultipleArticlesViewController>(articles[0], section);
    harness->window().setRootViewController(core::make<ui::NavigationController>(pager));
    harness->runUntilIdle();
    auto first = pager->currentArticlePage();
    ASSERT_TRUE(first);
    EXPECT_EQ(sys::UserActivity::current(), first->userActivity());

    ASSERT_TRUE(harness->touches().swipe(ui::testing::SwipeDirection::Left, { 340, 400 }));
    ASSERT_TRUE(harness->finishTouches());
    harness->advance(1); // the page settles
    harness->runUntilIdle();
    auto second = pager->currentArticlePage();
    // Requires a different page object, so a swipe that sprang back to the first page stops the
    // test here and is not mistaken for a missing handover.
    ASSERT_TRUE(second && second != first);
    EXPECT_EQ(sys::UserActivity::current(), second->userActivity()) << "the page swiped to takes over";
    auto saved = sys::UserActivity::advertised();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->userInfo["url"].stringView(), second->article()->url());
}

TEST_F(PhoneArticleLinksTest, TopInlineImageLayout)
{
    // A solid picture is enough because only its proportions matter to the layout. Sizes are cast
    // to whole pixels.
    auto picture = [](double width, double height) {
        return std::shared_ptr<gfx::Image const>(
            gfx::Image::filled({ static_cast<int>(width), static_cast<int>(height) }, gfx::Color { 0.2, 0.4, 0.6, 1 }));
    };
    text::Attributes attributes;
    attributes[std::string(text::attr::Font)] = text::AttributeValue(preferredFontForArticleBody());
    struct Case {
        std::optional<gfx::Size> image;
        std::string caption;
        double width;
        gfx::Rect imageFrame;
    };
    // The picture keeps a margin of 16 on both sides and its proportions. At width 320 that leaves
    // 288, and 400 × 288 / 600 = 192. At width 375 it leaves 343, and 333 × 343 / 500 = 228.4,
    // which is rounded up to 229.
    Case const cases[] = {
        { std::nullopt, "A caption", 320, {} },
        { gfx::Size { 600, 400 }, "", 320, { 16, 0, 288, 192 } },
        { gfx::Size { 600, 400 }, "Caption and credit", 320, { 16, 0, 288, 192 } },
        { gfx::Size { 500, 333 }, "Caption and credit", 375, { 16, 0, 343, 229 } },
    };
    for (auto const& c : cases) {
        auto view = core::make<HVQTopInlineImageView>(gfx::Rect { 0, 0, c.width, 0 });
        if (c.image)
            view->setImage(picture(c.image->width, c.image->height));
        view->setCaption(text::AttributedString(c.caption, attributes));
        auto const size = view->sizeThatFits({ c.width, 10000 });
        // The frame takes the measured size before layout, so the subview frames below also prove
        // that measuring and laying out agree.
        view->setFrame({ 0, 0, size.width, size.height });
        view->layoutIfNeeded();
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(view->imageView()->frame(), c.imageFrame) << c.width;
        auto const label = view->captionCreditLabel()->frame();
        if (!c.image) {
            EXPECT_EQ(size.height, 0) << "no picture, no room";
            EXPECT_EQ(label, gfx::Rect {});
        } else if (c.caption.empty()) {
            // The gap of 5 under the picture stays even without a caption, giving 192 + 5 = 197,
            // while the 20 below the caption is left out.
            EXPECT_EQ(size.height, c.imageFrame.height() + 5);
            EXPECT_EQ(label, gfx::Rect {});
        } else {
            // The label is measured at the picture's width with practically unlimited height, then
            // rounded up to whole points. A text of 17.2 would count as 18, and the view would be
            // 192 + 5 + 18 + 20 = 235 high.
            double const lines
                = std::ceil(view->captionCreditLabel()->sizeThatFits({ c.imageFrame.width(), 1e9 }).height);
            ASSERT_GT(lines, 0);
            EXPECT_EQ(label, (gfx::Rect { 16, c.imageFrame.height() + 5, c.imageFrame.width(), lines }));
            EXPECT_EQ(size.height, c.imageFrame.height() + 5 + lines + 20);
        }
    }
    // On the screen: the demo's picture across a phone's width.
    auto shown = core::make<HVQTopInlineImageView>(gfx::Rect { 0, 80, 375, 0 });
    auto top = demo.longest->topMultimediaFromFeed();
    // Has to come before imageForMultimedia, which is expected to find the stored picture.
    demo.storeImagesOf(*demo.longest);
    ASSERT_TRUE(top && imageForMultimedia(*top));
    shown->setImage(imageForMultimedia(*top));
    shown->setCaption(top->attributedCaptionAndCredit());
    auto const fitted = shown->sizeThatFits({ 375, 10000 });
    shown->setFrame({ 0, 80, fitted.width, fitted.height });
    harness->window().addSubview(shown);
    harness->runUntilIdle();
    EXPECT_TRUE(harness->writePNG("phone-top-inline-image"));
    shown->removeFromSuperview();

    // A picture without an area measures nothing instead of dividing by zero.
    auto flat = core::make<HVQTopInlineImageView>(gfx::Rect { 0, 0, 320, 0 });
    flat->setImage(picture(600, 0));
    EXPECT_EQ(flat->sizeThatFits({ 320, 10000 }).height, 0);
}

TEST_F(PhoneArticleLinksTest, AnAnimatedPosterPlaysItsFrames)
{
    using hvq::testing::GifTestFrame;
    // Three frames in clearly different colours, each with a delay of 10 hundredths of a second,
    // the unit GIF uses, so one full round takes 0.3 s.
    auto const gif = hvq::testing::writeAnimatedGIF(60, 40,
        { GifTestFrame { { 200, 0, 0 }, 10 }, GifTestFrame { { 0, 200, 0 }, 10 }, GifTestFrame { { 0, 0, 200 }, 10 } });
    auto image = std::make_shared<HVQImage>();
    image->setUrl(std::string(DemoArticles::baseURL) + "/images/animated.gif");
    image->setWidth(60);
    image->setHeight(40);
    // Saved under the image's own URL, so the loader can supply the bytes from its file and no
    // network is needed. The animated check that follows comes after the save for that reason.
    ASSERT_TRUE(HVQMediaLoader::sharedLoader()->saveDataToFile(
        std::string_view(reinterpret_cast<char const*>(gif.data()), gif.size()), image->url()));
    ASSERT_TRUE(image->isAnimatedGIF());

    // The flag passed to setMedia concerns how the picture appears, not whether it plays: the
    // frames must run in both cases.
    for (bool animated : { false, true }) {
        auto poster = core::make<HVQMediaPosterView>(gfx::Rect { 0, 0, 300, 200 });
        harness->window().addSubview(poster);
        poster->setMedia(image, animated);
        harness->runUntilIdle();
        auto const& view = poster->imageView();
        ASSERT_TRUE(view->animatedImage()) << animated;
        EXPECT_EQ(view->animatedImage()->frameCount(), 3u);
        EXPECT_TRUE(view->isAnimating());
        // Playback may already have moved on during the idle run, so the index is compared with
        // its own earlier value and not with 0. The step of 0.1 s is well short of the 0.3 s round
        // that would bring the same index back.
        auto const first = view->currentFrameIndex();
        harness->advance(0.1);
        EXPECT_NE(view->currentFrameIndex(), first) << "the next frame after its 0.1 s";
        if (animated) {
            EXPECT_TRUE(harness->writePNG("phone-animated-poster"));
        }
        poster->removeFromSuperview();
    }

    // A still picture set while the first frame fades in stays: the
    // animation does not come in over it.
    auto still = demo.longest->topMultimediaFromFeed();
    demo.storeImagesOf(*demo.longest);
    ASSERT_TRUE(still && imageForMultimedia(*still));
    auto poster = core::make<HVQMediaPosterView>(gfx::Rect { 0, 0, 300, 200 });
    harness->window().addSubview(poster);
    // Timed mode makes the fade take time on the harness clock, so the test can step into the
    // middle of it.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    poster->setMedia(image, true);
    harness->advance(0.1);
    // Arrives 0.1 s into the first picture's fade. The second after it leaves room for any late
    // completion of that fade, which must not put the animation back.
    poster->setMedia(still, true);
    harness->advance(1);
    // The animator is shared, so the mode is put back for whatever runs next.
    ui::Animator::shared().setMode(ui::AnimationMode::Immediate);
    EXPECT_FALSE(poster->imageView()->animatedImage());
    EXPECT_EQ(poster->imageView()->image(), imageForMultimedia(*still));
}

}
