/*
 * Fetches an ad creative over the network and shows it, in a banner or as a full-screen
 * interstitial. A banner's loadRequest asks the server at the shared base URL for a creative,
 * checks the answer, fetches the picture and posts the outcome to the main queue. There finishLoad
 * drops an outdated outcome, or else applies the creative and tells the delegate. An interstitial
 * wraps a screen-sized banner, acts as its delegate and passes the calls on to its own. The base
 * URL has to be set before a load, as an empty one makes the load fail.
 */
#include "platform/sdk/AdServer.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/URL.h"
#include "platform/core/WorkTracker.h"
#include "platform/gfx/Image.h"
#include "platform/net/URLResponse.h"
#include "platform/net/URLSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <mutex>

namespace sdk {

namespace {

    std::mutex baseMutex;
    std::string serverBase; // guarded by baseMutex

    std::string escape(std::string_view text) { return core::escapeURIComponent(text); }

    // The form sizes take in the request and in messages, rounded to whole points: 320 by 50 gives
    // "320x50", and a width of 300.5 gives 301.
    std::string sizeText(gfx::Size size)
    {
        return fmt::format(
            "{}x{}", static_cast<long>(std::lround(size.width)), static_cast<long>(std::lround(size.height)));
    }

    bool isWebURL(std::string_view text)
    {
        auto url = core::URL::parse(text);
        return url && (url->scheme() == "http" || url->scheme() == "https") && !url->host().empty();
    }

    core::Error adError(AdErrorCode code, std::string message)
    {
        return core::Error(std::string(AdErrorDomain), code, std::move(message));
    }

    // What readAnswer has checked and a banner can show. click is empty both when the server sent
    // none and when the one it sent was refused; events keep the server's order.
    struct Creative {
        std::string id;
        gfx::Size size;
        std::string image;
        std::optional<std::string> click;
        std::vector<std::pair<std::string, std::string>> events;
    };

    // The creative of an answer; nullopt for no fill, an error for anything
    // that is not a usable creative for these sizes.
    core::Result<std::optional<Creative>> readAnswer(std::string const& body, std::vector<gfx::Size> const& sizes)
    {
        auto parsed = core::Json::parse(body);
        if (!parsed || !parsed.value().isDictionary())
            return adError(AdErrorInvalidResponse, "The ad server's answer is not a creative.");
        // A null creative is the server's way of saying it has nothing to show. It has to be told
        // apart before the field checks below, which would turn it into an invalid answer.
        auto const& creative = parsed.value()["creative"];
        if (creative.isNull())
            return std::optional<Creative>();
        auto const* id = creative["id"].asString();
        auto const* image = creative["image"].asString();
        if (!creative.isDictionary() || !id || !image || !creative["width"].isNumber()
            || !creative["height"].isNumber())
            return adError(AdErrorInvalidResponse, "The ad server's answer is not a creative.");
        Creative result;
        result.id = std::string(*id);
        result.size = { creative["width"].doubleValue(), creative["height"].doubleValue() };
        // The match is exact, without rounding or tolerance: a slot taking 320x50 and 300x250
        // accepts a 300x250 creative and refuses one of 300x251. Without it showCreative would
        // resize the banner to whatever the server sent.
        bool known = false;
        for (auto const& size : sizes)
            known = known || (size.width == result.size.width && size.height == result.size.height);
        if (!known)
            return adError(AdErrorInvalidResponse,
                fmt::format("The creative's size {} is not one the slot takes.", sizeText(result.size)));
        // A bad image address fails the whole answer, while a bad click address below costs only
        // the click. The image request relies on this check when it parses the address again.
        if (!isWebURL(*image))
            return adError(AdErrorInvalidResponse, "The creative's image is not on the web.");
        result.image = std::string(*image);
        if (auto const* click = creative["click"].asString()) {
            // A creative may only send the reader to a web page.
            if (isWebURL(*click))
                result.click = std::string(*click);
            else
                core::log::warning("ad creative {}: click URL refused, it is not http or https", result.id);
        }
        if (auto const* events = creative["events"].asArray()) {
            for (auto const& event : *events) {
                auto const* name = event["name"].asString();
                auto const* info = event["info"].asString();
                // An event without a name is skipped and the rest are kept; one without info is
                // delivered with an empty string.
                if (name && !name->empty())
                    result.events.emplace_back(std::string(*name), info ? std::string(*info) : std::string());
            }
        }
        return std::optional<Creative>(std::move(result));
    }

