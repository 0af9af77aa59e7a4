#pragma once

#include "platform/core/URL.h"
#include "platform/web/WebView.h"

#include <memory>
#include <string>
#include <vector>

class HVQArticleEmbeddedInteractive;
class HVQPlaceHolderImageWebView;
class HVQTwitterTweetInteractive;
class HVQWebViewContainerView;
class HVQYouTubeVideoInteractive;

// The screen that hosts embedded content; every member is optional.
class HVQArticleEmbeddedInteractiveDelegate {
public:
    virtual ~HVQArticleEmbeddedInteractiveDelegate() = default;
    virtual void articleEmbeddedInteractiveWebViewDidResizeHeightToHeight(web::WebView&, double /*height*/) { }
    virtual void articleEmbeddedInteractiveWebViewDidTapURL(web::WebView&, core::URL const&) { }
    virtual bool respondsToDidTapMailTo() const { return false; }
    virtual void articleEmbeddedInteractiveWebViewDidTapMailToRecipients(web::WebView&,
        std::vector<std::string> const& /*recipients*/, std::string const& /*subject*/, std::string const& /*body*/)
    {
    }
    virtual void articleEmbeddedInteractiveWebViewWillScrollToElementAtYOrigin(web::WebView&, double /*y*/) { }
};

// A mail link read into its parts: the recipients of the path and of "to",
// "subject" and "body", percent-decoded.
struct HVQMailtoURL {
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
    static HVQMailtoURL parse(core::URL const& url);
};

// Builds the web views of an article body's embedded content (interactives,
// tweets, videos), decides what their navigations do and keeps track of the
// one video that plays. Main thread only. Made with std::make_shared.
class HVQArticleEmbeddedInteractiveController
    : public web::NavigationDelegate,
      public web::ScriptMessageHandler,
      public std::enable_shared_from_this<HVQArticleEmbeddedInteractiveController> {
public:
    static constexpr std::string_view resizeReportURL = "hvqinteractive://resizedcontent";
    static constexpr std::string_view scriptHandlerName = "callbackHandler";

    std::weak_ptr<HVQArticleEmbeddedInteractiveDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQArticleEmbeddedInteractiveDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<HVQPlaceHolderImageWebView> const& currentlyPlayingYouTubeWebView() const { return m_playing; }
    bool isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused() const { return m_autoPaused; }
    long youTubePlayerState() const { return m_playerState; }

    std::shared_ptr<HVQWebViewContainerView> webContainerViewForArticleEmbeddedInteractive(
        HVQArticleEmbeddedInteractive const& interactive, double viewWidth);
    std::shared_ptr<HVQPlaceHolderImageWebView> sprinkleViewForArticleEmbeddedInteractive(
        HVQArticleEmbeddedInteractive const& interactive, double viewWidth);
    std::shared_ptr<HVQPlaceHolderImageWebView> sprinkleViewForTwitterTweetInteractive(
        HVQTwitterTweetInteractive const* tweet);
    std::shared_ptr<HVQPlaceHolderImageWebView> sprinkleViewForYouTubeVideoInteractive(
        HVQYouTubeVideoInteractive const& video, double viewWidth);

    void pauseCurrentlyPlayingYouTubeVideo();
    void resumeCurrentlyPlayingYouTubeVideo();
    void automaticallyPauseCurrentlyPlayingYouTubeVideo();
    void resumeAutomaticallyPausedCurrentlyPlayingYouTubeVideo();

    static double webViewWidthForArticleEmbeddedInteractive(
        HVQArticleEmbeddedInteractive const& interactive, double viewWidth);
    // The interactive's URL with only viewportWidth and hvqapp as its query.
    static std::string interactiveURLWithURL(std::string const& url, double viewportWidth);
    // The bundle's video page for the item; empty when the page is missing.
    static std::string getHTMLForYouTubeInteractive(HVQYouTubeVideoInteractive const& video);

    std::shared_ptr<HVQPlaceHolderImageWebView> newPlaceholderImageWebViewWithFrame(gfx::Rect frame, bool isExternal);

    void decidePolicyForNavigationAction(web::WebView&, web::NavigationAction const&,
        std::function<void(web::NavigationActionPolicy)> decisionHandler) override;
    void didStartProvisionalNavigation(web::WebView&) override;
    void didFinishNavigation(web::WebView&) override;
    void didFailNavigation(web::WebView&, core::Error const&) override;
    void didReceiveScriptMessage(web::ScriptMessage const& message) override;
    // Script messages name no sender; each external view posts through a
    // handler of its own that names it.
    void didReceiveScriptMessageFromWebView(web::ScriptMessage const& message, HVQPlaceHolderImageWebView* sender);

private:
    void evaluate(std::string const& script);

    std::weak_ptr<HVQArticleEmbeddedInteractiveDelegate> m_delegate;
    std::shared_ptr<HVQPlaceHolderImageWebView> m_playing;
    bool m_autoPaused = false;
    long m_playerState = 0;
    std::vector<std::shared_ptr<web::ScriptMessageHandler>> m_senderHandlers;
};
