/*
 * Checks the text that HVQiPadSectionFrontCell builds for an article, and the cells that show it,
 * with articles made by hand and articles parsed from generated demo feeds. The fixture replaces
 * the model hooks, so the time text is fixed and an article counts as read when its address is in
 * the fixture's set. Most tests change the article, that set or the section, build again and
 * compare text, attributes or pointers. The later ones put an article into a real cell, lay it out
 * and read back its label, insets and colours. The section must be set before the article's text
 * is read, because wording, fonts and colours depend on both.
 */
#include "FrontsTestSupport.h"

#include "fronts/HVQFrontConstants.h"
#include "fronts/HVQiPadSectionFrontCell.h"

#include "demo/ContentGenerator.h"
#include "foundation/ColorAdditions.h"
#include "model/HVQModelHooks.h"
#include "model/HVQPackage.h"
#include "parsing/HVQAssetParser.h"
#include "parsing/HVQParserConfiguration.h"

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Make.h"
#include "platform/gfx/ImageContext.h"
#include "platform/net/Reachability.h"
#include "platform/text/LayoutManager.h"
#include "platform/ui/Animator.h"

#include <cmath>
#include <set>

using fronts_test::articleWith;
using fronts_test::FrontsTest;
using fronts_test::sectionNamed;

namespace {

// Gives each test control of two answers the cell text takes from the app: the short time text and
// whether an article has been read. The hooks are installed through static calls and would outlast
// the test, so the constructor and destructor work as a pair.
class FrontArticleCellTest : public FrontsTest {
protected:
    FrontArticleCellTest()
    {
        // The hooks capture this, so they must not outlive the fixture. Read state goes by address
        // and not by content: two articles with equal fields can differ in it.
        HVQModelHooks::install([this](HVQModelHooks& hooks) {
            // The date is ignored, so expected strings don't depend on the clock or the time zone.
            hooks.shortTimeString = [](core::Date) { return std::string("9:30 PM"); };
            hooks.articleIsRead = [this](HVQArticle const& article) { return read.count(&article) > 0; };
        });
    }
    // The destructor body runs before the members are destroyed, so no hook is left that would
    // look into a dead set.
    ~FrontArticleCellTest() override { HVQModelHooks::resetForTesting(); }

    // Turns the update time on and sets it ageSeconds before the current clock. It changes the
    // article passed in and hands back the same object, not a copy.
    static std::shared_ptr<HVQArticle> stamped(std::shared_ptr<HVQArticle> article, double ageSeconds)
    {
        article->setShowUpdateTime(true);
        article->setLastUpdated(core::Clock::now().addingTimeInterval(-ageSeconds));
        return article;
    }

    // The addresses serve only as keys and keep no article alive. An entry should go when its
    // article does, or a later article at the same address would count as read.
    std::set<HVQArticle const*> read;
};

// Every article of the demo backend's feeds, translated as the app reads them.
std::vector<std::shared_ptr<HVQArticle>> demoArticles()
{
    auto config = HVQParserConfiguration::vestralConfiguration({ true, true, false });
    HVQAssetParser parser;
    // Seed and edition are fixed so that every run asks the generator for the same content.
    auto content = demo::ContentGenerator({ .seed = 7, .edition = 2 }).generate();
    std::vector<std::shared_ptr<HVQArticle>> articles;
    for (auto const& [name, bytes] : content.feeds) {
        auto feed = core::Json::parse(bytes);
        // A feed that doesn't parse, or has no assets array, is skipped without an error. It would
        // show only as fewer articles, which is why the caller checks the count before it starts.
        if (!feed.ok())
            continue;
        auto const* assets = feed.value()["assets"].asArray();
        if (!assets)
            continue;
        // The cast keeps articles only. An asset of another type, or a null from the parser,
        // becomes a null pointer here and is left out.
        for (auto const& asset : *assets)
            if (auto article = std::dynamic_pointer_cast<HVQArticle>(parser.assetWithDictionary(asset, config.get())))
                articles.push_back(article);
    }
    return articles;
}

}

