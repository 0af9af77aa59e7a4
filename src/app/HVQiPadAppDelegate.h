/*
 * Declares the tablet's app delegate and the side panel controller it places at the root of the
 * window. The panel announces its closing through a one-method interface that the app delegate
 * implements. The delegate owns the controllers through shared pointers, which stay null until
 * didFinishLaunchingWithOptions fills them.
 */
#pragma once

#include "app/HVQAppDelegate.h"
#include "articles/HVQArticleTransitions.h"
#include "fronts/HVQSectionsPanelPresenter.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "fronts/HVQiPadSectionListViewController.h"

#include "platform/sdk/SidePanelController.h"
#include "platform/ui/NavigationController.h"

#include <memory>
#include <vector>

// Declared ahead because the interface below takes the controller by reference before its
// definition.
class HVQSidePanelViewController;

class HVQSidePanelViewControllerDelegate {
public:
    virtual ~HVQSidePanelViewControllerDelegate() = default;
    // Called from panelsDidClose, and only while the panel's delegate is still alive.
    virtual void sidePanelControllerDidClosePanels(HVQSidePanelViewController& controller) = 0;
};

// The window's root: the section list on the left, the front in the centre.
class HVQSidePanelViewController : public sdk::SidePanelController {
public:
    std::string className() const override { return "HVQSidePanelViewController"; }
    // Weak because the app delegate owns the panel; a shared pointer back would form a cycle that
    // neither could leave.
    std::weak_ptr<HVQSidePanelViewControllerDelegate> delegate;

    void viewDidLoad() override;
    ui::ViewController* childViewControllerForStatusBarStyle() const override;
    // The empty body replaces the base's styling of single panels; the container still gets its
    // shadow from styleContainer.
    void stylePanel(ui::View&) override { }
    void styleContainer(ui::View& container, bool animate, double duration) override;
    // Null, so this class supplies no button for the centre panel.
    std::shared_ptr<ui::BarButtonItem> centerPanelButton() override { return nullptr; }
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    void panelsDidClose() override;

    // True when every controller in the list, and every one below it, agrees to rotate; an empty
    // list counts as agreement.
    static bool childViewControllersAllowRotation(std::vector<std::shared_ptr<ui::ViewController>> const& controllers);
};

// The delegate class the entry point names: the shared launch, then the
// tablet's window with the side panel.
class HVQiPadAppDelegate : public HVQAppDelegate,
                           public HVQSidePanelViewControllerDelegate,
                           public HVQSectionsPanelPresenter {
public:
    // The delegate must already be held by a shared pointer, since the launch calls
    // shared_from_this.
    bool didFinishLaunchingWithOptions(ui::Application& application, core::Value const& options) override;
    void applicationWillEnterForeground(ui::Application& application) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void loadSections() override;
    void sectionsUpdated() override;
    void handleSwitchToSectionNotification(core::Notification const& notification) override;
    // Drops any presented screen and returns the front to its root without animation; does nothing
    // before the front's navigation exists.
    void switchToSection(
        std::shared_ptr<HVQSection> const& section, core::Value const& referringData, bool shouldScrollToTop) override;
    void sidePanelControllerDidClosePanels(HVQSidePanelViewController& controller) override;

    // The shared steps, then the testers' commands and AirDrop (HVQiPadAppDelegate+Links.cpp).
    bool openURL(ui::Application& application, std::string const& url, core::Value const& options) override;
    // A tester's command in the app's own scheme, outside store builds; false when the URL is none.
    bool handleTesterCommandURL(core::URL const& url);
    using HVQAppDelegate::presentArticle;
    // Queued until the interface is available, so the article may appear well after the call
    // returns. The using declaration above keeps the base's other overloads callable beside this
    // one.
    void presentArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
        std::string const& referringSource, bool modal, bool share, std::function<void()> completion) override;

    void toggleSectionsPanel() override;
    // Leaves an open panel open. With edit set, the list's edit button is also tapped a second
    // later, whether or not the panel had to be opened.
    void openSectionsPanel(bool edit) override;
    void beginGeneratingRotationEventsIfNecessary();

    // This and the accessors below return references to the members; copy the pointer to keep a
    // controller longer than the delegate.
    std::shared_ptr<HVQiPadSectionFrontViewController> const& mainViewController() const { return m_main; }
    std::shared_ptr<ui::NavigationController> const& sectionFrontNavigationController() const
    {
        return m_frontNavigation;
    }
    std::shared_ptr<HVQSidePanelViewController> const& sidePanelViewController() const { return m_sidePanel; }
    std::shared_ptr<HVQiPadSectionListViewController> const& sectionsListController() const { return m_list; }

protected:
    void registerForApplicationEventNotifications() override;

private:
    // Both helpers need the front, and this one the side panel too, so the launch calls them after
    // making the controllers.
    void shareCentreDragsWithTheSidePanel();
    void installFrontPresentation();
    std::shared_ptr<HVQiPadSectionFrontViewController> m_main;
    std::shared_ptr<ui::NavigationController> m_frontNavigation;
    // Wraps m_list and fills the left panel, as m_frontNavigation wraps m_main and fills the
    // centre.
    std::shared_ptr<ui::NavigationController> m_listNavigation;
    std::shared_ptr<HVQSidePanelViewController> m_sidePanel;
    std::shared_ptr<HVQiPadSectionListViewController> m_list;
    // The zoom and pinch between the front and the article pager.
    std::shared_ptr<HVQiPadSectionFrontTransitionController> m_frontTransitions;
};