    // The end of one load, posted to the main queue. A result dropped
    // unrun (the run loop cleared at exit) still ends the load, as a
    // failure, so whoever waits on it lets go of what it holds.
    struct LoadEnd {
        std::weak_ptr<BannerView> banner;
        // The banner's m_generation when the load began; finishLoad compares the two to tell an
        // outdated end.
        std::uint64_t generation = 0;
        std::function<void(BannerView&)> apply; // the creative, on success
        std::optional<core::Error> error;
        bool delivered = false;

        void deliver()
        {
            // Set first, so that the destructor does not report the same load a second time as
            // abandoned.
            delivered = true;
            if (auto view = banner.lock())
                BannerViewLoads::finish(*view, generation, error, apply);
        }
        ~LoadEnd()
        {
            if (delivered)
                return;
            if (auto view = banner.lock())
                BannerViewLoads::finish(*view, generation, adError(AdErrorNetwork, "The ad load was abandoned."), {});
        }
    };

    // A creative's picture, drawn at the scale that fits its size in points,
    // decoded once for every banner that shows it while one still does: the
    // slots of a front often show the same creative. Null when it does not read.
    std::shared_ptr<gfx::Image const> creativeImage(std::string const& url, std::string const& bytes, double width)
    {
        // Guards shown; entries whose picture went are dropped as others come.
        static std::mutex mutex;
        // Never freed, so a load that ends while the process exits still finds the map. It holds
        // weak pointers only: the banners keep the pictures alive, not this cache.
        static auto* shown = new std::map<std::string, std::weak_ptr<gfx::Image const>, std::less<>>;
        // The same address may come to serve other bytes.
        auto key = fmt::format("{}#{:x}#{}", url, std::hash<std::string_view> {}(bytes), width);
        {
            // The lock covers only the lookup. Decoding runs without it, so one slow picture does
            // not hold up the others; the price is that two loads may decode the same one, which
            // is settled at the end.
            std::lock_guard lock(mutex);
            if (auto found = shown->find(key); found != shown->end()) {
                if (auto image = found->second.lock())
                    return image;
            }
        }
        auto decoded = gfx::Image::decode(bytes);
        if (!decoded || !decoded.value() || decoded.value()->size().width <= 0)
            return nullptr;
        std::shared_ptr<gfx::Image const> image = decoded.value();
        // The first decode serves to learn the picture's width. One 640 wide for a creative of 320
        // points gives a scale of 2 and is decoded again at that scale. A width of 0 makes the
        // division infinite, and then, as when the second decode fails, the first picture is used.
        double scale = image->size().width / width;
        if (std::isfinite(scale) && scale > 0 && scale != 1) {
            if (auto scaled = gfx::Image::decode(bytes, scale))
                image = scaled.value();
        }
        std::lock_guard lock(mutex);
        std::erase_if(*shown, [](auto const& entry) { return entry.second.expired(); });
        auto& slot = (*shown)[key];
        // Another load of the same creative may have decoded it meanwhile.
        if (auto other = slot.lock())
            return other;
        // Reached when the entry is new or its picture has gone; from here on other loads with the
        // same key share this one.
        slot = image;
        return image;
    }

