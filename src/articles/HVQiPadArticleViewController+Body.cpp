/*
 * Fills the article's text view and makes what sits among the text: blockquote rules, media, ad
 * slots and the sponsor header. The text helper hands over the finished string and the blockquote
 * ranges in one callback, so text and rules change together. configureSprinkleViews writes the
 * article view's list of sprinkle views, while each ad response files its controller by ad index
 * in m_adViewControllers. syncAdViewControllers then walks the list and joins the two by that
 * index. Callbacks hold the page weakly and do nothing once it is gone.
 */
#include "articles/HVQiPadArticleViewController.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdHelpers.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQAdView.h"
#include "ads/HVQAdViewController.h"
#include "ads/HVQReusableAdView.h"
#include "ads/HVQSponsoredArticleHeaderView.h"
#include "articles/HVQArticleSprinkles.h"
#include "config/HVQDefaults.h"
#include "foundation/ColorAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQMultimedia.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQArticleTextView.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQTextRanges.h"

#include "platform/core/Make.h"
#include "platform/text/ParagraphStyle.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// Each link of the tagline becomes a dictionary with its href and boxed range, the form in which
// configureArticleBodyView passes them to the text helper. A tagline without links gives an empty
// array.
core::Value taglineAttributesValue(HVQArticle const& article)
{
    core::Array entries;
    for (auto const& attribute : article.taglineAttributes())
        entries.push_back(
            core::Value::dictionary({ { "href", attribute.href }, { "range", boxRange(attribute.range) } }));
    return core::Value(std::move(entries));
}

}

// Prepares the text view, then lets a text helper build the attributed string and sets it from the
// completion. Without a text view or an article it returns before touching anything, so earlier
// text stays.
void HVQiPadArticleViewController::configureArticleBodyView()
{
    auto textView = articleTextView();
    if (!textView || !m_article)
        return;
    // Set before the text goes in, so that its first layout can already ask this page for the
    // spacing at page breaks.
    textView->layoutManager().setDelegate(this);
    textView->setPagingEnabled(HVQDefaults::isPaginated());
    textView->setEditable(false);
    textView->setAlwaysBounceVertical(true);

    text::ParagraphStyle paragraph;
    paragraph.setLineSpacing(lineSpacingForUserSelectedFont());
    paragraph.setParagraphSpacing(paragraphSpacingForUserSelectedFont());
    text::Attributes initial;
    // Without a font the key is left out, so no null font gets into the attributes.
    if (auto font = preferredFontForArticleBody())
        initial[std::string(text::attr::Font)] = font;
    initial[std::string(text::attr::ForegroundColor)] = hvqcolor::gray51Color();
    initial[std::string(text::attr::ParagraphStyle)] = paragraph;

    // The article can bring a helper of its own. The cast gives null both for no helper and for
    // one of another type, and the plain HVQCoreTextHelper then does the work.
    auto helper = std::dynamic_pointer_cast<HVQArticleBodyTextHelper>(m_article->coreTextHelper());
    if (!helper)
        helper = std::make_shared<HVQCoreTextHelper>();
    // An empty body reaches the helper as nullopt, not as an empty string.
    std::optional<std::string> body;
    if (!m_article->body().empty())
        body = m_article->body();
    // A weak reference keeps a pending build from holding the page alive. The style is captured by
    // value, so string and view get the same one even if the section changes meanwhile.
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    auto const style = sectionStyle();
    helper->attributedStringAndAttributesForCoreTextWithBody(body, m_article->tagline(), initial,
        taglineAttributesValue(*m_article), preferredFontSizeForBodyText(), style, std::nullopt, false,
        [weak, style](std::shared_ptr<text::AttributedString const> string, std::vector<core::Range> blockquoteRanges,
            std::vector<core::Range>, std::vector<core::Range>, std::size_t endIndex) {
            auto page = weak.lock();
            if (!page)
                return;
            auto textView = page->articleTextView();
            if (!textView)
                return;
            // A null string empties the text view instead of leaving the former text there.
            // NotFound is a marker and no position, so it is turned into 0 before it is passed as
            // an index.
            setAttributedTextForTextView(string ? *string : text::AttributedString(), *textView,
                endIndex == core::NotFound ? 0 : endIndex, style);
            // The ranges come with this string, so the rules are made anew once it is in the view.
            page->configureBlockquoteRuleViews(blockquoteRanges);
        });
}

// Makes one rule per range, in the given order. An empty list just removes the old rules. The new
// ones are kept in m_blockquoteRuleViews even when there is no text view to put them in.
void HVQiPadArticleViewController::configureBlockquoteRuleViews(std::vector<core::Range> const& ranges)
{
    // Rules of an earlier configuration leave the text view first.
    for (auto const& rule : m_blockquoteRuleViews)
        rule->removeFromSuperview();
    m_blockquoteRuleViews.clear();
    m_blockquoteRuleViews.reserve(ranges.size());
    auto textView = articleTextView();
    for (auto range : ranges) {
        auto rule = core::make<HVQBlockquoteRuleView>(range);
        m_blockquoteRuleViews.push_back(rule);
        if (textView)
            textView->addSubview(rule);
    }
}

