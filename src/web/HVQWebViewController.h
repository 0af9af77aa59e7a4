#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class HVQArticle;
class HVQPlaceholderView;

namespace ui {
class NavigationController;
}

// The in-app browser. Until the web view exists it shows a labelled box
// naming the page, keeps the pages it was asked to load, and writes each
// load to sdk::CallLog under "web".
class HVQWebViewController : public ui::ViewController {
public:
    // Null for an empty URL or one the browser cannot open.
    static std::shared_ptr<ui::NavigationController> modalWebViewNavigationControllerWithURL(std::string const& url);
    static std::shared_ptr<ui::NavigationController> modalWebViewNavigationControllerWithURL(
        std::string const& url, std::string const& shareURL);
    static std::shared_ptr<ui::NavigationController> modalWebViewNavigationControllerWithURL(
        std::string const& url, std::string const& shareURL, std::shared_ptr<HVQArticle> articleToSave);
    // Presents the browser with the title when it can open the URL.
    static bool presentModalWebViewWithURL(
        std::string const& url, std::string const& title, ui::ViewController& fromViewController);
    // http and https pages.
    static bool canOpenURL(std::string const& url);

    HVQWebViewController(std::string url, std::string shareURL, std::shared_ptr<HVQArticle> articleToSave,
        std::optional<std::string> referringSource, bool shouldShowShareViewController);

    std::string const& url() const { return m_url; }
    std::string const& shareURL() const { return m_shareURL; }
    std::shared_ptr<HVQArticle> const& articleToSave() const { return m_articleToSave; }
    std::optional<std::string> const& referringSource() const { return m_referringSource; }
    bool shouldShowShareViewController() const { return m_shouldShowShareViewController; }
    std::optional<std::string> const& overriddenTitle() const { return m_overriddenTitle; }
    void setOverriddenTitle(std::optional<std::string> title);
    // The pages loaded, in order.
    std::vector<std::string> const& loadedURLs() const { return m_loadedURLs; }
    void loadURL(std::string const& url);

    void loadView() override;
    void viewDidLoad() override;

private:
    std::string m_url;
    std::string m_shareURL;
    std::shared_ptr<HVQArticle> m_articleToSave;
    std::optional<std::string> m_referringSource;
    bool m_shouldShowShareViewController;
    std::optional<std::string> m_overriddenTitle;
    std::vector<std::string> m_loadedURLs;
    std::shared_ptr<HVQPlaceholderView> m_page;
};