    // Made in place: a temporary's destructor would end the load.
    void postLoadEnd(std::weak_ptr<BannerView> banner, std::uint64_t generation, std::function<void(BannerView&)> apply,
        std::optional<core::Error> error)
    {
        // The queued block may be copied, but the copies share this one LoadEnd, so its destructor
        // runs once, when the last of them goes.
        auto end = std::make_shared<LoadEnd>();
        end->banner = std::move(banner);
        end->generation = generation;
        end->apply = std::move(apply);
        end->error = std::move(error);
        core::DispatchQueue::main().async([end] { end->deliver(); });
    }

}

// Lets LoadEnd, which is local to this file, reach the banner's finishLoad.
void BannerViewLoads::finish(BannerView& view, std::uint64_t generation, std::optional<core::Error> error,
    std::function<void(BannerView&)> const& apply)
{
    view.finishLoad(generation, std::move(error), apply);
}

void AdServer::setBaseURL(std::string base)
{
    // loadRequest appends a path that starts with a slash, so trailing ones are cut here, however
    // many there are.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::lock_guard lock(baseMutex);
    serverBase = std::move(base);
}

std::string AdServer::baseURL()
{
    std::lock_guard lock(baseMutex);
    return serverBase;
}

void AdServer::resetForTesting() { setBaseURL({}); }

BannerView::BannerView(gfx::Size adSize)
    : ui::View(gfx::Rect { 0, 0, adSize.width, adSize.height })
    , m_adSize(adSize)
    , m_validAdSizes { adSize }
{
}

// Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
// banner.
void BannerView::didInit()
{
    m_imageView = std::make_shared<ui::ImageView>(bounds());
    // A creative keeps its proportions in a frame of another shape.
    m_imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(m_imageView);
    // The banner holds the recognizer and the recognizer holds this handler, so a strong pointer
    // here would keep the banner alive for good.
    std::weak_ptr<BannerView> weak = std::static_pointer_cast<BannerView>(shared_from_this());
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
        if (tap.state() != ui::GestureRecognizerState::Ended)
            return;
        if (auto banner = weak.lock())
            banner->performClick();
    }));
}

void BannerView::setAdSize(gfx::Size size, bool reload)
{
    m_adSize = size;
    if (reload && m_lastRequest)
        loadRequest(*m_lastRequest);
}

// Resizing a banner asks for a new ad: going from 320x50 to 728x90 changes the ad size and repeats
// the last request. Before the first loadRequest only the size changes. A move at the same size or
// a frame with an empty side leaves the ad alone.
void BannerView::setFrame(gfx::Rect frame)
{
    ui::View::setFrame(frame);
    if (frame.size.width > 0 && frame.size.height > 0
        && (frame.size.width != m_adSize.width || frame.size.height != m_adSize.height))
        setAdSize(frame.size, true);
}

void BannerView::layoutSubviews()
{
    ui::View::layoutSubviews();
    if (m_imageView)
        m_imageView->setFrame(bounds());
}