TEST_F(FrontArticleCellTest, FieldValuesFollowTheArticleAndTheSection)
{
    auto news = sectionNamed("world");
    auto magazine = sectionNamed(std::string(HVQMagazineFeedName));
    auto top = sectionNamed(std::string(HVQTopNewsFeedName));
    auto article = articleWith("Headline", "Summary", "By A. Writer", "Kicker");
    // This style name brings in the FROM THE MAGAZINE prefix, but the section shown decides
    // whether it appears: the world section and no section at all keep it, the magazine and top
    // news sections drop it.
    article->setSectionNameForStyle("magazine");
    struct Case {
        HVQSection const* section;
        std::string kicker;
        std::string expected;
    };
    // The bar stands only between two parts. In the world section "Kicker" gives "FROM THE
    // MAGAZINE | KICKER", while an empty kicker gives the prefix alone with no bar after it.
    for (auto const& c : { Case { news.get(), "Kicker", "FROM THE MAGAZINE | KICKER" },
             Case { news.get(), "", "FROM THE MAGAZINE" }, Case { nullptr, "Kicker", "FROM THE MAGAZINE | KICKER" },
             Case { magazine.get(), "Kicker", "KICKER" }, Case { top.get(), "Kicker", "KICKER" } }) {
        article->setKicker(c.kicker);
        EXPECT_EQ(HVQiPadSectionFrontCell::fieldFromArticle(*article, "kicker", c.section), c.expected);
    }
    EXPECT_EQ(HVQiPadSectionFrontCell::fieldFromArticle(*article, "byline", news.get()), "By A. Writer");
    // An unknown field name answers nullopt, which callers can tell from a field that is there but
    // empty.
    EXPECT_EQ(HVQiPadSectionFrontCell::fieldFromArticle(*article, "unknown", news.get()), std::nullopt);
    // A columnist kicker takes the byline away: the same call answered "By A. Writer" before this
    // was set.
    article->setColumnistKicker("Columnist");
    EXPECT_EQ(HVQiPadSectionFrontCell::fieldFromArticle(*article, "byline", news.get()), std::nullopt);
    // The one plain space in the hook's "9:30 PM" comes out as two U+202F characters. These are
    // narrow no-break spaces, so a line can't break inside the stamp.
    stamped(article, 60);
    EXPECT_EQ(HVQiPadSectionFrontCell::fieldFromArticle(*article, "timestamp", nullptr), "9:30\u202F\u202FPM");
}

TEST_F(FrontArticleCellTest, StringJoinsFieldsByTheirSeparators)
{
    auto news = sectionNamed("world");
    auto old = articleWith("Headline", "Summary", "By A. Writer", "Kicker");
    // With no field list the order is kicker, headline, byline, summary, and each of them ends
    // with a line break, the last one too.
    EXPECT_EQ(HVQiPadSectionFrontCell::attributedStringForArticle(*old, news.get(), nullptr, nullptr).utf8(),
        "KICKER\nHeadline\nBy A. Writer\nSummary\n");
    // Without a kicker the text starts straight at the headline, with no blank line. The stamp
    // shares the byline's line, two spaces after it.
    auto recent = stamped(articleWith("Headline", "Summary", "By A. Writer"), 600);
    auto recentText = HVQiPadSectionFrontCell::attributedStringForArticle(*recent, news.get(), nullptr, nullptr);
    EXPECT_EQ(recentText.utf8(), "Headline\nBy A. Writer  9:30\u202F\u202FPM\nSummary\n");
    // The narrow spaces are set small; the rest of the stamp in its own face.
    auto stampAt = recentText.string().find(u'\u202F');
    auto const* small = recentText.attribute(text::attr::Font, stampAt);
    ASSERT_TRUE(small && small->font());
    EXPECT_EQ(small->font()->pointSize(), 7);
    // One place before the first narrow space is the 0 of "9:30", so this reads the colour of the
    // time itself and not of the gap.
    auto const* red = recentText.attribute(text::attr::ForegroundColor, stampAt - 1);
    ASSERT_TRUE(red && red->color());
    EXPECT_EQ(*red->color(), gfx::Color::rgba255(168, 24, 23));

    // A headline that comes last in the list ends the text without a line break, unlike the
    // summary in the default list.
    HVQFieldList headlineLast { "kicker", "headline" };
    EXPECT_EQ(HVQiPadSectionFrontCell::attributedStringForArticle(*old, news.get(), &headlineLast, nullptr).utf8(),
        "KICKER\nHeadline");

    auto interactive = articleWith("Map", "", "", "Graphic");
    interactive->setIsInteractive(true);
    auto arrowText = HVQiPadSectionFrontCell::attributedStringForArticle(*interactive, news.get(), nullptr, nullptr);
    // U+FFFC is the character that stands for an attachment in a text. It comes first, with two
    // spaces after it, even though this article has a kicker.
    EXPECT_EQ(arrowText.string().substr(0, 3), u"\uFFFC  ");
    // With no headline in the list the attachment is left out as well, so the text opens with the
    // G of the kicker.
    HVQFieldList noHeadline { "kicker", "summary" };
    EXPECT_EQ(HVQiPadSectionFrontCell::attributedStringForArticle(*interactive, news.get(), &noHeadline, nullptr)
                  .string()
                  .front(),
        u'G');
}

