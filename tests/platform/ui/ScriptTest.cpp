/*
 * Checks script text in two stages: parsing, where a bad line gives an error that carries its
 * number, and running against a harness window, where commands become touches, waits and files in
 * the artifacts folder. The run tests build views in the window, call runScript, then look at the
 * returned result and at what changed in the views or on disk. Views, focus and orientation carry
 * over from one runScript call to the next within a test, so the order of the runs matters. The
 * nib test stands apart and clears the static nib registry when it is done.
 */
#include "platform/ui/testing/Script.h"
#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        { "wait-until image 640 3", "line 1: an image size is WIDTHxHEIGHT, not \"640\"" },
        { "wait-until image 0x360 3", "line 1: an image size is WIDTHxHEIGHT, not \"0x360\"" },
        { "wait -1", "line 1: wait needs a duration of 0 or more" },
        { "push", "line 1: push needs an argument" },
        // Durations are bounded: a run must end.
        { "tap 1 2\nwait 1e9", "line 2: wait takes at most 3600 s, not 1e9" },
        { "press 1 2 1e300", "line 1: press takes at most 3600 s, not 1e300" },
        { "drag 1 2 3 4 3600.5", "line 1: drag takes at most 3600 s, not 3600.5" },
        { "pinch 1 2 3 4 -0.1", "line 1: pinch needs a duration of 0 or more" },
        { "wait-until visible Button 7200", "line 1: wait-until takes at most 3600 s, not 7200" },
    };
    for (auto const& c : cases) {
        auto script = Script::parse(c.text);
        ASSERT_FALSE(script) << c.text;
        EXPECT_TRUE(script.error().localizedDescription().starts_with(c.message))
            << script.error().localizedDescription();
    }
    // The bound itself is accepted: 3600 parses for each of these three commands, while drag with
    // 3600.5 is refused above.
    EXPECT_TRUE(Script::parse("wait 3600\npress 1 2 3600\nwait-until visible Button 3600"));
    // A # opens a comment at the start of a line or after blanks, as behind launch. Inside an
    // argument it is kept, as in the URL's #b and the payload's "#1".
    auto ok = Script::parse("# a comment\nlaunch   # starts the app\n\nopen-url hovaquin://article?url=a#b\n"
                            "push {\"aps\":{\"alert\":\"#1\"}}\nwait 1.5\n");
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok.value().commands().size(), 4u);
    EXPECT_EQ(ok.value().commands()[1].arguments[0], "hovaquin://article?url=a#b");
    EXPECT_EQ(ok.value().commands()[2].arguments[0], "{\"aps\":{\"alert\":\"#1\"}}");
    // Line numbers count comments and blank lines: the comment is 1, launch 2, the blank 3,
    // open-url 4, push 5 and wait 6, though wait is only the fourth command.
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
    // The new title is what the script's "wait-until text" line waits for, so the run goes on only
    // after the tap has reached this handler.
    button->addTarget(
        [&](Control&, Event*) {
            ++taps;
            button->setBackgroundColor(gfx::Color::rgba255(197, 43, 3));
            button->setTitle("Tapped", ControlStateNormal);
        },
        ControlEventTouchUpInside);
    h.window().addSubview(button);
    double start = core::Clock::nowSeconds();
    // The tap hits the button's centre: 412 + 200 / 2 = 512 and 300 + 60 / 2 = 330. The drag runs
    // along y 100, above the button, so it can't add a second tap. rotate comes last because the
    // coordinates before it are meant for the window as it was before turning.
    auto run = h.runScript("wait-until visible Button 1\nscreenshot before.png\ntap 512 330\n"
                           "wait-until text Tapped 1\nwait 2\n"
                           "drag 100 100 300 100 0.5\nscreenshot after.png\ndump-tree tree.txt\nrotate portrait\n");
    ASSERT_TRUE(run) << run.error().localizedDescription();
    EXPECT_EQ(taps, 1);
    // wait 2 and the 0.5 s drag make up 2.5 s by themselves; the wait-until lines can only add to
    // that, hence a lower bound.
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
    // The name parses like any other; it is the run that fails, once the 3 s have passed without
    // such a view.
    auto never = h.runScript("wait-until visible NoSuchView 3");
    ASSERT_FALSE(never);
    EXPECT_TRUE(never.error().is(ui::testing::ScriptErrorDomain, ui::testing::ScriptErrorTimedOut));
    // The button has read "Tapped" since the first run, so a substring match would find "Tap" at
    // once and succeed.
    auto unseen = h.runScript("wait-until text Tap 3");
    ASSERT_FALSE(unseen) << "only the whole text counts";
    EXPECT_TRUE(unseen.error().is(ui::testing::ScriptErrorDomain, ui::testing::ScriptErrorTimedOut));
    // A picture is found by its size, once it is on screen.
    auto picture = core::make<ImageView>(gfx::Rect { 10, 10, 30, 20 });
    h.window().addSubview(picture);
    picture->setHidden(true);
    // 60 by 40 at scale 2 comes to the 30 by 20 the script asks for.
    picture->setImage(gfx::Image::filled({ 60, 40 }, gfx::Color::whiteColor(), 2));
    auto hidden = h.runScript("wait-until image 30x20 2");
    ASSERT_FALSE(hidden) << "a hidden picture is not on screen";
    picture->setHidden(false);
    auto shown = h.runScript("wait-until image 30x20 2");
    EXPECT_TRUE(shown) << shown.error().localizedDescription();
}

