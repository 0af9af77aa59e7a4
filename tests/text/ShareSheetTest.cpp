/*
 * Builds share sheets for a stub item provider and checks which activities they offer, which
 * handler hears of a completed one, and what the title and browser activities pass on. The stub
 * `Item` notes the section title and source with which its handler is requested, and that handler
 * writes into a vector owned by the test. Device idiom and feature flag are changed between
 * sheets, so the order of the checks matters. The fixture's harness gives the window in which a
 * sheet is presented before an activity is chosen.
 */
#include "text/ActivityViewControllerAdditions.h"

#include "config/HVQFeatureFlagManager.h"
#include "foundation/HVQActivityItemProvider.h"
#include "foundation/HVQShareActivities.h"
#include "model/HVQSection.h"
#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Item : HVQActivityItemProvider {
    // Mutable because the handler is requested through a const method that still has to record the
    // call.
    mutable std::vector<std::pair<std::string, std::optional<std::string>>> handlersMade;
    // May stay null, in which case handlers do nothing. A handler keeps the pointer's value from
    // the moment it is made, so set this before building the sheet, and let the vector outlive the
    // handler.
    std::vector<std::pair<std::string, bool>>* completions = nullptr;
    std::vector<ui::ActivityItem> activityItems() const override
    {
        return { std::string("Headline"), ui::ActivityURL { "https://hovaquin.example/story" } };
    }
    std::vector<std::string> excludedActivityTypes() const override { return { std::string(ui::ActivityTypePrint) }; }
    ShareCompletionHandler analyticsHandlerForSectionTitle(
        std::string title, std::optional<std::string> source) const override
    {
        handlersMade.emplace_back(title, source);
        // Copying the pointer keeps `this` out of the lambda, so the handler does not depend on
        // the `Item` still existing.
        auto* out = completions;
        return [out](std::string const& type, bool completed) {
            if (out)
                out->emplace_back(type, completed);
        };
    }
};

class ShareSheetTest : public ::testing::Test {
protected:
    void SetUp() override { core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR); }
    // Asks for the types left after exclusions: the same list is checked below for the missing
    // print activity.
    bool offersFind(std::shared_ptr<ui::ActivityViewController> const& c)
    {
        auto types = c->availableActivityTypes();
        return std::find(types.begin(), types.end(), HVQActivityTypeFindTextInArticleTextView) != types.end();
    }
    ui::testing::Harness h;
    Item item;
};

TEST_F(ShareSheetTest, FindInArticleOnAPhoneAlwaysAndOnATabletWithItsFlag)
{
    auto section = core::make<HVQSection>();
    section->setTitle("World");
    // The tablet check below rests on the flag being on at the start, so stop here if it is not.
    ASSERT_TRUE(HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagArticleTextSearchPad));
    auto sheet = activityViewControllerForItemProvider(item, section.get());
    EXPECT_TRUE(offersFind(sheet));
    auto types = sheet->availableActivityTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), ui::ActivityTypePrint), 0);
    // The handler was requested exactly once while the sheet was built, with no activity chosen
    // yet.
    ASSERT_EQ(item.handlersMade.size(), 1u);
    EXPECT_EQ(item.handlersMade[0].first, "World");
    EXPECT_FALSE(item.handlersMade[0].second);

    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagArticleTextSearchPad, false);
    // A new sheet is built after each change of flag or idiom, rather than asking the earlier one
    // again.
    EXPECT_FALSE(offersFind(activityViewControllerForItemProvider(item, section.get())));
    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    // The flag is still off here, so a phone offers the activity without it. With no section the
    // title arrives as an empty string, while "Push" passes through as the source.
    EXPECT_TRUE(offersFind(activityViewControllerForItemProvider(item, nullptr, "Push")));
    EXPECT_EQ(item.handlersMade.back(), (std::pair<std::string, std::optional<std::string>> { "", "Push" }));
    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::Unspecified);
    EXPECT_FALSE(offersFind(activityViewControllerForItemProvider(item, nullptr)));
}

TEST_F(ShareSheetTest, ChoosingFindCompletesWithItsTypeThroughTheItemsHandler)
{
    std::vector<std::pair<std::string, bool>> completions;
    // Has to come before the sheet is built, since the handler made then copies this pointer.
    item.completions = &completions;
    auto sheet = activityViewControllerForItemProvider(item, nullptr);
    auto root = core::make<ui::ViewController>();
    h.window().setRootViewController(root);
    auto source = core::make<ui::View>(gfx::Rect { 900, 20, 44, 44 });
    root->view()->addSubview(source);
    // The popover is anchored to a view already inside the root view, before the sheet is
    // presented.
    sheet->popoverPresentationController()->setSourceView(source);
    root->presentViewController(sheet, false);
    // Lets the presentation finish before an activity is chosen; the second run below lets the
    // completion arrive.
    h.runUntilIdle();
    EXPECT_EQ(HVQTextViewSearchActivity().activityTitle(), "Find in Article");
    ASSERT_TRUE(sheet->chooseActivity(HVQActivityTypeFindTextInArticleTextView));
    h.runUntilIdle();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(
        completions[0], (std::pair<std::string, bool> { std::string(HVQActivityTypeFindTextInArticleTextView), true }));
}

TEST_F(ShareSheetTest, TitleProviderAndBrowserActivity)
{
    HVQTitleItemProvider title("");
    // Only the subject and the message text follow this later title: the placeholder and the mail
    // item stay empty strings. The subject keeps the surrounding whitespace, the message item is
    // trimmed to "A headline", and AirDrop gets no item at all.
    title.setTitle("  A headline\n");
    EXPECT_EQ(title.placeholderItem(), ui::ActivityValue(std::string()));
    EXPECT_FALSE(title.itemForActivityType(ui::ActivityTypeAirDrop));
    EXPECT_EQ(title.itemForActivityType(ui::ActivityTypeMail), ui::ActivityValue(std::string()));
    EXPECT_EQ(title.subjectForActivityType(ui::ActivityTypeMail), "  A headline\n");
    EXPECT_EQ(title.itemForActivityType(ui::ActivityTypeMessage), ui::ActivityValue(std::string("A headline")));

    HVQSafariActivity browser;
    // Text alone is refused; with a URL among the items the activity accepts them, even when the
    // URL is not first.
    EXPECT_FALSE(browser.canPerformWithActivityItems({ std::string("text only") }));
    std::vector<ui::ActivityValue> items { std::string("t"), ui::ActivityURL { "https://hovaquin.example/a" } };
    ASSERT_TRUE(browser.canPerformWithActivityItems(items));
    browser.prepareWithActivityItems(items);
    browser.performActivity();
    // The application object is shared, so the last entry is compared and not the number of
    // entries.
    auto const& opened = ui::Application::shared().openedURLs();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), "https://hovaquin.example/a");
}

}
