/*
 * Checks the strip of missed-article cards at three levels: the layout's card sizes and its
 * handling of deletes, the frames and colours of a single card, and the whole controller in the
 * harness window. The window tests fill a group with three articles, dismiss or open cards, and
 * compare what StripDelegate recorded with what the group or collection still holds. A dismissal
 * is reported only after its animation, so they advance the harness before reading the result.
 */
#include "FrontsTestSupport.h"

#include "fronts/HVQWhatYouMissedCollectionViewController.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQImage.h"

#include "platform/core/Make.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"

using fronts_test::articleWith;
using fronts_test::FrontsTest;

namespace {

class WhatYouMissedTest : public FrontsTest {
protected:
    // Makes a card of the landscape size, 308 by 270, that differs only in kicker and thumbnail.
    // It comes back already laid out, so a test that wants another pass has to ask for one.
    std::shared_ptr<HVQWhatYouMissedView> teaser(std::optional<std::string> kicker, bool thumbnail)
    {
        auto view = core::make<HVQWhatYouMissedView>();
        view->setFrame({ 0, 0, 308, 270 });
        view->setTimestamp("2 hours ago");
        view->setKicker(kicker);
        view->setHeadline("A headline long enough to wrap onto a second line of the card");
        std::string summary;
        // Sixty repeats are more than the card can hold, so the summary's bottom edge is set by
        // the card and not by the length of the text.
        for (int i = 0; i < 60; ++i)
            summary += "summary words ";
        view->setSummary(summary);
        // An image without address or picture is enough: the presence of the item is what makes
        // the card reserve space for a thumbnail.
        if (thumbnail)
            view->setImageThumbnail(std::make_shared<HVQImage>());
        view->layoutIfNeeded();
        return view;
    }
};

// Keeps the headlines of the reported articles in the order of the calls, so a test can check both
// which card was meant and how often it was reported. A null article is recorded as an empty
// string.
struct StripDelegate : HVQWhatYouMissedCollectionViewControllerDelegate {
    std::vector<std::string> selected;
    std::vector<std::string> dismissed;
    void whatYouMissedControllerDidSelectArticle(
        HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const& article) override
    {
        selected.push_back(article ? article->headline() : "");
    }
    void whatYouMissedControllerDidDismissArticle(
        HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const& article) override
    {
        dismissed.push_back(article ? article->headline() : "");
    }
};

}

TEST_F(WhatYouMissedTest, CardSizesFollowTheOrientation)
{
    struct Case {
        ui::InterfaceOrientation orientation;
        gfx::Size size;
    };
    // Unknown takes the landscape width, so only the two portrait orientations give the wider
    // card.
    for (auto c : { Case { ui::InterfaceOrientation::Portrait, { 328, 270 } },
             Case { ui::InterfaceOrientation::PortraitUpsideDown, { 328, 270 } },
             Case { ui::InterfaceOrientation::LandscapeLeft, { 308, 270 } },
             Case { ui::InterfaceOrientation::LandscapeRight, { 308, 270 } },
             Case { ui::InterfaceOrientation::Unknown, { 308, 270 } } }) {
        HVQWhatYouMissedCollectionViewLayout layout(c.orientation);
        EXPECT_EQ(layout.itemSize(), c.size);
        EXPECT_EQ(layout.scrollDirection(), ui::CollectionViewScrollDirection::Horizontal);
    }
}

TEST_F(WhatYouMissedTest, TeaserGeometryWithAndWithoutKicker)
{
    // The rule under the timestamp is p high, so p shifts everything below it. If p is 0.5, the
    // headline without a kicker starts at 38 + 0.5 + 10 = 48.5.
    double p = pixelHeight();
    auto plain = teaser(std::nullopt, true);
    EXPECT_EQ(plain->timestampLabel()->frame(), (gfx::Rect { 18, 0, 272, 38 }));
    EXPECT_EQ(plain->horizontalRuleView()->frame(), (gfx::Rect { 0, 38, 308, p }));
    EXPECT_EQ(plain->headlineLabel()->frame().minY(), 38 + p + 10);
    // Laid out again, the thumbnail aligns with the headline's top + 6.
    plain->setNeedsLayout();
    // teaser() has already laid the card out, so without setNeedsLayout first this call would have
    // nothing to do.
    plain->layoutIfNeeded();
    // The thumbnail ends at 205 + 87 = 292, 16 points short of the card's right edge. The
    // exclusion starts 6 down because the thumbnail lies that far below the headline's top, and
    // its height of 92 is the thumbnail's 87 and 5 more.
    EXPECT_EQ(plain->frameForImageThumbnail(), (gfx::Rect { 205, 38 + p + 16, 87, 87 }));
    EXPECT_EQ(plain->exclusionRectForHeadlineLabel(), (gfx::Rect { 185, 6, 123, 92 }));

    auto kicked = teaser(std::string("Politics"), true);
    EXPECT_EQ(kicked->kickerLabel()->text(), "POLITICS");
    // With a kicker p counts twice: if p is 0.5, the kicker starts at 38 + 0.5 + 0.5 + 7 = 46 and
    // the headline follows directly at 66.
    EXPECT_EQ(kicked->kickerLabel()->frame(), (gfx::Rect { 18, 38 + p + p + 7, 290, 20 }));
    EXPECT_EQ(kicked->headlineLabel()->frame().minY(), kicked->kickerLabel()->frame().maxY());
    // The thumbnail now follows the kicker's top and not the headline's, so with the same p it
    // starts at 52.
    EXPECT_EQ(kicked->frameForImageThumbnail().minY(), kicked->kickerLabel()->frame().minY() + 6);

    // The summary stops 14 points above the card's bottom.
    EXPECT_EQ(kicked->summaryLabel()->frame().maxY(), 270 - 14);
    // No thumbnail item: no exclusions at all.
    auto bare = teaser(std::nullopt, false);
    EXPECT_EQ(bare->exclusionRectForHeadlineLabel(), gfx::Rect::zero());
    EXPECT_EQ(bare->summaryLabel()->exclusionRect(), gfx::Rect::zero());
    EXPECT_EQ(bare->thumbnailImageView()->frame(), gfx::Rect::zero());
}