// Reads the whole body, unlike adCount, which passes a limit. No article counts as 0 words.
std::size_t HVQiPadArticleViewController::articleWordCount()
{
    return m_article ? HVQArticleSprinkles::wordCount(m_article->body()) : 0;
}

// With a maximum of 3 the word count may stop at three times wordsPerAd, as further words could
// not add a fourth ad. The limit is worked out for a positive maximum only: cast to an unsigned
// type, -1 would become a huge number.
std::size_t HVQiPadArticleViewController::adCount()
{
    auto const maximum = HVQDefaults::feedConfigurableIntegerForKey("HVQDefaultsKeyMaxAdsPerArticle", 1);
    // Words past the last ad's share change nothing: a long body is not read to its end.
    auto const enough = maximum > 0 ? HVQArticleSprinkles::wordsPerAd * static_cast<std::size_t>(maximum) : 0;
    return HVQArticleSprinkles::adCount(
        m_article ? HVQArticleSprinkles::wordCount(m_article->body(), enough) : 0, maximum);
}

// Turns the article's media and its allowed number of ads into slots and makes one list entry per
// slot, in slot order. Call it after configureTopMediaView, since the multimedia of the current
// m_topMediaView goes into the choice of media.
void HVQiPadArticleViewController::configureSprinkleViews()
{
    auto& view = articleView();
    auto textView = articleTextView();
    std::vector<std::shared_ptr<HVQMultimedia>> media;
    if (m_article) {
        media = HVQArticleSprinkles::sprinkleMedia(m_article->sprinkleMultimedia(),
            m_topMediaView ? m_topMediaView->multimedia() : nullptr, m_article->authorImage());
    }
    auto const slots = HVQArticleSprinkles::slots(media, adCount(), shouldRequestAdsForArticle());
    std::vector<HVQiPadArticleView::SprinkleEntry> entries;
    entries.reserve(slots.size());

    for (auto const& slot : slots) {
        // Stays null when the media gives no view or the slot is neither ad nor media. The null is
        // stored as well, so entries and slots keep the same positions, and readers of the list
        // have to check for it.
        std::shared_ptr<ui::View> entry;
        if (slot.kind == HVQArticleSprinkles::Slot::Kind::Ad) {
            entry = adSlotViewForIndex(slot.adIndex);
        } else if (slot.kind == HVQArticleSprinkles::Slot::Kind::Media) {
            // Media goes into the text view right away. An ad slot is merely put in the list here.
            entry = mediaViewForMultimedia(slot.media);
            if (entry && textView)
                textView->addSubview(entry);
        }
        entries.push_back(std::move(entry));
    }
    // The article view still returns the former list at this point. After setSprinkleViews the old
    // views could no longer be reached from here to take them off the screen.
    for (auto const& old : view.sprinkleViews()) {
        if (old)
            old->removeFromSuperview();
    }
    view.setSprinkleViews(std::move(entries));
}

// The slot starts at 300 by 600 and is returned without waiting for its ad; the response handler
// fits it to the ad's real size. The parent is set before the request goes out, so an arriving ad
// controller finds it in place.
std::shared_ptr<ui::View> HVQiPadArticleViewController::adSlotViewForIndex(std::size_t adIndex)
{
    auto slot = core::make<HVQReusableAdView>(gfx::Rect { 0, 0, 300, 600 });
    slot->setParentViewController(std::static_pointer_cast<ui::ViewController>(self()));
    setupAdForAdView(slot, adIndex);
    return slot;
}

bool HVQiPadArticleViewController::shouldRequestAdsForArticle() const
{
    // The leading colons pick the free function. Without them the name would find this method,
    // which takes no argument, and the call would not compile.
    return ::shouldRequestAdsForArticle(m_article.get());
}

