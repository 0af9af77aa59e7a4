#include "platform/ui/testing/Script.h"
#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/ui/Button.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace ui;
using ui::testing::Script;

TEST(Script, RefusesUnknownCommandsAndBadArgumentsWithTheLine)
{
    struct Case {
        char const* text;
        char const* message;
    };
    Case cases[] = {
        { "tap 1 2\nfly 3", "line 2: unknown command \"fly\"" },
        { "tap 1", "line 1: tap takes 2 arguments, not 1" },
        { "tap one 2", "line 1: \"one\" is not a number" },
        { "rotate sideways", "line 1: unknown orientation \"sideways\"" },
        { "wait-until hidden X", "line 1: unknown condition \"hidden\"" },
        { "wait -1", "line 1: wait needs a duration of 0 or more" },
        { "push", "line 1: push needs an argument" },
    };
    for (auto const& c : cases) {
        auto script = Script::parse(c.text);
        ASSERT_FALSE(script) << c.text;
        EXPECT_TRUE(script.error().localizedDescription().starts_with(c.message))
            << script.error().localizedDescription();
    }
    auto ok = Script::parse("# a comment\nlaunch   # starts the app\n\nopen-url hovaquin://article?url=a#b\n"
                            "push {\"aps\":{\"alert\":\"#1\"}}\nwait 1.5\n");
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok.value().commands().size(), 4u);
    EXPECT_EQ(ok.value().commands()[1].arguments[0], "hovaquin://article?url=a#b");
    EXPECT_EQ(ok.value().commands()[2].arguments[0], "{\"aps\":{\"alert\":\"#1\"}}");
    EXPECT_EQ(ok.value().commands()[3].line, 6);
}

TEST(Script, DrivesAScreenAndWritesItsPictures)
{
    ui::testing::Harness h;
    h.window().setBackgroundColor(gfx::Color::whiteColor());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ 412, 300, 200, 60 });
    button->setBackgroundColor(gfx::Color::rgba255(52, 132, 186));
    button->setTitle("Tap me", ControlStateNormal);
    int taps = 0;
    button->addTarget(
        [&](Control&, Event*) {
            ++taps;
            button->setBackgroundColor(gfx::Color::rgba255(197, 43, 3));
            button->setTitle("Tapped", ControlStateNormal);
        },
        ControlEventTouchUpInside);
    h.window().addSubview(button);
    double start = core::Clock::nowSeconds();
    auto run = h.runScript("wait-until visible Button 1\nscreenshot before.png\ntap 512 330\nwait 2\n"
                           "drag 100 100 300 100 0.5\nscreenshot after.png\ndump-tree tree.txt\nrotate portrait\n");
    ASSERT_TRUE(run) << run.error().localizedDescription();
    EXPECT_EQ(taps, 1);
    EXPECT_GE(core::Clock::nowSeconds() - start, 2.5);
    auto dir = h.artifactsDirectory();
    EXPECT_TRUE(std::filesystem::exists(dir + "/before.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/after.png"));
    auto tree = core::readFile(dir + "/tree.txt");
    ASSERT_TRUE(tree);
    EXPECT_NE(tree.value().find("Button (412 300; 200 60) \"Tapped\""), std::string::npos) << tree.value();
    EXPECT_EQ(h.window().bounds().size, (gfx::Size { 768, 1024 }));

    // A point outside the window stops the run with its line.
    auto outside = h.runScript("wait 0\ntap 5000 10\n");
    ASSERT_FALSE(outside);
    EXPECT_TRUE(outside.error().localizedDescription().starts_with("line 2: tap failed"))
        << outside.error().localizedDescription();
    // App commands need the app.
    auto launch = h.runScript("launch");
    ASSERT_FALSE(launch);
    EXPECT_TRUE(launch.error().is(ui::testing::ScriptErrorDomain, ui::testing::ScriptErrorUnavailable));
    auto never = h.runScript("wait-until visible NoSuchView 3");
    ASSERT_FALSE(never);
    EXPECT_TRUE(never.error().is(ui::testing::ScriptErrorDomain, ui::testing::ScriptErrorTimedOut));
}

TEST(Nib, BuildsFreshViewsWithOutletsAndAwakesThem)
{
    ui::testing::Harness h;
    struct Awake : View {
        int awoken = 0;
        void awakeFromNib() override { ++awoken; }
    };
    int built = 0;
    Nib::registerNib("HVQCard", [&](ui::NibContents& nib) {
        ++built;
        auto root = core::make<Awake>();
        auto title = core::make<Awake>();
        root->addSubview(title);
        nib.topLevelViews.push_back(root);
        nib.outlets["titleView"] = title;
    });
    EXPECT_FALSE(Nib::nibWithName("Missing"));
    auto nib = Nib::nibWithName("HVQCard");
    ASSERT_TRUE(nib);
    auto first = nib->instantiate();
    auto second = nib->instantiate();
    EXPECT_EQ(built, 2);
    ASSERT_EQ(first.topLevelViews.size(), 1u);
    EXPECT_NE(first.topLevelViews[0], second.topLevelViews[0]);
    auto title = std::dynamic_pointer_cast<Awake>(first.outlet("titleView"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->awoken, 1);
    EXPECT_EQ(title->superview(), first.topLevelViews[0].get());
    Nib::resetForTesting();
}