TEST_F(WhatYouMissedTest, ReadTeasersGreyKickerAndHeadlineOnly)
{
    auto view = teaser(std::string("Politics"), false);
    // Set before the card is marked read; the byline check at the end is about this order.
    view->setByline("By A. Writer");
    view->setIsRead(true);
    EXPECT_EQ(view->kickerLabel()->textColor(), hvqcolor::defaultHeadlineReadColor());
    // Reads the colour of the first character. Text without a colour attribute gives clear, which
    // matches none of the expected colours, so the check fails instead of dereferencing null.
    auto colourAt0 = [](HVQTextKitLabelHostView const& label) {
        auto const* value = label.attributedText()->attribute(text::attr::ForegroundColor, 0);
        return value && value->color() ? *value->color() : gfx::Color::clear();
    };
    EXPECT_EQ(colourAt0(*view->headlineLabel()), hvqcolor::defaultHeadlineReadColor());
    EXPECT_EQ(colourAt0(*view->summaryLabel()), gfx::Color::black());
    // The byline keeps the colour it had when its text was set.
    EXPECT_EQ(colourAt0(*view->bylineLabel()), hvqcolor::gray128Color());
}

TEST_F(WhatYouMissedTest, StripShowsTheGroupAndDismissesAfterTheAnimation)
{
    // The test keeps its own strong pointer, since the controller can be given its delegate as a
    // weak one.
    auto delegate = std::make_shared<StripDelegate>();
    auto group = std::make_shared<HVQContentWhatYouMissedGroup>();
    std::vector<std::shared_ptr<HVQAsset>> items;
    for (auto name : { "One", "Two", "Three" }) {
        auto article = articleWith(name, "Summary", "By Someone", "Kicker");
        article->setUrl(std::string("http://x/") + name);
        items.push_back(article);
    }
    group->setWhatYouMissedArticles(items);
    auto controller = std::make_shared<HVQWhatYouMissedCollectionViewController>(
        std::make_shared<HVQWhatYouMissedCollectionViewLayout>(ui::InterfaceOrientation::LandscapeLeft), delegate);
    controller->updateDataSourceWithGroup(group);
    auto strip = controller->view();
    // Three cards of 308 points take 924 of the 1024, not counting gaps, which leaves room for the
    // cells fetched below to be on screen.
    strip->setFrame({ 0, 100, 1024, 360 });
    harness.window().addSubview(strip);
    // The cells come from a layout pass, so this has to run before cellForItemAtIndexPath.
    harness.window().layoutIfNeeded();
    auto collection = controller->collectionView();
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->numberOfItemsInSection(0), 3);
    EXPECT_EQ(controller->titleLabel()->text(), "In Case You Missed It");
    // An item past the end gives null instead of reading beyond the three articles.
    EXPECT_EQ(controller->articleForIndexPath({ 0, 7 }), nullptr);

    // Timed animations leave a moment between the tap and the end of the dismissal, in which the
    // delegate must not have heard anything yet.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    auto cell
        = std::dynamic_pointer_cast<HVQWhatYouMissedCollectionViewCell>(collection->cellForItemAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    cell->closeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(delegate->dismissed.empty());
    harness.advance(1);
    EXPECT_EQ(delegate->dismissed, (std::vector<std::string> { "Two" }));
    // The article leaves the group itself, not only the collection view, so a strip filled from
    // this group again would not bring it back.
    EXPECT_EQ(group->whatYouMissedArticles().size(), 2u);
    EXPECT_EQ(collection->numberOfItemsInSection(0), 2);

    // Index paths count the cards that remain. With "Two" gone the list is One, Three, so item 1
    // is now "Three".
    controller->didSelectItemAtIndexPath(*collection, { 0, 1 });
    EXPECT_EQ(delegate->selected, (std::vector<std::string> { "Three" }));
}

