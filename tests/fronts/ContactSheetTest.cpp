/*
 * Draws section front cells, headers, footers, media views and the "what you missed" strip onto
 * captioned sheets and writes each sheet as a PNG. Sheet arranges finished tiles in rows, while
 * the fixture installs model hooks that supply a constant time, a read state and flat coloured
 * pictures. A tile is configured and sized first, then added, because Sheet takes its size from
 * the tile's frame. Pictures decode in the background, so the cell sheet waits for them before it
 * is written.
 */
#include "FrontsTestSupport.h"

#include "fronts/HVQFrontConstants.h"
#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQThumbnailSummaryView.h"
#include "fronts/HVQWhatYouMissedCollectionViewController.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontFooterView.h"
#include "fronts/HVQiPadSectionFrontFullMediaCell.h"
#include "fronts/HVQiPadSectionFrontHeaderView.h"

#include "media/HVQMediaView.h"
#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSlideshow.h"
#include "platform/ui/ImageView.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Clock.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <filesystem>

using fronts_test::articleWith;
using fronts_test::FrontsTest;
using fronts_test::sectionNamed;

namespace {

// A sheet of captioned tiles, laid out in rows of a fixed width.
class Sheet {
public:
    // The height of 10 is only a start; add sets the real height after every tile.
    explicit Sheet(double width)
        : m_view(core::make<ui::View>(gfx::Rect { 0, 0, width, 10 }))
        , m_width(width)
    {
        m_view->setBackgroundColor(gfx::Color::rgba255(226, 226, 226));
    }
    // The tile must already have its final size. Only the size of its frame is read, and its
    // origin is replaced by the next place on the sheet.
    void add(std::string const& caption, std::shared_ptr<ui::View> const& tile)
    {
        auto size = tile->frame().size;
        // Wraps when the tile and its right margin do not fit. On a 1024 wide sheet, tiles 330
        // wide go to x = 16 and 362; a third at 708 would need 708 + 330 + 16 = 1054, so it starts
        // the next row.
        if (m_x + size.width + 16 > m_width) {
            m_x = 16;
            m_y += m_rowHeight + 16;
            m_rowHeight = 0;
        }
        auto label = core::make<ui::Label>();
        label->setText(caption);
        label->setFont(text::Font::systemFont(11));
        label->setFrame({ m_x, m_y, size.width, 16 });
        label->setBackgroundColor(gfx::Color::clear());
        label->setOpaque(false);
        m_view->addSubview(label);
        // The caption takes 16 points and a gap of 2 follows, so the tile starts 18 below the
        // row's top.
        tile->setFrame({ m_x, m_y + 18, size.width, size.height });
        m_view->addSubview(tile);
        tile->layoutIfNeeded();
        m_x += size.width + 16;
        // The caption's 18 points count towards the row height, otherwise the next row would
        // overlap the tallest tile.
        m_rowHeight = std::max(m_rowHeight, size.height + 18);
        // The sheet grows with each tile, since the image is rendered from this view and has to
        // contain them all.
        m_view->setFrame({ 0, 0, m_width, m_y + m_rowHeight + 16 });
    }
    // Moves nothing by itself: with x at the full width the next tile cannot fit, so add wraps
    // before placing it. Calling it twice, or at the end, adds no empty row.
    void newRow() { m_x = m_width; }
    std::shared_ptr<ui::View> const& view() const { return m_view; }

private:
    std::shared_ptr<ui::View> m_view;
    double m_width;
    // The next tile's top left corner; m_rowHeight is the tallest tile of the current row with its
    // caption.
    double m_x = 16;
    double m_y = 16;
    double m_rowHeight = 0;
};

// Adds the model hooks and the two cell helpers that the sheet tests share. The hooks are global
// and one of them captures this, so they must not outlive the fixture.
class ContactSheetTest : public FrontsTest {
protected:
    ContactSheetTest()
    {
        HVQModelHooks::install([this](HVQModelHooks& hooks) {
            // A constant string keeps time stamps on the sheets independent of the hour and zone
            // of the run.
            hooks.shortTimeString = [](core::Date) { return std::string("9:30 PM"); };
            // Articles are compared by address, so exactly the object in readArticle is read;
            // while that is null, none is.
            hooks.articleIsRead = [this](HVQArticle const& article) { return &article == readArticle; };
            // Pictures of the demo: a flat colour per URL.
            hooks.multimediaImageData = [](HVQMultimedia const& media) -> std::optional<core::Data> {
                // The URL's hash picks a value from 0 to 199 / 255, about 0.78. Red then lies
                // between 0.35 and 0.74 and blue between 0.75 and 0.36, so the colour stays in
                // range, and equal URLs get equal colours.
                auto hue = double(std::hash<std::string>()(media.url()) % 200) / 255;
                auto png = gfx::Image::filled({ 174, 174 }, gfx::Color::rgba(0.35 + hue / 2, 0.5, 0.75 - hue / 2), 2)
                               ->encodePNG();
                // If encoding fails the hook reports no data instead of passing on an error.
                return png.ok() ? std::optional<core::Data>(png.value()) : std::nullopt;
            };
        });
    }
    ~ContactSheetTest() override { HVQModelHooks::resetForTesting(); }

