#pragma once

#include "platform/core/Error.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Image;
}

namespace ui {
class ImageView;
class ViewController;
}

namespace sdk {

// The ad-serving SDK: banner views that ask the ad server for a creative of
// one of their sizes, draw its image and open its click URL when tapped.
//
// The ad server answers GET <base>/ads/v1/ad with
//   iu   the ad-unit path      sz   the sizes, "WxH,WxH"
//   t    the key-values as a form ("k=v&k=v")   url  the content URL
//   lat, lon, acc  the location, when the request has one
// with {"creative": null} (no fill) or {"creative": {"id", "width", "height",
// "image" (http(s) URL of a PNG or JPEG, drawn at any scale), "click"
// (http(s) URL), "events": [{"name", "info"}] (app events sent when the
// creative is tapped, in place of the click)}}.

inline constexpr std::string_view AdErrorDomain = "sdk.AdServer";
enum AdErrorCode : std::int64_t {
    AdErrorNoFill = 1, // the server had no ad for the slot
    AdErrorNetwork = 2, // the request or the creative's image did not load
    AdErrorInvalidResponse = 3, // an answer that is no creative, or of a size the slot does not take
    AdErrorInvalidRequest = 4, // no ad unit, no server or no size
};

struct AdLocation {
    double latitude = 0;
    double longitude = 0;
    double horizontalAccuracy = 0;
};

struct AdRequest {
    std::optional<AdLocation> location;
    std::string contentURL;
    std::map<std::string, std::string> customTargeting;
};

// Where the ad server is, for every banner of the process.
class AdServer {
public:
    static void setBaseURL(std::string base);
    static std::string baseURL();
    static void resetForTesting();
};

class BannerView;

// Ends a banner's load from the loading machinery.
struct BannerViewLoads {
    static void finish(BannerView& view, std::uint64_t generation, std::optional<core::Error> error,
        std::function<void(BannerView&)> const& apply);
};

// Told on the main thread, once per load, of its result; asked before a
// tapped creative opens its click URL.
class BannerViewDelegate {
public:
    virtual ~BannerViewDelegate() = default;
    virtual void bannerViewDidReceiveAd(BannerView&) { }
    virtual void bannerViewDidFailToReceiveAd(BannerView&, core::Error const&) { }
    virtual void bannerViewDidReceiveAppEvent(BannerView&, std::string const& /*name*/, std::string const& /*info*/) { }
    virtual void bannerViewWillChangeAdSizeTo(BannerView&, gfx::Size) { }
    // Whether the SDK may open the URL itself (in the system browser).
    virtual bool bannerViewShouldOpenClickURL(BannerView&, std::string const& /*url*/) { return true; }
};

class BannerView : public ui::View {
public:
    explicit BannerView(gfx::Size adSize);
    void didInit();

    gfx::Size adSize() const { return m_adSize; }
    // A new size; reloads the last request when asked and one was made.
    virtual void setAdSize(gfx::Size size, bool reload);
    std::vector<gfx::Size> const& validAdSizes() const { return m_validAdSizes; }
    void setValidAdSizes(std::vector<gfx::Size> sizes) { m_validAdSizes = std::move(sizes); }
    std::string const& adUnitID() const { return m_adUnitID; }
    void setAdUnitID(std::string id) { m_adUnitID = std::move(id); }
    std::weak_ptr<ui::ViewController> const& rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::weak_ptr<ui::ViewController> controller)
    {
        m_rootViewController = std::move(controller);
    }
    std::weak_ptr<BannerViewDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<BannerViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Asks the server; the delegate hears the result on the main thread.
    void loadRequest(AdRequest request);
    bool isLoading() const { return m_loading; }

    // The creative shown, if any.
    std::optional<std::string> const& creativeID() const { return m_creativeID; }
    // The creative's click URL, only when it is http or https.
    std::optional<std::string> const& clickURL() const { return m_clickURL; }
    std::shared_ptr<ui::ImageView> const& creativeImageView() const { return m_imageView; }
    // A URL the banner was asked to show in place of its creative (a paid
    // post's page).
    std::optional<std::string> const& loadedPageURL() const { return m_loadedPageURL; }
    void loadPageURL(std::string url) { m_loadedPageURL = std::move(url); }

    // What a tap on the creative does: its app events, or its click URL
    // when the delegate lets the SDK open it. Whether anything happened.
    bool performClick();

    // A new frame size becomes the ad size, and the ad is asked for again
    // at it.
    void setFrame(gfx::Rect frame) override;
    void layoutSubviews() override;

private:
    friend struct BannerViewLoads;
    // A result for an older load than the latest is dropped.
    void finishLoad(
        std::uint64_t generation, std::optional<core::Error> error, std::function<void(BannerView&)> const& apply);
    void showCreative(std::string id, gfx::Size size, std::optional<std::string> click,
        std::vector<std::pair<std::string, std::string>> events, std::shared_ptr<gfx::Image const> image);

    gfx::Size m_adSize;
    std::vector<gfx::Size> m_validAdSizes;
    std::string m_adUnitID;
    std::weak_ptr<ui::ViewController> m_rootViewController;
    std::weak_ptr<BannerViewDelegate> m_delegate;
    std::optional<AdRequest> m_lastRequest;
    std::uint64_t m_generation = 0;
    bool m_loading = false;
    std::optional<std::string> m_creativeID;
    std::optional<std::string> m_clickURL;
    std::vector<std::pair<std::string, std::string>> m_appEvents;
    std::optional<std::string> m_loadedPageURL;
    std::shared_ptr<ui::ImageView> m_imageView;
};

}

namespace sdk {

class Interstitial;

// Told on the main thread of an interstitial's load and of its screen
// going away.
class InterstitialDelegate {
public:
    virtual ~InterstitialDelegate() = default;
    virtual void interstitialDidReceiveAd(Interstitial&) { }
    virtual void interstitialDidFailToReceiveAd(Interstitial&, core::Error const&) { }
    virtual void interstitialWillDismissScreen(Interstitial&) { }
    virtual void interstitialDidDismissScreen(Interstitial&) { }
    // Whether the SDK may open a tapped creative's URL itself.
    virtual bool interstitialShouldOpenClickURL(Interstitial&, std::string const& /*url*/) { return true; }
};

// A full-screen ad the SDK draws itself: loaded for the screen's size from
// the ad server, presented over a view controller with a close button.
class Interstitial : public BannerViewDelegate, public std::enable_shared_from_this<Interstitial> {
public:
    explicit Interstitial(std::string adUnitID);

    std::string const& adUnitID() const { return m_adUnitID; }
    std::weak_ptr<InterstitialDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<InterstitialDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadRequest(AdRequest request);
    bool isReady() const { return m_ready; }
    // Presents the creative full screen; nothing before it is ready.
    void presentFromRootViewController(ui::ViewController& root);
    // What the close button does.
    void dismiss();
    std::shared_ptr<BannerView> const& bannerView() const { return m_banner; }
    std::shared_ptr<ui::ViewController> presentedController() const { return m_controller; }

    void bannerViewDidReceiveAd(BannerView&) override;
    void bannerViewDidFailToReceiveAd(BannerView&, core::Error const& error) override;
    bool bannerViewShouldOpenClickURL(BannerView&, std::string const& url) override;

private:
    std::string m_adUnitID;
    std::weak_ptr<InterstitialDelegate> m_delegate;
    std::shared_ptr<BannerView> m_banner;
    std::shared_ptr<ui::ViewController> m_controller;
    bool m_ready = false;
};

}