void BannerView::loadRequest(AdRequest request)
{
    // Kept so that setAdSize can repeat the request.
    m_lastRequest = request;
    // Outdates any load still in flight. Its transfers are not cancelled, but finishLoad ignores
    // their end, so after two quick calls only the second load reaches the delegate.
    std::uint64_t generation = ++m_generation;
    m_loading = true;
    auto base = AdServer::baseURL();
    std::weak_ptr<BannerView> weak = std::static_pointer_cast<BannerView>(shared_from_this());
    // Even a failure known at once goes through the main queue, so the delegate hears of it after
    // loadRequest has returned, as with any other outcome.
    if (base.empty() || m_adUnitID.empty() || m_validAdSizes.empty()) {
        postLoadEnd(weak, generation, {}, adError(AdErrorInvalidRequest, "The ad request is incomplete."));
        return;
    }
    std::string sizes;
    for (auto const& size : m_validAdSizes)
        sizes += (sizes.empty() ? "" : ",") + sizeText(size);
    // Keys and values are escaped one by one and the joined text again as a whole, so it stays a
    // single query parameter. The pairs a=x and b=y travel as a%3Dx%26b%3Dy, and an "&" inside a
    // value as %2526, which cannot be taken for a separator.
    std::string targeting;
    for (auto const& [key, value] : request.customTargeting)
        targeting += (targeting.empty() ? "" : "&") + escape(key) + "=" + escape(value);
    std::string query = fmt::format("iu={}&sz={}&t={}", escape(m_adUnitID), escape(sizes), escape(targeting));
    if (!request.contentURL.empty())
        query += "&url=" + escape(request.contentURL);
    if (request.location)
        query += fmt::format("&lat={}&lon={}&acc={}", request.location->latitude, request.location->longitude,
            request.location->horizontalAccuracy);
    auto url = core::URL::parse(base + "/ads/v1/ad?" + query);
    if (!url) {
        postLoadEnd(weak, generation, {}, adError(AdErrorInvalidRequest, "The ad server's address does not read."));
        return;
    }
    // The handlers below run on the session's delegate queue, so they work on copies and a weak
    // pointer and leave the banner itself to the main queue.
    auto validSizes = m_validAdSizes;
    // The load counts as work in flight until its result is posted to the
    // main queue, across the hand-over between its two transfers.
    auto work = std::make_shared<std::optional<core::WorkTracker::Scope>>(std::in_place);
    net::URLRequest adRequest(*url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 15);
    auto task = net::URLSession::shared()->dataTaskWithRequest(adRequest,
        [weak, generation, validSizes, work](std::optional<std::string> data,
            std::shared_ptr<net::HTTPURLResponse const> response, std::optional<core::Error> error) {
            auto fail = [weak, generation, work](core::Error failure) {
                postLoadEnd(weak, generation, {}, failure);
                work->reset();
            };
            // An HTTP error status arrives as a response without an error, so it has to be checked
            // apart. The message reports status 0 when no response came.
            if (error || !response || response->statusCode() != 200 || !data)
                return fail(error
                        ? adError(AdErrorNetwork, error->localizedDescription())
                        : adError(AdErrorNetwork,
                            fmt::format("The ad server answered {}.", response ? response->statusCode() : 0)));
            auto answer = readAnswer(*data, validSizes);
            if (!answer)
                return fail(answer.error());
            if (!answer.value())
                return fail(adError(AdErrorNoFill, "No ad to show."));
            auto creative = std::move(*answer.value());
            // Dereferenced unchecked below, which holds because readAnswer lets through only an
            // image address that parses.
            auto imageURL = core::URL::parse(creative.image);
            // The picture may come from the cache, unlike the ad answer above, which is asked for
            // afresh each time.
            net::URLRequest imageRequest(*imageURL, net::URLRequestCachePolicy::UseProtocolCachePolicy, 15);
            auto imageTask = net::URLSession::shared()->dataTaskWithRequest(imageRequest,
                [weak, generation, creative, fail, work](std::optional<std::string> bytes,
                    std::shared_ptr<net::HTTPURLResponse const> imageResponse, std::optional<core::Error> imageError) {
                    if (imageError || !imageResponse || imageResponse->statusCode() != 200 || !bytes)
                        return fail(adError(AdErrorNetwork, "The creative's image did not load."));
                    auto image = creativeImage(creative.image, *bytes, creative.size.width);
                    if (!image)
                        return fail(adError(AdErrorInvalidResponse, "The creative's image does not read."));
                    // Runs later, on the main queue, and only if the banner still exists and this
                    // load is still its latest; hence it holds its own copies of the creative and
                    // the picture.
                    auto apply = [creative, image](BannerView& banner) {
                        banner.showCreative(creative.id, creative.size, creative.click, creative.events, image);
                    };
                    postLoadEnd(weak, generation, apply, std::nullopt);
                    work->reset();
                });
            imageTask->resume();
        });
    task->resume();
}