    // Builds a cell and gives it the height its own class measures. The measuring call receives
    // the same article, section, fields and attributes as the cell, because a difference between
    // the two would cut the text off or leave a gap.
    std::shared_ptr<ui::View> articleCell(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, double width, std::optional<HVQFieldList> fields = std::nullopt,
        std::optional<HVQCustomAttributes> custom = std::nullopt, std::string number = {})
    {
        auto cell = core::make<HVQiPadSectionFrontCell>();
        cell->setCustomAttributes(custom);
        cell->setDisplayedSection(section);
        cell->setNumberText(number);
        cell->setFields(fields);
        cell->setArticle(article);
        // Optional arguments become null pointers when they are not given. The last argument is 1
        // for a cell with a number and 0 for one without, so the measurement knows about the
        // number but not its text.
        auto size = HVQiPadSectionFrontCell::sizeWithArticle(*article, section.get(), fields ? &*fields : nullptr,
            custom ? &*custom : nullptr, cell->insets(), width, number.empty() ? 0 : 1);
        cell->setFrame({ 0, 0, width, size.height });
        return cell;
    }

    // Renders the sheet into the harness's artifacts directory. A failed ASSERT leaves only this
    // function, so a test that calls it carries on; it is therefore the last call in both tests.
    void write(Sheet const& sheet, std::string const& name)
    {
        auto image = ui::Renderer::renderView(*sheet.view());
        ASSERT_TRUE(image.ok());
        auto path = harness.artifactsDirectory() + "/" + name + ".png";
        ASSERT_TRUE(ui::Renderer::writePNG(*image.value(), path).ok());
        EXPECT_TRUE(std::filesystem::exists(path));
    }