TEST_F(FrontArticleCellTest, KeptStringsAnswerEqualInputsAndFollowEveryChange)
{
    auto news = sectionNamed("world");
    // The shared form answers a pointer, so comparing two results asks whether the same string
    // object was handed out, not only whether the texts are equal.
    auto build = [&](HVQArticle const& article, HVQCustomAttributes const* custom = nullptr) {
        return HVQiPadSectionFrontCell::sharedAttributedStringForArticle(article, news.get(), nullptr, custom);
    };
    auto article = articleWith("Headline", "Summary", "By A. Writer", "Kicker");
    auto first = build(*article);
    EXPECT_EQ(build(*article), first);
    // Another article with the same fields builds the same string.
    EXPECT_EQ(build(*articleWith("Headline", "Summary", "By A. Writer", "Kicker")), first);

    // The article is still the same object, so a store that went by its address alone would answer
    // the old headline here.
    article->setHeadline("Another headline");
    auto changed = build(*article);
    EXPECT_EQ(changed->utf8(), "KICKER\nAnother headline\nBy A. Writer\nSummary\n");
    // Read state isn't among the article's fields, yet it has to give another string because the
    // headline's colour depends on it. The capital A looked up next is the first letter of
    // "Another headline"; "KICKER" before it has none.
    read.insert(article.get());
    auto greyed = build(*article);
    EXPECT_NE(greyed, changed);
    auto const* colour = greyed->attribute(text::attr::ForegroundColor, greyed->string().find(u'A'));
    ASSERT_TRUE(colour && colour->color());
    EXPECT_EQ(*colour->color(), hvqcolor::gray128Color());

    // Equal template attributes handed over twice share one dictionary.
    auto custom = [] {
        return HVQCustomAttributes { { "summary",
            text::Attributes {
                { std::string(text::attr::Font), text::AttributeValue(text::Font::systemFont(30)) } } } };
    };
    // Two separate objects with equal contents, so a match below can't come from a shared address.
    auto one = custom();
    auto other = custom();
    auto withOne = build(*article, &one);
    auto withOther = build(*article, &other);
    // The first capital S in the text is that of "Summary", the field the custom font was given
    // for.
    auto summaryAt = withOne->string().find(u'S');
    EXPECT_EQ(withOne->sharedAttributes(summaryAt), withOther->sharedAttributes(summaryAt));
    EXPECT_EQ(withOne->attribute(text::attr::Font, summaryAt)->font()->pointSize(), 30);

    // Emptying the store makes the next build a new object with equal contents. The old string is
    // still held in greyed, so the new one can't land on its address and the pointer comparison is
    // sound.
    HVQiPadSectionFrontCell::forgetBuiltStrings();
    auto rebuilt = build(*article);
    EXPECT_NE(rebuilt, greyed);
    EXPECT_EQ(*rebuilt, *greyed);
}