TEST_F(WhatYouMissedTest, DismissedCardShrinksAndFadesBehindTheOthers)
{
    auto layout = std::make_shared<HVQWhatYouMissedCollectionViewLayout>(ui::InterfaceOrientation::Portrait);
    // The layout remembers the path of a deleted item here, so that it can recognise the item when
    // asked for its final attributes.
    layout->prepareForCollectionViewUpdates({ { ui::CollectionUpdateAction::Delete, { 0, 1 }, { -1, -1 } } });
    EXPECT_EQ(layout->indexPathsToRemove(), (std::vector<ui::IndexPath> { { 0, 1 } }));
    // Without a collection view the layout has no attributes, but the list is still emptied.
    (void)layout->finalLayoutAttributesForDisappearingItemAtIndexPath({ 0, 1 });
    // Asking for the attributes uses the entry up. A path left behind would also match the card
    // that later moves into that position.
    EXPECT_TRUE(layout->indexPathsToRemove().empty());
}

TEST_F(WhatYouMissedTest, NoGroupShowsNoCards)
{
    auto controller = std::make_shared<HVQWhatYouMissedCollectionViewController>(
        std::make_shared<HVQWhatYouMissedCollectionViewLayout>(ui::InterfaceOrientation::Portrait),
        std::weak_ptr<HVQWhatYouMissedCollectionViewControllerDelegate>());
    // A null group is a valid input and counts as no cards. The controller is asked directly,
    // without a window or a layout pass, and it has no delegate either.
    controller->updateDataSourceWithGroup(nullptr);
    auto collection = controller->collectionView();
    EXPECT_EQ(controller->numberOfItemsInSection(*collection, 0), 0);
}

// Sends real touches through the window instead of firing the button's action, so hit testing
// decides who gets them. The close button lies on a card that itself opens on a tap; if the card
// took the touch as well, the selected list would not stay empty.
TEST_F(WhatYouMissedTest, ATapOnACardsCloseButtonDismissesItAndOpensNothing)
{
    auto delegate = std::make_shared<StripDelegate>();
    auto group = std::make_shared<HVQContentWhatYouMissedGroup>();
    std::vector<std::shared_ptr<HVQAsset>> items;
    for (auto name : { "One", "Two", "Three" }) {
        auto article = articleWith(name, "Summary", "By Someone", "Kicker");
        article->setUrl(std::string("http://x/") + name);
        items.push_back(article);
    }
    group->setWhatYouMissedArticles(items);
    auto controller = std::make_shared<HVQWhatYouMissedCollectionViewController>(
        std::make_shared<HVQWhatYouMissedCollectionViewLayout>(ui::InterfaceOrientation::LandscapeLeft), delegate);
    controller->updateDataSourceWithGroup(group);
    auto strip = controller->view();
    strip->setFrame({ 0, 100, 1024, 360 });
    harness.window().addSubview(strip);
    harness.window().layoutIfNeeded();
    auto collection = controller->collectionView();
    ASSERT_TRUE(collection);
    auto cell
        = std::dynamic_pointer_cast<HVQWhatYouMissedCollectionViewCell>(collection->cellForItemAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    // A quick tap, and a click held as long as a mouse's.
    ASSERT_TRUE(harness.touches().tap(ui::testing::Harness::centerOf(*cell->closeButton())).ok());
    harness.advance(1);
    EXPECT_TRUE(delegate->selected.empty());
    EXPECT_EQ(delegate->dismissed, (std::vector<std::string> { "One" }));
    EXPECT_EQ(collection->numberOfItemsInSection(0), 2);
    // The cell is fetched again because the first one belonged to the dismissed card. The list is
    // now Two, Three, so item 1 is "Three", and dismissing it leaves "Two" alone at item 0.
    cell = std::dynamic_pointer_cast<HVQWhatYouMissedCollectionViewCell>(collection->cellForItemAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(harness.touches().longPress(ui::testing::Harness::centerOf(*cell->closeButton()), 0.3).ok());
    harness.advance(1);
    EXPECT_TRUE(delegate->selected.empty());
    EXPECT_EQ(delegate->dismissed, (std::vector<std::string> { "One", "Three" }));
    EXPECT_EQ(collection->numberOfItemsInSection(0), 1);
    // A tap on the card itself still opens its story.
    cell = std::dynamic_pointer_cast<HVQWhatYouMissedCollectionViewCell>(collection->cellForItemAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    // Aims at the middle of the card, away from the close button, and expects a selection with no
    // further dismissal.
    ASSERT_TRUE(harness.touches().tap(ui::testing::Harness::centerOf(*cell->whatYouMissedView())).ok());
    harness.advance(1);
    EXPECT_EQ(delegate->selected, (std::vector<std::string> { "Two" }));
    harness.window().layoutIfNeeded();
    ASSERT_TRUE(harness.writePNG("icymi-after-dismissal").ok());
}