    // Not owned: the test that sets it must keep the article alive while cells ask whether it is
    // read.
    HVQArticle const* readArticle = nullptr;
};

// Describes a picture without holding its bytes. It is marked as downloaded, and the image data
// comes from the fixture's hook, which works from the URL.
std::shared_ptr<HVQImage> pictureOf(std::string url, double width, double height)
{
    auto image = std::make_shared<HVQImage>();
    image->setUrl(std::move(url));
    image->setWidth(width);
    image->setHeight(height);
    image->setCaption("Crews worked through the night to restore power.");
    image->setCredit("Dana Roe for The Hovaquin");
    image->setDownloaded(true);
    return image;
}

// Builds four articles that differ on purpose in age, thumbnail and last argument, so that one
// group shows several forms of the teaser. Each call makes new objects, so the tests do not share
// them.
std::shared_ptr<HVQContentWhatYouMissedGroup> stripGroup()
{
    auto group = std::make_shared<HVQContentWhatYouMissedGroup>();
    std::vector<std::shared_ptr<HVQAsset>> items;
    int index = 0;
    for (auto headline : { "Storm Leaves Thousands Without Power Along the Coast", "Markets Rally on Rate Hopes",
             "A Quiet Village Becomes a Film Set", "What the New Budget Means for Schools" }) {
        auto article = articleWith(headline,
            "Officials said the recovery would take days, and crews from three states were on their way to help.",
            "By Dana Roe", index % 2 ? "" : "Op-Ed Contributor");
        article->setUrl("http://demo/strip/" + std::to_string(index));
        // The ages are 1, 4, 7 and 10 hours, from 3600 * (index * 3 + 1) seconds.
        article->setLastUpdated(core::Clock::now().addingTimeInterval(-3600.0 * (index * 3 + 1)));
        // The second article gets no thumbnail, which covers the teaser without a picture.
        if (index != 1) {
            auto thumbnail = std::make_shared<HVQImage>();
            thumbnail->setUrl("http://demo/strip/thumb" + std::to_string(index));
            thumbnail->setDownloaded(true);
            article->setPromotionalMediaSquareThumbnail(thumbnail);
        }
        items.push_back(article);
        ++index;
    }
    group->setWhatYouMissedArticles(items);
    return group;
}

}