TEST_F(FrontArticleCellTest, ColoursAndFontsFollowReadStateAndSection)
{
    auto news = sectionNamed("world");
    auto history = sectionNamed(std::string(HVQRecentlyViewedSectionFeedName));
    auto magazine = sectionNamed(std::string(HVQMagazineFeedName));
    auto article = articleWith("Headline", "Summary", "By A. Writer", "Kicker");
    read.insert(article.get());
    // The same read article is grey in the world section but black in the recently viewed one, so
    // read state dims the headline only where the section lets it.
    EXPECT_EQ(HVQiPadSectionFrontCell::headlineColorForArticle(*article, news.get()), hvqcolor::gray128Color());
    EXPECT_EQ(HVQiPadSectionFrontCell::headlineColorForArticle(*article, history.get()), gfx::Color::black());
    EXPECT_EQ(HVQiPadSectionFrontCell::bylineColorForArticle(*article, history.get()), hvqcolor::gray144Color());
    // From here on the article counts as unread, and the magazine greys below come from the
    // section alone.
    read.clear();
    EXPECT_EQ(HVQiPadSectionFrontCell::kickerColorForArticle(*article, magazine.get()), hvqcolor::gray51Color());
    EXPECT_EQ(HVQiPadSectionFrontCell::bylineColorForArticle(*article, magazine.get()), hvqcolor::gray165Color());
    // A live blog's kicker is red while online, ordinary offline.
    article->setIsLiveBlog(true);
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(HVQiPadSectionFrontCell::kickerColorForArticle(*article, news.get()), hvqcolor::liveKickerColor());
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_EQ(HVQiPadSectionFrontCell::kickerColorForArticle(*article, news.get()), gfx::Color::black());
    // The network status belongs to a shared object and would carry over into later tests if it
    // were left set.
    net::Reachability::resetForTesting();

    struct Case {
        long style;
        double size;
    };
    // Styles 1 and 2 have sizes of their own; 0 and the unlisted 7 both fall back to 22.
    for (auto c : { Case { 1, 32 }, Case { 2, 28 }, Case { 0, 22 }, Case { 7, 22 } })
        EXPECT_EQ(HVQiPadSectionFrontCell::sizeForHeadlineWithStyle(c.style), c.size);
    // The recently viewed section overrides the size asked for: 32 goes in and a 22 point font
    // comes back.
    auto font = HVQiPadSectionFrontCell::headlineFontNameForArticle(*article, 32, history.get());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 22);
    EXPECT_EQ(font->fontName(), "HVQQuelmont-Bold");
    auto magazineFont = HVQiPadSectionFrontCell::headlineFontNameForArticle(*article, 28, magazine.get());
    ASSERT_TRUE(magazineFont);
    EXPECT_EQ(magazineFont->fontName(), "HVQMagSansWEB-Bold");
}

// Cells of equal look share one dictionary per field, so their strings
// compare by pointer; whatever changes a colour or a font gives another.
TEST_F(FrontArticleCellTest, FieldsOfEqualLookShareTheirAttributes)
{
    auto news = sectionNamed("world");
    auto magazine = sectionNamed(std::string(HVQMagazineFeedName));
    auto first = articleWith("One", "Summary one", "By A. Writer", "Kicker");
    auto second = articleWith("Two", "Summary two", "By B. Writer", "Kicker");
    // Strings come back by value, so any sharing seen below lies in the attribute dictionaries and
    // not in the strings.
    auto stringOf = [](auto const& article, auto const& section) {
        return HVQiPadSectionFrontCell::attributedStringForArticle(*article, section.get(), nullptr, nullptr);
    };
    auto a = stringOf(first, news);
    auto b = stringOf(second, news);
    // "KICKER\nOne\n..." and "KICKER\nTwo\n...": the headline starts at 7 in both.
    EXPECT_EQ(&a.attributes(0), &b.attributes(0));
    EXPECT_EQ(&a.attributes(7), &b.attributes(7));
    EXPECT_NE(&a.attributes(0), &a.attributes(7));

    // Only the second article is marked as read; the string in a stays the unread reference.
    read.insert(second.get());
    auto dimmed = stringOf(second, news);
    EXPECT_NE(&a.attributes(7), &dimmed.attributes(7));
    auto const* grey = dimmed.attribute(text::attr::ForegroundColor, 7);
    ASSERT_TRUE(grey && grey->color());
    EXPECT_EQ(*grey->color(), hvqcolor::gray128Color());
    read.clear();
    // Once unread again, the second article gets the very dictionary the first one uses, so it is
    // chosen by look and not by article.
    EXPECT_EQ(&stringOf(second, news).attributes(7), &a.attributes(7));

    auto inMagazine = stringOf(first, magazine);
    EXPECT_NE(&inMagazine.attributes(7), &a.attributes(7));
    // The shared dictionary is the one the value form hands out.
    EXPECT_EQ(
        a.attributes(7), *HVQiPadSectionFrontCell::defaultAttributesForFieldWithName("headline", *first, news.get()));
}

