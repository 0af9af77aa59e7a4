/*
 * Runs a small sample application from launch to screenshots, once by a script the test interprets
 * itself and once through the script environment. SampleDelegate builds the screens: a navigation
 * stack of TextScreens, a form sheet over it and an alert over the sheet. Buttons lead from one
 * screen to the next, so the scripts reach them by tapping. Launch must come first, because it
 * creates the navigation controller that later steps push on and present from.
 */
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/text/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/AppScriptEnvironment.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace ui;

namespace {

// A screen with a headline and a few lines of text, laid out in layoutSubviews.
class TextScreen : public ViewController {
public:
    TextScreen(std::string title, std::string body)
        : m_body(std::move(body))
    {
        ViewController::setTitle(std::move(title));
    }
    // The labels are made without a frame; viewDidLayoutSubviews() gives them one when the bounds
    // are known. The headline copies the title here, so the constructor has to set it first.
    void viewDidLoad() override
    {
        m_headline = core::make<Label>();
        m_headline->setText(title());
        m_headline->setFont(text::Font::boldSystemFont(28));
        view()->addSubview(m_headline);
        m_text = core::make<Label>();
        m_text->setText(m_body);
        // Zero lines means no limit, so the text wraps to the height sizeThatFits() finds.
        m_text->setNumberOfLines(0);
        m_text->setFont(text::Font::systemFont(17));
        m_text->setTextColor(gfx::Color::white(0.25));
        view()->addSubview(m_text);
    }
    // Works from the current bounds, so a rotation lays the text out again: across the full window
    // it is 1024 - 80 = 944 points wide in landscape and 688 in portrait. The text starts 48 below
    // the headline's top, its 36 points plus a gap of 12.
    void viewDidLayoutSubviews() override
    {
        auto b = view()->bounds();
        double top = topLayoutGuideLength() + 24;
        m_headline->setFrame({ 40, top, b.size.width - 80, 36 });
        auto size = m_text->sizeThatFits({ b.size.width - 80, 1000 });
        m_text->setFrame({ 40, top + 48, b.size.width - 80, size.height });
    }
    void addButton(std::string title, std::function<void()> action)
    {
        auto button = core::make<Button>(ButtonType::System);
        button->setTitle(title, 0);
        button->titleLabel()->setFont(text::Font::systemFont(20));
        button->addTarget([action](Control&, Event*) { action(); }, ControlEventTouchUpInside);
        button->sizeToFit();
        auto frame = button->frame();
        // Buttons stack downwards by a running count: the first at y 300, the second at 350. The
        // width comes from sizeToFit(), which therefore has to run first, plus 16 points.
        button->setFrame({ 40, 300 + 50.0 * static_cast<double>(m_buttons++), frame.size.width + 16, 44 });
        view()->addSubview(button);
    }

private:
    std::string m_body;
    std::shared_ptr<Label> m_headline;
    std::shared_ptr<Label> m_text;
    int m_buttons = 0;
};

// The button actions hold a plain this, so the delegate has to outlive the screens it makes; the
// tests keep it in a shared pointer.
class SampleDelegate : public ApplicationDelegate, public AlertViewDelegate {
public:
    explicit SampleDelegate(std::shared_ptr<Window> window)
        : m_window(std::move(window))
    {
    }
    std::shared_ptr<Window> window() const override { return m_window; }
    bool didFinishLaunchingWithOptions(Application&, core::Value const&) override
    {
        auto sections = core::make<TextScreen>(
            "Sections", "Top News, World, U.S., Politics, Business, Technology, Science, Health, Sports, Arts, Style.");
        navigation = core::make<NavigationController>(sections);
        std::weak_ptr<NavigationController> nav = navigation;
        sections->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>(
            "Open", BarButtonItemStyle::Plain, [this](BarButtonItem&) { openArticle(); }));
        m_window->setRootViewController(navigation);
        m_window->makeKeyAndVisible();
        return true;
    }
    void openArticle()
    {
        auto article = core::make<TextScreen>("Lead story",
            "The story that leads the front page, with a paragraph of text that wraps over several lines so the "
            "picture shows how a screen lays out under a navigation bar.");
        article->navigationItem().setRightBarButtonItem(
            std::make_shared<BarButtonItem>(BarButtonSystemItem::Action, [this](BarButtonItem&) { openSettings(); }));
        navigation->pushViewController(article, true);
    }
    void openSettings()
    {
        auto settings = core::make<TextScreen>("Settings", "Account, notifications and text size.");
        auto sheet = core::make<NavigationController>(settings);
        sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        // The sheet owns the settings screen, which holds the button and its action, so a shared
        // pointer in the action would keep the sheet alive in a circle.
        std::weak_ptr<NavigationController> weak = sheet;
        settings->navigationItem().setRightBarButtonItem(
            std::make_shared<BarButtonItem>(BarButtonSystemItem::Done, [weak](BarButtonItem&) {
                if (auto s = weak.lock())
                    s->dismissViewController(true);
            }));
        settings->addButton("Sign Out", [this] {
            auto alert = std::make_shared<AlertView>("Sign out?", "You can sign in again at any time from Settings.",
                std::static_pointer_cast<AlertViewDelegate>(self.lock()), "Cancel",
                std::vector<std::string> { "Sign Out" });
            alert->show();
        });
        // Presented from whatever is on top of the stack, here the article, so dismissing the
        // sheet leads back to it.
        navigation->topViewController()->presentViewController(sheet, true);
    }
    void clickedButtonAtIndex(AlertView&, long index) override { clicked.push_back(index); }