// Builds one tile per variant and groups them in rows: text cells, media cells, footers, headers
// and teasers. Apart from the wait for pictures, nothing here compares what is drawn; the sheet is
// there to be looked at.
TEST_F(ContactSheetTest, EveryCellVariant)
{
    Sheet sheet(1024);
    auto news = sectionNamed("world", "World");
    news->setSectionStyleString("HVQNewsStyle");
    auto magazine = sectionNamed(std::string(HVQMagazineFeedName), "Magazine");
    auto numbered = sectionNamed(std::string(HVQMostEmailedFeedName), "Most Emailed");
    auto article = articleWith("Storm Leaves Thousands Without Power Along the Coast",
        "Officials said the recovery would take days, and crews from three states were on their way to help "
        "restore lines brought down overnight.",
        "By Dana Roe and Sam Poe", "Weather");
    auto recent = articleWith(
        "Markets Rally as Rates Hold Steady", "Investors cheered the decision.", "By Lee Park", "Business");
    recent->setShowUpdateTime(true);
    // Ten minutes before the clock's present time, which together with setShowUpdateTime gives
    // this cell its time stamp.
    recent->setLastUpdated(core::Clock::now().addingTimeInterval(-600));
    auto fromMagazine
        = articleWith("The Long Road Home", "A family's journey across three borders.", "By Ana Ruiz", "Feature");
    fromMagazine->setSectionNameForStyle("magazine");
    auto interactive
        = articleWith("Map: Where the Storm Hit Hardest", "Explore the damage county by county.", "", "Graphic");
    interactive->setIsInteractive(true);
    auto readOne = articleWith("Yesterday's Story, Already Read", "Read articles turn grey.", "By Kim Ode", "Politics");
    // Has to be set before the cells are built, since the read hook compares against it. readOne
    // holds the article until the test ends.
    readArticle = readOne.get();

    sheet.add("cell: default fields", articleCell(article, news, 330));
    sheet.add("cell: byline + time stamp", articleCell(recent, news, 330));
    sheet.add("cell: from the magazine", articleCell(fromMagazine, news, 300));
    // The same article as the tile before, now inside the magazine section, to show how the
    // section changes its look.
    sheet.add("cell: magazine section", articleCell(fromMagazine, magazine, 300));
    sheet.add("cell: interactive", articleCell(interactive, news, 330));
    sheet.add("cell: read", articleCell(readOne, news, 330));
    sheet.add("cell: numbered", articleCell(article, numbered, 330, std::nullopt, std::nullopt, "3."));
    // Attributes for the headline only; the other fields are left to the cell's defaults. They are
    // made from one article and used again for another below.
    HVQCustomAttributes large { { "headline",
        HVQiPadSectionFrontCell::headlineAttributesWithStyle(1, text::TextAlignment::Left, *article, news.get()) } };
    sheet.add("cell: headline style 1, kicker + headline",
        articleCell(article, news, 500, HVQFieldList { "kicker", "headline" }, large));
    sheet.add("cell: numbered, custom headline",
        articleCell(recent, numbered, 330, HVQFieldList { "headline", "summary" }, large, "4."));

    auto thumbnail = core::make<HVQThumbnailSummaryView>();
    HVQFieldList upperFields { "kicker", "headline", "byline" };
    auto upper = HVQiPadSectionFrontCell::attributedStringForArticle(*article, news.get(), &upperFields, nullptr);
    HVQFieldList summaryOnly { "summary" };
    auto lower = HVQiPadSectionFrontCell::attributedStringForArticle(*article, news.get(), &summaryOnly, nullptr);
    // Measured with the same insets, thumbnail size and width that the view is given next; only
    // the height of the result is used.
    auto thumbSize = HVQThumbnailSummaryView::sizeWithUpperString(upper, lower, { 19, 16, 0, 16 }, { 75, 75 }, 330);
    thumbnail->setFrame({ 0, 0, 330, thumbSize.height });
    thumbnail->setBackgroundColor(gfx::Color::whiteColor());
    thumbnail->setInsets({ 19, 16, 0, 16 });
    thumbnail->setThumbnailSize({ 75, 75 });
    thumbnail->setTopBottomSeparation(6);
    thumbnail->setUpperAttributedString(upper);
    thumbnail->setLowerAttributedString(lower);
    // The thumbnail's frame is asked for after size, insets and thumbnail size are set, so it
    // reflects the final geometry. The plain box then marks the place where a picture would go.
    auto box = core::make<ui::View>(thumbnail->thumbnailFrame());
    box->setBackgroundColor(gfx::Color::rgba255(144, 170, 200));
    thumbnail->addSubview(box);
    sheet.add("thumbnail summary view (75 x 75)", thumbnail);

    sheet.newRow();
    auto withPicture = articleWith(
        "Crews Work Through the Night", "Power returned to most homes by morning.", "By Dana Roe", "Weather");
    withPicture->setPromotionalMedia(pictureOf("http://demo/sheet/picture", 1050, 700));
    auto withSlideshow = articleWith("The Week in Pictures", "Scenes from a busy week.", "", "Photos");
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setUrl("http://demo/sheet/slideshow");
    // A single slide is enough for the slideshow to have a picture to show.
    slideshow->setSlides({ pictureOf("http://demo/sheet/slide", 1050, 600) });
    withSlideshow->setPromotionalMedia(slideshow);
    // Both media cell classes go through one set of steps, held by a pointer to the common base
    // class.
    auto fullMedia = [&](std::shared_ptr<HVQArticle> const& item, std::shared_ptr<HVQSection> const& section,
                         double width, std::string number, bool fixedAspect) -> std::shared_ptr<ui::View> {
        std::shared_ptr<HVQiPadSectionFrontFullMediaCell> cell = fixedAspect
            ? core::make<HVQiPadSectionFrontFixedAspectFullMediaCell>()
            : core::make<HVQiPadSectionFrontFullMediaCell>();
        cell->setDisplayedSection(section);
        cell->setNumberText(number);
        auto size = HVQiPadSectionFrontFullMediaCell::sizeWithArticle(
            *item, section.get(), nullptr, nullptr, cell->insets(), width, number.empty() ? 0 : 1);
        // The frame comes before the article, so the cell already has its final width and height
        // when it is given the media to lay out.
        cell->setFrame({ 0, 0, width, size.height });
        cell->setArticle(item);
        return cell;
    };
    sheet.add("fullMediaCell: picture", fullMedia(withPicture, news, 330, "", false));
    sheet.add("fixedAspectCell: slideshow", fullMedia(withSlideshow, news, 330, "", true));
    sheet.add("fullMediaCell: numbered", fullMedia(withPicture, numbered, 330, "2.", false));
    auto split = core::make<HVQiPadSplitImageCell>();
    split->setDisplayedSection(news);
    auto splitSize
        = HVQiPadSplitImageCell::sizeWithArticle(*withPicture, news.get(), nullptr, nullptr, split->insets(), 500, 0);
    split->setFrame({ 0, 0, 500, splitSize.height });
    split->setArticle(withPicture);
    sheet.add("splitCell (500)", split);
    auto media = core::make<HVQReusableMediaView>();
    // The edge insets used for measuring are the ones set on the view below; the two have to match
    // for the picture to fit.
    auto mediaSize = HVQReusableMediaView::sizeWithMedia(
        *withPicture->promotionalMedia(), HVQReusableMediaView::edgeInsets(), 400);
    media->setFrame({ 0, 0, 400, mediaSize.height });
    media->setBackgroundColor(gfx::Color::whiteColor());
    media->setInsets(HVQReusableMediaView::edgeInsets());
    media->configureMediaViewWithMultimedia(withPicture->promotionalMedia());
    sheet.add("reusable media view (context 4)", media);

    sheet.newRow();
    auto footer = core::make<HVQiPadSectionFrontFooterView>();
    footer->setFrame({ 0, 0, 480, 80 });
    footer->setBackgroundColor(gfx::Color::whiteColor());
    // The footer is given a plain pointer, and news stays alive to the end of the test.
    footer->setSection(news.get());
    sheet.add("footer: More in World", footer);
    auto expanded = core::make<HVQiPadSectionFrontExpandedFooter>(gfx::Rect { 0, 0, 200, 80 });
    expanded->setBackgroundColor(gfx::Color::whiteColor());
    sheet.add("expanded footer", expanded);

    sheet.newRow();
    for (auto [caption, feedName, title, edition] :
        { std::tuple { "header: top news (U.S.)", std::string(HVQTopNewsFeedName), "Top Stories", 0 },
            std::tuple { "header: top news (international)", std::string(HVQTopNewsFeedName), "Top Stories", 1 },
            std::tuple { "header: magazine", std::string(HVQMagazineFeedName), "Magazine", 0 },
            std::tuple { "header: video", std::string(HVQVideoSectionFeedName), "Video", 0 },
            std::tuple { "header: news style title", std::string("world"), "World", 0 },
            std::tuple { "header: features style title", std::string("travel"), "Travel", 0 } }) {
        // The edition is a global default and is set before the header gets its section. The first
        // two rows differ in nothing else.
        HVQDefaults::setCurrentEdition(std::uint64_t(edition));
        auto header = core::make<HVQiPadSectionFrontHeaderView>();
        header->setFrame({ 0, 0, 496, 85 });
        auto section = sectionNamed(feedName, title);
        // Only the travel row takes the features style, so the last two headers show the two title
        // styles side by side.
        section->setSectionStyleString(feedName == "travel" ? "HVQFeaturesStyle" : "HVQNewsStyle");
        header->setSection(section);
        header->layoutIfNeeded();
        sheet.add(caption, header);
    }
    // Puts the shared default back to 0, so that neither the tiles below nor later tests depend on
    // which row came last.
    HVQDefaults::setCurrentEdition(0);

    sheet.newRow();
    auto group = stripGroup();
    int card = 0;
    for (auto const& asset : group->whatYouMissedArticles()) {
        auto item = std::dynamic_pointer_cast<HVQArticle>(asset);
        auto teaser = core::make<HVQWhatYouMissedView>();
        teaser->setFrame({ 0, 0, 308, 270 });
        // The fourth and last teaser is the read one, matching the caption chosen below.
        teaser->setIsRead(card == 3);
        teaser->setTimestamp("2 hours ago");
        teaser->setHeadline(item->headline());
        teaser->setSummary(item->summary());
        teaser->setImageThumbnail(item->promotionalMediaSquareThumbnail());
        std::string kicker = item->kickerForSection();
        // An empty kicker is passed on as no kicker, so the teaser can leave it out instead of
        // setting a blank line.
        teaser->setKicker(kicker.empty() ? std::nullopt : std::optional<std::string>(kicker));
        // The byline is shown only when the kicker names a contributor; the other teasers get
        // none.
        teaser->setByline(item->kickerForSectionContainsContributorString() ? std::optional<std::string>(item->byline())
                                                                            : std::nullopt);
        sheet.add(card == 3 ? "teaser: read" : "teaser", teaser);
        ++card;
    }
    // Pictures decode off the main thread; let them arrive.
    std::function<bool(ui::View&)> pictured = [&](ui::View& view) {
        // Walks the whole tree and answers false at the first media view whose image view has no
        // image yet. Media views without an image view do not hold up the wait. It is a
        // std::function because a lambda has to be able to call itself by name.
        if (auto* media = dynamic_cast<HVQMediaView*>(&view);
            media && media->imageView() && !media->imageView()->image())
            return false;
        for (auto const& subview : view.subviews())
            if (!pictured(*subview))
                return false;
        return true;
    };
    // The wait is bounded, so a picture that does not arrive fails the test instead of hanging it.
    EXPECT_TRUE(harness.runUntil([&] { return pictured(*sheet.view()); }, 10));
    // The pictures arrived after the tiles were first laid out, so the sheet gets another layout
    // before it is rendered.
    sheet.view()->layoutIfNeeded();
    if (std::getenv("HVQ_DUMP_SHEET"))
        std::fprintf(stderr, "%s\n", ui::testing::Harness::dumpTree(*sheet.view()).c_str());
    write(sheet, "cells");
}