void BannerView::showCreative(std::string id, gfx::Size size, std::optional<std::string> click,
    std::vector<std::pair<std::string, std::string>> events, std::shared_ptr<gfx::Image const> image)
{
    // With a slot that takes 320x50 and 300x250, a 300x250 creative in a 320x50 banner lands here.
    // The delegate is told while the old frame still stands.
    if (size.width != m_adSize.width || size.height != m_adSize.height) {
        if (auto delegate = m_delegate.lock())
            delegate->bannerViewWillChangeAdSizeTo(*this, size);
        m_adSize = size;
        // A creative of another of the slot's sizes resizes the banner, as
        // hosts read the ad's size from its frame.
        auto const f = frame();
        // The base class's setFrame is called because the banner's own is meant for resizes by the
        // host, which start a new load. The origin stays where it was.
        ui::View::setFrame({ f.minX(), f.minY(), size.width, size.height });
    }
    m_creativeID = std::move(id);
    m_clickURL = std::move(click);
    m_appEvents = std::move(events);
    m_loadedPageURL.reset();
    m_imageView->setImage(std::move(image));
}

void BannerView::finishLoad(
    std::uint64_t generation, std::optional<core::Error> error, std::function<void(BannerView&)> const& apply)
{
    // The first test drops the end of a load that a newer one has replaced, the second a further
    // end of a load already finished.
    if (generation != m_generation || !m_loading)
        return;
    // Cleared before the calls below, so that a delegate which starts a new load from its callback
    // does not have that load marked as finished. The creative is applied before the delegate is
    // told, so it finds the new picture and size in place. After a failure the previous creative
    // stays up.
    m_loading = false;
    if (apply && !error)
        apply(*this);
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (error)
        delegate->bannerViewDidFailToReceiveAd(*this, *error);
    else
        delegate->bannerViewDidReceiveAd(*this);
}

// True means the click was dealt with, not that a page opened: it is also the result when events
// were sent or when the delegate turned the URL down. Before the first creative is shown it is
// false.
bool BannerView::performClick()
{
    if (!m_creativeID)
        return false;
    auto delegate = m_delegate.lock();
    // App events take the place of the click: a creative that has both sends its events and its
    // URL is not opened.
    if (!m_appEvents.empty()) {
        // Iterates over a copy, as a delegate may change the banner's creative, and m_appEvents
        // with it, from inside the callback.
        auto events = m_appEvents;
        for (auto const& [name, info] : events) {
            if (delegate)
                delegate->bannerViewDidReceiveAppEvent(*this, name, info);
        }
        return true;
    }
    if (!m_clickURL)
        return false;
    if (delegate && !delegate->bannerViewShouldOpenClickURL(*this, *m_clickURL))
        return true;
    return ui::Application::shared().openURL(*m_clickURL);
}

}

namespace sdk {

namespace {

    // The interstitial's screen: the creative filling it, a close button
    // in the corner; it tells the interstitial when it goes.
    class InterstitialController : public ui::ViewController {
    public:
        // The owner is held weakly because the interstitial holds this controller. The delegate is
        // the one set at the time of presenting; a later change on the interstitial does not reach
        // the two dismissal calls.
        InterstitialController(std::shared_ptr<BannerView> banner, std::weak_ptr<Interstitial> owner,
            std::weak_ptr<InterstitialDelegate> delegate)
            : m_banner(std::move(banner))
            , m_owner(std::move(owner))
            , m_delegate(std::move(delegate))
        {
        }