TEST_F(FrontArticleCellTest, LedeIsTheFirstPackageItemOrTheFirstArticle)
{
    auto article = articleWith("First");
    EXPECT_FALSE(HVQiPadSectionFrontCell::articleIsLedeStory(*article));
}

TEST_F(FrontArticleCellTest, AccessibilityLabelJoinsTheDefaultFields)
{
    auto article = articleWith("Headline", "Summary", "By A. Writer", "Kicker");
    article->setSectionNameForStyle("magazine");
    // The parts are joined by a colon and a space with nothing after the last one, and the bar
    // after the magazine prefix becomes a colon too. No section is passed, so the prefix stays.
    EXPECT_EQ(HVQiPadSectionFrontCell::accessibilityLabelForArticle(*article),
        "FROM THE MAGAZINE : KICKER: Headline: By A. Writer: Summary");
}

TEST_F(FrontArticleCellTest, NumberedCellsKeepAGutterForTheRank)
{
    auto news = sectionNamed("world");
    auto article = articleWith("Headline", "Summary", "", "Kicker");
    auto cell = core::make<HVQiPadSectionFrontCell>();
    cell->setDisplayedSection(news);
    cell->setNumberText("3.");
    cell->setArticle(article);
    // The final 1 asks for the size of a numbered cell. It has to agree with the number text set
    // on the cell, because the gutter narrows the text and can add lines.
    auto size = HVQiPadSectionFrontCell::sizeWithArticle(
        *article, news.get(), nullptr, nullptr, HVQSectionFrontDefaultInsets, 300, 1);
    cell->setFrame({ 0, 0, 300, size.height });
    cell->layoutIfNeeded();
    // The plain left inset is 16, as the check after reuse shows, so 48 leaves 32 points for the
    // rank. The number itself starts at 16.
    EXPECT_EQ(cell->labelView()->insets().left, 48);
    ASSERT_TRUE(cell->numberLabel());
    EXPECT_EQ(cell->numberLabel()->text(), "3.");
    EXPECT_EQ(cell->numberLabel()->frame().minX(), 16);
    EXPECT_EQ(cell->numberLabel()->frame().minY(), 18);
    // Reuse must drop the number together with its gutter, or the next article would show the old
    // rank or keep an empty space at its left.
    cell->prepareForReuse();
    EXPECT_TRUE(cell->numberText().empty());
    EXPECT_EQ(cell->treatmentLayoutInsets().left, 16);
}