TEST_F(ContactSheetTest, StripInBothOrientations)
{
    // The strip in landscape is 1024 wide and needs 16 points on both sides: 16 + 1024 + 16 = 1056
    // just fits, as add wraps only above the sheet's width.
    Sheet sheet(1024 + 32);
    for (auto orientation : { ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft }) {
        auto controller = std::make_shared<HVQWhatYouMissedCollectionViewController>(
            std::make_shared<HVQWhatYouMissedCollectionViewLayout>(orientation),
            std::weak_ptr<HVQWhatYouMissedCollectionViewControllerDelegate>());
        controller->updateDataSourceWithGroup(stripGroup());
        auto strip = controller->view();
        double width = orientation == ui::InterfaceOrientation::Portrait ? 768 : 1024;
        strip->setFrame({ 0, 0, width, HVQWhatYouMissedStripHeight });
        // The strip is laid out inside a real window first, so that its collection view creates
        // cells; only then does it move to the sheet.
        harness.window().addSubview(strip);
        harness.window().layoutIfNeeded();
        // Scrolls to 10 points before the start of the content, which shows a margin at the left.
        // The second layout brings the visible cells in line with that offset.
        controller->collectionView()->setContentOffset({ -10, 0 });
        harness.window().layoutIfNeeded();
        strip->removeFromSuperview();
        sheet.add(
            orientation == ui::InterfaceOrientation::Portrait ? "strip: portrait (768)" : "strip: landscape (1024)",
            strip);
        sheet.newRow();
        // The narrower strip shows three cells, while the wider one has room for all four articles
        // of the group.
        EXPECT_EQ(controller->collectionView()->visibleCells().size(),
            orientation == ui::InterfaceOrientation::Portrait ? 3u : 4u);
    }
    write(sheet, "strip");
}
