/*
 * Shows the edit menu for a text view nested in another view and checks which commands it offers,
 * where it sits, which notifications it posts and who carries out a tapped command. The inner view
 * is the first responder and the outer one is next in the responder chain, and each answers for
 * different actions. Both write to one list, where the outer view's prefix tells who acted.
 */
#include "platform/ui/MenuController.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Copies, and finds when something is selected; its superview pastes.
struct Selectable : View {
    using View::View;
    bool selected = true;
    // Has to be set before any command is performed, as performAction uses it unchecked.
    std::vector<std::string>* performed = nullptr;
    bool canBecomeFirstResponder() const override { return true; }
    bool canPerformAction(std::string_view action, void const*) const override
    {
        // Copy is offered at all times, but the find command only while something is selected,
        // which the end of the test switches off.
        return action == "copy:" || (selected && action == "findAllSelectedText:");
    }
    void performAction(std::string_view action, void const*) override { performed->push_back(std::string(action)); }
};

struct Pasting : View {
    using View::View;
    std::vector<std::string>* performed = nullptr;
    bool canPerformAction(std::string_view action, void const*) const override { return action == "paste:"; }
    void performAction(std::string_view action, void const*) override
    {
        performed->push_back("parent " + std::string(action));
    }
};

}

TEST(MenuController, ShowsWhatTheResponderChainCanPerformAndPerformsTheTappedCommand)
{
    ui::testing::Harness h;
    Application::resetForTesting();
    std::vector<std::string> performed, notes;
    std::vector<core::ObserverToken> tokens;
    // substr(16) cuts the first 16 characters off each name, leaving short forms such as
    // "WillShowMenuNotification" to compare.
    for (auto name : { MenuControllerWillShowMenuNotification, MenuControllerDidShowMenuNotification,
             MenuControllerWillHideMenuNotification, MenuControllerDidHideMenuNotification })
        tokens.push_back(core::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&](core::Notification const& n) { notes.push_back(n.name.substr(16)); }));
    auto parent = core::make<Pasting>(gfx::Rect { 100, 200, 600, 300 });
    parent->performed = &performed;
    auto text = core::make<Selectable>(gfx::Rect { 50, 50, 400, 200 });
    text->performed = &performed;
    parent->addSubview(text);
    h.window().addSubview(parent);
    auto& menu = MenuController::shared();
    menu.setMenuItems({ { "Find All", "findAllSelectedText:" }, { "Share", "share:" } });
    // The rect is in the text view's coordinates. In the window its top is 200 + 50 + 80 = 330, so
    // the menu ends 8 points higher at 322, and its middle is 100 + 50 + 100 + 60 = 310.
    menu.setTargetRect({ 100, 80, 120, 20 }, text.get());

    menu.setMenuVisible(true);
    EXPECT_FALSE(menu.isMenuVisible()) << "no first responder, no menu";
    ASSERT_TRUE(text->becomeFirstResponder());
    menu.setMenuVisible(true);
    ASSERT_TRUE(menu.isMenuVisible());
    EXPECT_EQ(notes, (std::vector<std::string> { "WillShowMenuNotification" }));
    // Showing completes only when the loop runs: before this the menu is already visible, yet just
    // the "will show" notification has been posted.
    h.runUntilIdle();
    EXPECT_EQ(notes.back(), "DidShowMenuNotification");
    // Standard commands come before the custom ones. "Share" is left out because no view in the
    // chain can perform "share:".
    EXPECT_EQ(menu.visibleItems(),
        (std::vector<MenuItem> { { "Copy", "copy:" }, { "Paste", "paste:" }, { "Find All", "findAllSelectedText:" } }));
    auto frame = menu.menuFrame();
    EXPECT_DOUBLE_EQ(frame.maxY(), 200 + 50 + 80 - 8) << "above the target rect";
    EXPECT_NEAR(frame.midX(), 100 + 50 + 160, 0.5);
    ASSERT_TRUE(h.writePNG("edit-menu"));

    // A real tap on "Paste" reaches the responder up the chain that answers it.
    auto buttons = h.findAll<Button>([](Button& b) { return b.currentTitle() == "Paste"; });
    ASSERT_EQ(buttons.size(), 1u);
    ASSERT_TRUE(h.touches().tap(ui::testing::Harness::centerOf(*buttons.front())));
    ASSERT_TRUE(h.finishTouches());
    h.runUntilIdle();
    EXPECT_EQ(performed, (std::vector<std::string> { "parent paste:" }));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_EQ(notes,
        (std::vector<std::string> { "WillShowMenuNotification", "DidShowMenuNotification", "WillHideMenuNotification",
            "DidHideMenuNotification" }));

    // The change is made before the menu is shown again, when the responders are asked afresh what
    // they can perform.
    text->selected = false;
    menu.setMenuVisible(true);
    EXPECT_FALSE(menu.tap("Find All")) << "nothing selected, no Find All";
    // tap() takes an action name here and a title in the line before, so either identifies an
    // item.
    EXPECT_TRUE(menu.tap("copy:"));
    EXPECT_EQ(performed.back(), "copy:");
}