    std::shared_ptr<NavigationController> navigation;
    // Set by the test after construction, since the alert takes its delegate as a shared pointer.
    // It is weak so that the object does not keep itself alive; left unset, lock() gives null and
    // no click is recorded.
    std::weak_ptr<SampleDelegate> self;
    std::vector<long> clicked;

private:
    std::shared_ptr<Window> m_window;
};

}

TEST(SampleStack, AScriptDrivesANavigationStackASheetAndAnAlert)
{
    ui::testing::Harness h;
    auto delegate = std::make_shared<SampleDelegate>(h.windowHandle());
    delegate->self = delegate;
    ui::testing::AppDriver driver(delegate);

    // App commands go to the driver; "tap-title" taps the button showing a
    // title, "screenshot" writes a PNG of the key window.
    std::string script = R"(launch
tap-title Open
screenshot 1-article
tap-title Share
screenshot 2-sheet
tap-title Sign Out
screenshot 3-alert
alert-tap 0
rotate portrait
screenshot 4-portrait
tap-title Done
tap-title Back
screenshot 5-back)";
    std::istringstream lines(script);
    std::string line;
    std::vector<std::string> shots;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        auto space = line.find(' ');
        std::string command = line.substr(0, space);
        // Splits at the first space, so "Sign Out" stays one argument; a line without a space is a
        // command with an empty rest.
        std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (command == "tap-title") {
            h.runUntilIdle();
            // The accessibility label counts as well as the title: the Action item is given no
            // title and is found as "Share". Buttons that are in no window are passed over.
            auto button = h.find<Button>(
                [&](Button& b) { return (b.currentTitle() == rest || b.accessibilityLabel() == rest) && b.window(); });
            ASSERT_TRUE(button) << ui::testing::Harness::dumpTree(h.window());
            ASSERT_TRUE(h.touches().tap(h.centerOf(*button)));
            ASSERT_TRUE(h.finishTouches());
        } else if (command == "screenshot") {
            h.runUntilIdle();
            auto path = h.writePNG(rest);
            ASSERT_TRUE(path);
            shots.push_back(path.value());
        } else {
            std::vector<std::string> arguments;
            // An empty rest becomes no argument at all, not one empty string.
            if (!rest.empty())
                arguments.push_back(rest);
            ASSERT_TRUE(driver.perform(command, arguments));
        }
        // Lets pushes, sheets and rotations settle before the next line looks for a button.
        h.runUntilIdle();
    }
    EXPECT_EQ(shots.size(), 5u);
    EXPECT_EQ(delegate->clicked, (std::vector<long> { 0 }));
    // Back has popped the article, so the root is left, and Done has taken the sheet away. The
    // window stays portrait because no later line turns it back.
    EXPECT_EQ(delegate->navigation->viewControllers().size(), 1u);
    EXPECT_EQ(delegate->navigation->presentedViewController(), nullptr);
    EXPECT_EQ(h.window().bounds().size, (gfx::Size { 768, 1024 }));
}

// SampleDelegate overrides no handler for fetches, URLs, pushes or memory warnings, so those lines
// meet the base class and must leave the stack as it was.
TEST(SampleStack, TheTextScriptReachesTheApplicationThroughTheDriver)
{
    ui::testing::Harness h;
    auto delegate = std::make_shared<SampleDelegate>(h.windowHandle());
    delegate->self = delegate;
    ui::testing::AppDriver driver(delegate);
    ui::testing::AppScriptEnvironment environment(h, driver);
    auto ran = environment.run("launch\nwait 0.1\n"
                               "tap 1000 42   # the Open item\n"
                               "wait 1\n"
                               "screenshot scripted-article.png\n"
                               "rotate portrait\n"
                               "background\nfetch\nforeground\nmemory-warning\n"
                               "open-url hovaquin://article/1\n"
                               "push {\"aps\":{}}\n"
                               "screenshot scripted-portrait.png\n");
    ASSERT_TRUE(ran) << ran.error().localizedDescription();
    EXPECT_EQ(Application::shared().applicationState(), ApplicationState::Active);
    // The root and the article, which the tap at x 1000 opened; nothing in this script goes back.
    EXPECT_EQ(delegate->navigation->viewControllers().size(), 2u);
    EXPECT_EQ(h.window().bounds().size, (gfx::Size { 768, 1024 }));
}
