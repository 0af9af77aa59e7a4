/*
 * Builds the inputs that layout tests give to a front: images, stories and sections filled through
 * their setters, an Owner that answers the layout's questions, and a window arranged around the
 * front. Stories go into a section, sections into the Owner, and the layout reads them back
 * through the delegate calls. The Owner's answers come from plain public fields, so a test changes
 * one and the next call sees it.
 */
#pragma once

#include "fronts/HVQiPadSectionFrontLayout.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fronttest {

// As the launch shows a front: in a navigation controller in the side
// panel's centre, a list on the left. Answers the navigation controller.
inline std::shared_ptr<ui::NavigationController> showInSidePanel(
    ui::Window& window, std::shared_ptr<ui::ViewController> front, bool navigationBarHidden)
{
    auto navigation = core::make<ui::NavigationController>(std::move(front));
    navigation->setNavigationBarHidden(navigationBarHidden);
    auto panel = core::make<sdk::SidePanelController>();
    panel->setLeftFixedWidth(320);
    // The left side gets an empty view controller in its own navigation controller, so the centre
    // has a neighbour 320 points wide to share the window with.
    panel->setLeftPanel(core::make<ui::NavigationController>(core::make<ui::ViewController>()));
    panel->setCenterPanel(navigation);
    window.setRootViewController(panel);
    window.makeKeyAndVisible();
    return navigation;
}

// The layout's owner in tests: sections, orientation and expansion as set.
struct Owner : HVQiPadSectionFrontLayoutDelegate {
    std::vector<std::shared_ptr<HVQSection>> sections;
    ui::InterfaceOrientation orientation = ui::InterfaceOrientation::LandscapeLeft;
    std::set<std::string> expanded;
    bool strip = false;
    bool articleOpen = false;

    std::vector<std::shared_ptr<HVQSection>> sectionsForLayout(HVQiPadSectionFrontLayout&) override { return sections; }
    ui::InterfaceOrientation interfaceOrientation() const override { return orientation; }
    bool sectionIsExpanded(HVQSection const& section) const override
    {
        // Top news counts as expanded whatever the set holds; another section does so once its
        // unique feed name is in `expanded`. With an empty set, then, top news alone is open.
        return section.isTopNews() || expanded.contains(section.uniqueFeedName());
    }
    bool sectionIsPermanentlyExpanded(HVQSection const& section) const override { return section.isTopNews(); }
    bool shouldShowWhatYouMissedContent() const override { return strip; }
    bool isArticleOpened() const override { return articleOpen; }
};

inline std::shared_ptr<HVQImage> image(double width, double height, std::string url = "http://127.0.0.1/i.jpg")
{
    auto picture = std::make_shared<HVQImage>();
    picture->setWidth(width);
    picture->setHeight(height);
    picture->setUrl(std::move(url));
    return picture;
}

inline std::shared_ptr<HVQArticle> article(std::string headline, std::shared_ptr<HVQMultimedia> media = nullptr)
{
    // The headline also goes into the summary and the URL, so it is copied here and not moved.
    // Stories with the same headline get the same URL.
    auto story = std::make_shared<HVQArticle>();
    story->setHeadline(headline);
    story->setSummary("A summary of " + headline + " in a sentence or two.");
    story->setUrl("http://127.0.0.1/" + headline + ".html");
    story->setPromotionalMedia(std::move(media));
    return story;
}

inline std::shared_ptr<HVQSection> section(
    std::string feedName, std::vector<std::shared_ptr<HVQArticle>> articles = {}, std::string style = "HVQNewsStyle")
{
    auto result = std::make_shared<HVQSection>();
    // The feed name doubles as the title, hence two copies of it; a test that needs them to differ
    // sets the title afterwards.
    result->setUniqueFeedName(feedName);
    result->setTitle(feedName);
    result->setSectionStyleString(std::move(style));
    result->setArticleSet(std::move(articles));
    return result;
}

inline std::vector<std::shared_ptr<HVQArticle>> articles(int count, std::string const& prefix = "story")
{
    std::vector<std::shared_ptr<HVQArticle>> list;
    // Numbering starts at one: a count of 3 gives story1, story2 and story3, each with its own
    // URL. Zero or a negative count gives an empty list.
    for (int i = 0; i < count; ++i)
        list.push_back(article(prefix + std::to_string(i + 1)));
    return list;
}

}