std::shared_ptr<HVQAdRequest> HVQiPadArticleViewController::adRequestForIndex(std::size_t adIndex)
{
    auto request = HVQAdRequest::requestWithAdType(
        adIndex == 0 ? 17 : 1, m_section, m_article, static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
    if (!request)
        return nullptr;
    // Ads at index 1 and 2 have the same type, section and article, so the index is added to keep
    // their cache keys apart.
    request->setCacheKey(
        fmt::format("{}{}{}", request->uniqueKey(), m_article ? m_article->url() : std::string(), adIndex));
    request->setPresentingViewController(std::static_pointer_cast<ui::ViewController>(self()));
    return request;
}

// Unlike adRequestForIndex, this sets no cache key. The result can be null, which
// requestSponsoredByAd checks.
std::shared_ptr<HVQAdRequest> HVQiPadArticleViewController::adRequestForSponsoredArticle()
{
    auto request = HVQAdRequest::requestWithAdType(
        18, m_section, m_article, static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
    if (request)
        request->setPresentingViewController(std::static_pointer_cast<ui::ViewController>(self()));
    return request;
}

// Asks for one ad and, once it is there, stores its controller, fits the slot and syncs. It is the
// index that decides where the controller goes; the captured slot is used for the resizing.
void HVQiPadArticleViewController::setupAdForAdView(
    std::shared_ptr<HVQReusableAdView> const& adView, std::size_t adIndex)
{
    // A page made without referring data has no ad fetcher: its slots stay empty.
    if (!m_adFetcher)
        return;
    auto request = adRequestForIndex(adIndex);
    if (!request)
        return;
    // Once configureSprinkleViews has replaced the slot and nothing else holds it, a late response
    // finds no slot and is dropped.
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    std::weak_ptr<HVQReusableAdView> weakSlot = adView;
    m_adFetcher->requestAdWithRequest(request, [weak, weakSlot, adIndex](HVQAdResponse const& response) {
        auto page = weak.lock();
        auto slot = weakSlot.lock();
        if (!page || !slot || !response.adView() || response.error())
            return;
        auto controller = HVQAdViewController::adViewControllerForAdResponse(response);
        if (!controller)
            return;
        auto adViews = page->m_adViewControllers;
        adViews[adIndex] = controller;
        auto const adSize = response.adView()->view().frame().size;
        auto const frame = slot->frame();
        // An ad of the slot's own size causes no new layout. A 300 by 250 ad in a 300 by 600 slot
        // shrinks it, and both views need layout then, because the text runs around the slot.
        if (frame.size.width != adSize.width || frame.size.height != adSize.height) {
            slot->setFrame(gfx::Rect(frame.origin, adSize).integral());
            page->articleView().setNeedsLayout();
            if (auto textView = page->articleTextView())
                textView->setNeedsLayout();
        }
        // Stored before the sync, which reads this map.
        page->m_adViewControllers = std::move(adViews);
        page->syncAdViewControllers();
    });
}

void HVQiPadArticleViewController::syncAdViewControllers()
{
    // Each stored ad goes into the slot of its index, once.
    auto const* view = articleViewIfLoaded();
    if (!view)
        return;
    // Counts ad slots alone, so media and null entries do not shift the number. In a list of
    // media, ad, null, ad the two slots get 0 and 1, the same indexes their requests were made
    // with.
    std::size_t adIndex = 0;
    for (auto const& entry : view->sprinkleViews()) {
        auto slot = std::dynamic_pointer_cast<HVQReusableAdView>(entry);
        if (!slot)
            continue;
        // The index moves on even when no ad is stored for a slot, so one missing ad does not push
        // the next into the wrong place. A slot that already has the controller is left alone.
        auto found = m_adViewControllers.find(adIndex++);
        if (found != m_adViewControllers.end() && slot->childViewController() != found->second)
            slot->setChildViewController(found->second);
    }
}

// Adds a header that is fully transparent and holds an empty view for the sponsor's ad. It has to
// be in place before the response to requestSponsoredByAd comes, which is dropped if that empty
// view is missing.
void HVQiPadArticleViewController::configureSponsoredBy()
{
    if (!HVQNetworkReachability::isOnline())
        return;
    auto& view = articleView();
    auto header = core::make<HVQSponsoredArticleHeaderView>(view.frame().size.width);
    header->setAlpha(0);
    auto adView = core::make<ui::View>();
    header->setSponsorTextAdView(adView);
    view.setSponsoredByHeaderView(header, adView);
}

void HVQiPadArticleViewController::requestSponsoredByAd()
{
    if (!m_adFetcher)
        return;
    auto request = adRequestForSponsoredArticle();
    if (!request)
        return;
    // Adds to a copy of the request's keywords and puts the copy back, so those already set are
    // kept.
    auto keywords = request->additionalKeywords();
    keywords["pos"] = "sponsT";
    request->setAdditionalKeywords(std::move(keywords));
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    m_adFetcher->requestAdWithRequest(request, [weak](HVQAdResponse const& response) {
        auto page = weak.lock();
        if (!page || !response.adView() || response.error())
            return;
        auto const& adView = page->articleView().sponsorTextAdView();
        if (!adView)
            return;
        // The ad goes in first and the header is displayed after it, so a failed request leaves
        // the header transparent.
        adView->addSubview(response.adView()->viewHandle());
        page->displaySponsorHeaderView();
    });
}

// Gives the height that articleTextViewDidFinishLayout assumes for an ad slot whose frame has no
// size.
double HVQiPadArticleViewController::adSlotPlaceholderHeight() const
{
    return HVQAdRequest::sizeForAdType(1, static_cast<long>(interfaceOrientationBasedOnTraitCollection())).height;
}

bool HVQiPadArticleViewController::isAdSlotView(ui::View const& view) const
{
    return dynamic_cast<HVQReusableAdView const*>(&view) != nullptr;
}