TEST(Script, TypesIntoTheFocusedFieldOnly)
{
    ui::testing::Harness h;
    auto field = core::make<TextField>(gfx::Rect { 100, 100, 300, 40 });
    h.window().addSubview(field);
    auto unfocused = h.runScript("type quake");
    ASSERT_FALSE(unfocused) << "no field has the keyboard";
    EXPECT_TRUE(unfocused.error().localizedDescription().starts_with("line 1: "))
        << unfocused.error().localizedDescription();
    EXPECT_EQ(field->text(), "");
    ASSERT_TRUE(field->becomeFirstResponder());
    auto typed = h.runScript("type Harbour bridge");
    ASSERT_TRUE(typed) << typed.error().localizedDescription();
    EXPECT_EQ(field->text(), "Harbour bridge") << "the rest of the line, spaces and all";
}

// A picture or a tree is written only to a new file in a folder that
// exists or over a regular file: never through a link, over a device or a
// folder, nor into folders the script made up.
TEST(Script, WritesOnlyNewOrRegularFiles)
{
    namespace fs = std::filesystem;
    ui::testing::Harness h;
    auto dir = h.artifactsDirectory();
    // Starting without the folder shows that the run creates it, unlike the missing subfolders
    // below.
    fs::remove_all(dir);
    ASSERT_TRUE(h.runScript("screenshot first.png")) << "the run's own folder is made";
    ASSERT_TRUE(fs::is_regular_file(dir + "/first.png"));

    // A sibling of the artifacts folder, not a file in it: the links lead out of the folder, and
    // the file has to be removed by hand at the end.
    std::string outside = dir + "-outside.txt";
    ASSERT_TRUE(core::writeFileAtomically(outside, "keep me"));
    fs::create_symlink(outside, dir + "/link.png");
    fs::create_symlink(outside, dir + "/link.txt");
    // Opening a fifo for writing normally blocks until a reader appears, so a plain open would
    // hang the run rather than fail it.
    ASSERT_EQ(::mkfifo((dir + "/fifo.txt").c_str(), 0600), 0);
    fs::create_directory(dir + "/folder.png");
    struct Case {
        char const* script;
        char const* message;
    };
    Case const cases[] = {
        { "wait 0\nscreenshot link.png", "line 2: screenshot failed: " },
        { "dump-tree link.txt", "line 1: dump-tree failed: " },
        { "dump-tree fifo.txt", "line 1: dump-tree failed: " },
        { "screenshot folder.png", "line 1: screenshot failed: " },
        { "screenshot missing/shot.png", "line 1: screenshot failed: there is no folder" },
        { "dump-tree missing/deeper/tree.txt", "line 1: dump-tree failed: there is no folder" },
    };
    for (auto const& c : cases) {
        auto run = h.runScript(c.script);
        ASSERT_FALSE(run) << c.script;
        EXPECT_TRUE(run.error().localizedDescription().starts_with(c.message))
            << c.script << ": " << run.error().localizedDescription();
    }
    // A write through either link would have changed this text. An unreadable file becomes "" and
    // fails the comparison as well.
    EXPECT_EQ(core::readFile(outside).valueOr(""), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir + "/link.png"));
    EXPECT_TRUE(fs::is_fifo(dir + "/fifo.txt"));
    EXPECT_TRUE(fs::is_directory(dir + "/folder.png"));
    EXPECT_TRUE(fs::is_empty(dir + "/folder.png"));
    // One check covers both cases, since missing/deeper could not exist without missing.
    EXPECT_FALSE(fs::exists(dir + "/missing"));

    // A regular file is replaced as before.
    ASSERT_TRUE(h.runScript("screenshot first.png\ndump-tree tree.txt\ndump-tree tree.txt"));
    EXPECT_TRUE(fs::is_regular_file(dir + "/first.png"));
    fs::remove(outside);
}

TEST(Nib, BuildsFreshViewsWithOutletsAndAwakesThem)
{
    ui::testing::Harness h;
    struct Awake : View {
        int awoken = 0;
        void awakeFromNib() override { ++awoken; }
    };
    int built = 0;
    // The builder runs once per instantiate, not at registration or lookup, and it captures built
    // by reference. The registry outlives the test body, so the entry has to be cleared before
    // built goes away.
    Nib::registerNib("HVQCard", [&](ui::NibContents& nib) {
        ++built;
        auto root = core::make<Awake>();
        auto title = core::make<Awake>();
        root->addSubview(title);
        nib.topLevelViews.push_back(root);
        // The outlet and the subview are the same object, so title is reachable by two routes.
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
    // Awoken once, although it is both a subview of root and an outlet.
    EXPECT_EQ(title->awoken, 1);
    EXPECT_EQ(title->superview(), first.topLevelViews[0].get());
    Nib::resetForTesting();
}