        void viewDidLoad() override
        {
            view()->setBackgroundColor(gfx::Color::black());
            view()->addSubview(m_banner);
            m_close = core::make<ui::Button>(ui::ButtonType::Custom);
            m_close->setTitle(std::string("Close"), ui::ControlStateNormal);
            m_close->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
            m_close->setBackgroundColor(gfx::Color(0, 0, 0, 0.5));
            std::weak_ptr<Interstitial> owner = m_owner;
            m_close->addTarget(
                [owner](ui::Control&, ui::Event*) {
                    if (auto interstitial = owner.lock())
                        interstitial->dismiss();
                },
                ui::ControlEventTouchUpInside);
            // Added after the banner, so that it lies on top of it and receives the taps in its
            // corner.
            view()->addSubview(m_close);
        }
        void viewWillLayoutSubviews() override
        {
            auto bounds = view()->bounds();
            // This is the banner's own setFrame, so bounds of another size than its ad size make
            // it load again.
            m_banner->setFrame(bounds);
            // Leaves 16 points to the right edge: in a view 375 wide the button runs from 279 to
            // 359.
            m_close->setFrame({ bounds.maxX() - 96, 24, 80, 36 });
        }
        void viewWillDisappear(bool animated) override
        {
            ui::ViewController::viewWillDisappear(animated);
            auto owner = m_owner.lock();
            if (auto delegate = m_delegate.lock(); delegate && owner)
                delegate->interstitialWillDismissScreen(*owner);
        }
        void viewDidDisappear(bool animated) override
        {
            ui::ViewController::viewDidDisappear(animated);
            auto owner = m_owner.lock();
            if (auto delegate = m_delegate.lock(); delegate && owner)
                delegate->interstitialDidDismissScreen(*owner);
        }

    private:
        std::shared_ptr<BannerView> m_banner;
        std::weak_ptr<Interstitial> m_owner;
        std::weak_ptr<InterstitialDelegate> m_delegate;
        std::shared_ptr<ui::Button> m_close;
    };

}

Interstitial::Interstitial(std::string adUnitID)
    : m_adUnitID(std::move(adUnitID))
{
}

// Each load gets a new banner of the screen's size, and only a creative of exactly that size is
// accepted. The interstitial must be owned by a shared_ptr, as it becomes the banner's delegate;
// the banner refers back weakly, so the two do not keep each other alive.
void Interstitial::loadRequest(AdRequest request)
{
    auto size = ui::Screen::main().bounds().size;
    // Blocks presenting until the new banner reports its ad.
    m_ready = false;
    m_banner = core::make<BannerView>(size);
    m_banner->setAdUnitID(m_adUnitID);
    m_banner->setValidAdSizes({ size });
    m_banner->setDelegate(std::static_pointer_cast<BannerViewDelegate>(shared_from_this()));
    m_banner->loadRequest(std::move(request));
}

void Interstitial::bannerViewDidReceiveAd(BannerView&)
{
    m_ready = true;
    if (auto delegate = m_delegate.lock())
        delegate->interstitialDidReceiveAd(*this);
}

void Interstitial::bannerViewDidFailToReceiveAd(BannerView&, core::Error const& error)
{
    if (auto delegate = m_delegate.lock())
        delegate->interstitialDidFailToReceiveAd(*this, error);
}

// Without a delegate the answer is yes, so the click opens just as in a banner that has none.
bool Interstitial::bannerViewShouldOpenClickURL(BannerView&, std::string const& url)
{
    if (auto delegate = m_delegate.lock())
        return delegate->interstitialShouldOpenClickURL(*this, url);
    return true;
}

void Interstitial::presentFromRootViewController(ui::ViewController& root)
{
    // Does nothing until an ad has arrived, or while a controller from an earlier call is still
    // held.
    if (!m_ready || m_controller)
        return;
    m_controller = core::make<InterstitialController>(m_banner, weak_from_this(), m_delegate);
    m_controller->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    root.presentViewController(m_controller, true);
}

void Interstitial::dismiss()
{
    // Emptied before the dismissal starts, so a second tap on the close button finds nothing to
    // dismiss and a later present can make a new controller. The local pointer keeps the old one
    // alive through the call.
    auto controller = std::exchange(m_controller, nullptr);
    if (controller)
        controller->dismissViewController(true);
}

}