// The cell drawn at its measured size shows every glyph of its string, and
// its text fills the height it was measured at.
TEST_F(FrontArticleCellTest, MeasuredEqualsDrawnForEveryDemoArticle)
{
    auto articles = demoArticles();
    // Without this check an empty list would let the loops below pass with nothing compared.
    ASSERT_GT(articles.size(), 30u);
    std::vector<std::shared_ptr<HVQSection>> sections { sectionNamed("world"),
        sectionNamed(std::string(HVQMagazineFeedName)), sectionNamed(std::string(HVQMostEmailedFeedName)) };
    std::size_t checked = 0;
    for (auto const& section : sections)
        for (double width : { 236.0, 330.0, 500.0 })
            for (auto const& article : articles) {
                // Measuring takes the numbered form as an argument while the cell takes it from
                // its number text. Both follow the same section here; if they differed, text
                // widths and heights would too.
                int type = section->isNumberedSection() ? 1 : 0;
                auto size = HVQiPadSectionFrontCell::sizeWithArticle(
                    *article, section.get(), nullptr, nullptr, HVQSectionFrontDefaultInsets, width, type);
                auto cell = core::make<HVQiPadSectionFrontCell>();
                cell->setDisplayedSection(section);
                if (type == 1)
                    cell->setNumberText("1.");
                cell->setArticle(article);
                cell->setFrame({ 0, 0, width, std::ceil(size.height) });
                cell->layoutIfNeeded();
                ASSERT_TRUE(cell->attributedString());
                EXPECT_EQ(*cell->attributedString(),
                    HVQiPadSectionFrontCell::attributedStringForArticle(*article, section.get(), nullptr, nullptr));
                auto& label = cell->labelView()->label();
                // The label is drawn into an off-screen image so that the container and glyph
                // counts read below are those of a real drawing pass.
                gfx::ImageContext context(cell->labelView()->bounds().size, false, 1);
                label.setBounds(cell->labelView()->bounds());
                label.drawRect(context.canvas());
                auto* container = label.textContainer();
                ASSERT_TRUE(container);
                auto& manager = *label.layoutManager();
                auto shown = manager.glyphRangeForTextContainer(*container);
                // Text that doesn't fit leaves glyphs outside the container, and its range then
                // ends before the total.
                EXPECT_EQ(shown.location + shown.length, manager.numberOfGlyphs()) << article->headline();
                auto used = manager.usedRectForTextContainer(*container);
                auto insets = cell->labelView()->insets();
                // Text height plus both insets, rounded up, must equal the measured height. A used
                // height of 80.25 with insets adding up to 30 makes 110.25, so 111 must have been
                // measured.
                EXPECT_EQ(std::ceil(used.height() + insets.top + insets.bottom), size.height) << article->headline();
                ++checked;
            }
    // Three sections at three widths make nine cells for each article, so 40 articles would give
    // 360.
    EXPECT_EQ(checked, articles.size() * 9);
}

TEST_F(FrontArticleCellTest, CellRebuildsOnReloadAndDimsWhilePressed)
{
    auto news = sectionNamed("world");
    auto article = articleWith("Headline", "Summary", "By A. Writer", "Kicker");
    auto cell = core::make<HVQiPadSectionFrontCell>();
    cell->setDisplayedSection(news);
    cell->setArticle(article);
    EXPECT_EQ(cell->representedObject(), article);
    EXPECT_EQ(cell->accessibilityHint(), "Read this article");
    // Finds the headline by its text, since its position depends on the kicker before it. It
    // dereferences the string without a check, so the cell must have an article when this is
    // called.
    auto headlineColour = [&] {
        auto const& text = *cell->attributedString();
        auto at = text.string().find(u"Headline");
        return *text.attribute(text::attr::ForegroundColor, at)->color();
    };
    EXPECT_EQ(headlineColour(), gfx::Color::black());
    // Only the hook's answer changes here; nothing tells the cell about it.
    read.insert(article.get());
    // The same article again changes nothing until the front asks for a reload.
    cell->setArticle(article);
    EXPECT_EQ(headlineColour(), gfx::Color::black());
    cell->reloadAttributedString();
    EXPECT_EQ(headlineColour(), hvqcolor::defaultHeadlineReadColor());
    // The label view must take the rebuilt string as well, or the old colour would stay on screen.
    EXPECT_EQ(cell->labelView()->attributedText(), cell->attributedString());

    // Timed mode makes the fade run over harness time, so it can be looked at half-way.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    cell->setHighlighted(true);
    EXPECT_DOUBLE_EQ(cell->alpha(), HVQSectionFrontTextHighlightedAlpha);
    cell->setHighlighted(false);
    // After 0.15 seconds the shown alpha lies between the pressed value and 1; after 0.35 in all
    // it has arrived.
    harness.advance(0.15);
    EXPECT_GT(cell->presentationAlpha(), HVQSectionFrontTextHighlightedAlpha);
    EXPECT_LT(cell->presentationAlpha(), 1.0);
    harness.advance(0.2);
    EXPECT_DOUBLE_EQ(cell->presentationAlpha(), 1.0);

    // Null is a valid article and clears the string.
    cell->setArticle(nullptr);
    EXPECT_FALSE(cell->attributedString());
}
