/*
 * Lays out one article page from top to bottom, where a step reads the frames that earlier steps
 * wrote: header labels first, then the text inset, then the media and the paths that push text
 * aside. The text inset depends on the byline's bottom, and the exclusion paths are measured from
 * that inset, so the order of calls in layoutSubviews matters. Paths are collected in a local list
 * while m_exclusionOwners records, at the same index, the view behind each one. The finished list
 * goes to the text container once, either after the sprinkled views or, when there is an author
 * image, after that image's own path.
 */
#include "articles/HVQiPadArticleView.h"

#include "config/HVQDefaults.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "media/HVQMediaView.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQMultimedia.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/text/TextContainer.h"
#include "platform/ui/Application.h"

#include <cfloat>
#include <cmath>

namespace {

bool isInteractiveWithoutImage(ui::View const& view)
{
    // The cast gives null for a view that is not a media view, so the test is false for it. What
    // remains are interactives with nothing to display in their place; they get a narrower size
    // and, in portrait, a smaller right margin.
    auto const* media = dynamic_cast<HVQMediaView const*>(&view);
    return media && std::dynamic_pointer_cast<HVQInteractive>(media->multimedia()) && !media->displayedMultimedia();
}

}

HVQiPadArticleView::HVQiPadArticleView()
    : HVQiPadArticleView(gfx::Rect {})
{
}

HVQiPadArticleView::HVQiPadArticleView(gfx::Rect frame)
    : ui::View(frame)
{
}

void HVQiPadArticleView::awakeFromNib()
{
    // The outlets are weak and must be connected by now: without the text view the label is
    // created but gets no superview.
    ui::View::awakeFromNib();
    setupBreakingNewsLabel();
}

void HVQiPadArticleView::setupBreakingNewsLabel()
{
    m_breakingNewsLabel = core::make<ui::Label>();
    m_breakingNewsLabel->setNumberOfLines(1);
    m_breakingNewsLabel->setBackgroundColor(gfx::Color::whiteColor());
    m_breakingNewsLabel->setTextColor(hvqcolor::breakingNewsTitleTextColor());
    m_breakingNewsLabel->setFont(brasselBoldFontOfSize(12));
    if (auto textView = articleTextView())
        textView->addSubview(m_breakingNewsLabel);
}

void HVQiPadArticleView::setPromoView(std::shared_ptr<ui::View> view)
{
    // Setting the same view again leaves it where it stands among the subviews. Setting null takes
    // the old view out, and the header steps then fall back to their fixed tops. The layout steps
    // read this view's frame but do not set it, so its size and position must come from the
    // caller.
    if (view == m_promoView)
        return;
    if (m_promoView)
        m_promoView->removeFromSuperview();
    m_promoView = std::move(view);
    if (m_promoView)
        if (auto textView = articleTextView())
            textView->addSubview(m_promoView);
}

void HVQiPadArticleView::setSponsoredByHeaderView(std::shared_ptr<ui::View> view, std::shared_ptr<ui::View> adView)
{
    // Stored before the early return, so a call with the same header can still swap the ad view.
    // Leaving out the second argument clears it.
    m_sponsorTextAdView = std::move(adView);
    if (view == m_sponsoredByHeaderView)
        return;
    if (m_sponsoredByHeaderView)
        m_sponsoredByHeaderView->removeFromSuperview();
    m_sponsoredByHeaderView = std::move(view);
    if (m_sponsoredByHeaderView)
        if (auto textView = articleTextView())
            textView->addSubview(m_sponsoredByHeaderView);
}

void HVQiPadArticleView::setupAuthorImageView(std::shared_ptr<HVQAuthorImageView> view, std::string columnistKicker)
{
    // Stores the view without adding it to a superview or asking for layout. Its frame and its
    // exclusion path come from layoutAuthorImageView.
    m_authorImageView = std::move(view);
    m_authorKicker = std::move(columnistKicker);
}

// --- Margins

bool HVQiPadArticleView::isPortrait()
{
    // Goes by the status bar, not by the view's bounds. Any value other than the two portrait ones
    // counts as landscape, so the margins have just two sets.
    auto const orientation = ui::Application::shared().statusBarOrientation();
    return orientation == ui::InterfaceOrientation::Portrait
        || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

double HVQiPadArticleView::leftMargin() const { return isPortrait() ? 88 : 96; }

double HVQiPadArticleView::headerItemsRightMargin() const { return isPortrait() ? 88 : 96; }

// Landscape keeps a wide strip free at the right of the body. In a text view 1024 wide, the insets
// of 92 and 334 leave 598 for text.
double HVQiPadArticleView::articleBodyRightMargin() const { return isPortrait() ? 88 : 338; }

double HVQiPadArticleView::sprinklesRightMargin(ui::View const& view) const
{
    if (!isPortrait())
        return 96;
    return isInteractiveWithoutImage(view) ? 30 : 58;
}

double HVQiPadArticleView::textViewWidth() const
{
    // The qualified call reads the base view's frame even if the text view's class overrides
    // frame().
    auto textView = articleTextView();
    return textView ? textView->ui::View::frame().size.width : 0;
}

double HVQiPadArticleView::contentWidth() const { return textViewWidth() - leftMargin() - headerItemsRightMargin(); }

bool HVQiPadArticleView::isPaged() const
{
    // The header steps follow the text view's own paging flag, while the top media and sprinkle
    // steps ask HVQDefaults::isPaginated(). A change of mode has to reach both.
    auto textView = articleTextView();
    return textView && textView->isPagingEnabled();
}

double HVQiPadArticleView::fit(ui::Label const& label, double width)
{
    // The height is practically unlimited, so the width alone decides how the text wraps.
    return label.sizeThatFits({ width, FLT_MAX }).height;
}

// --- Header

void HVQiPadArticleView::layoutBreakingNews()
{
    if (!m_isBreakingNews || !m_breakingNewsLabel)
        return;
    double const width = contentWidth();
    // Sits directly at the promo view's bottom, without a gap. With no promo view the top is 80
    // when paged and 34 when scrolling.
    double const y = m_promoView ? m_promoView->frame().maxY() : (isPaged() ? pagedHeaderTop : scrollingHeaderTop);
    m_breakingNewsLabel->setFrame({ leftMargin(), y, width, fit(*m_breakingNewsLabel, width) });
}

void HVQiPadArticleView::layoutSponsoredBy()
{
    if (!m_sponsoredByHeaderView)
        return;
    double const top = isPaged() ? pagedHeaderTop : scrollingSponsorTop;
    double const y = m_promoView ? m_promoView->frame().maxY() + 15 : top;
    // An article that is not sponsored keeps the header view but flattens it to zero height. When
    // scrolling without a promo view, a sponsored header runs from 12 to 12 + 37 = 49, and the
    // kicker then starts at 64.
    double const height = m_isSponsoredBy ? top + 25 : 0;
    m_sponsoredByHeaderView->setFrame({ 0, y, textViewWidth(), height });
    if (m_sponsorTextAdView) {
        // The ad view keeps its own y, starts at the left margin and reaches the header's right
        // edge.
        auto const header = m_sponsoredByHeaderView->frame();
        m_sponsorTextAdView->setFrame({ leftMargin(), m_sponsorTextAdView->frame().origin.y,
            header.size.width - leftMargin(), header.size.height });
    }
}

void HVQiPadArticleView::layoutKicker()
{
    auto kicker = kickerLabel();
    if (!kicker)
        return;
    // The first case that applies wins: breaking news, sponsor, promo view, fixed top. The
    // breaking news label and the sponsor header already start below a promo view, so its height
    // is not added again for them.
    double y = 0;
    if (m_isBreakingNews && m_breakingNewsLabel) {
        // The gap of 5 is dropped for an empty kicker, so that it does not push the headline down.
        y = m_breakingNewsLabel->frame().maxY() + (kicker->attributedText().length() > 0 ? 5 : 0);
    } else if (m_isSponsoredBy && m_sponsoredByHeaderView) {
        auto const header = m_sponsoredByHeaderView->frame();
        y = isPaged() ? header.size.height + 20 : header.maxY() + 15;
    } else if (m_promoView) {
        y = m_promoView->frame().maxY() + 15;
    } else {
        y = isPaged() ? pagedHeaderTop : scrollingHeaderTop;
    }
    double const width = contentWidth();
    kicker->setFrame({ leftMargin(), y, width, fit(*kicker, width) + labelOutset });
}

void HVQiPadArticleView::layoutHeadline()
{
    auto headline = headlineLabel();
    if (!headline)
        return;
    auto kicker = kickerLabel();
    double const y = (kicker ? kicker->frame().maxY() : 0) + 12;
    // Shifted left by the outset and widened by the same amount, which keeps the right edge in
    // place. In portrait with a text view 768 wide, x is 86 and the width 594, ending at 680 = 768
    // - 88.
    double const width = contentWidth() + labelOutset;
    headline->setFrame({ leftMargin() - labelOutset, y, width, fit(*headline, width) + labelOutset });
}

void HVQiPadArticleView::layoutSEOHeadline()
{
    auto seo = SEOHeadlineLabel();
    if (!seo)
        return;
    auto headline = headlineLabel();
    double const y = (headline ? headline->frame().maxY() : 0) + 3;
    double const width = contentWidth() + labelOutset;
    // The extra 12 becomes part of the frame, so whatever is placed from this label's bottom gets
    // it as additional space.
    seo->setFrame({ leftMargin() - labelOutset, y, width, fit(*seo, width) + labelOutset + 12 });
}

double HVQiPadArticleView::headlineBottom() const
{
    // The label gets a frame with extra height even when it has no text, so its text has to be
    // checked; its frame alone would leave a gap under the headline.
    auto seo = SEOHeadlineLabel();
    if (seo && seo->attributedText().length() > 0)
        return seo->frame().maxY();
    auto headline = headlineLabel();
    return headline ? headline->frame().maxY() : 0;
}

bool HVQiPadArticleView::shouldHideRuleView() const
{
    return m_shouldHideRuleForSectionStyle || topMediaShouldBeFullWidth();
}

void HVQiPadArticleView::layoutRuleView()
{
    auto rule = ruleView();
    if (!rule)
        return;
    // A hidden rule keeps its old frame. layoutByline therefore tests isHidden() before using it,
    // and this step must run first.
    if (shouldHideRuleView()) {
        rule->setHidden(true);
        return;
    }
    auto headline = headlineLabel();
    rule->setFrame({ leftMargin(), headlineBottom() + 14, headline ? headline->frame().size.width : contentWidth(),
        pixelHeight() });
    rule->setHidden(false);
}

void HVQiPadArticleView::layoutByline()
{
    auto byline = bylineLabel();
    if (!byline)
        return;
    auto rule = ruleView();
    double const y = rule && !rule->isHidden() ? rule->frame().maxY() + 14 : headlineBottom() + 14;
    auto headline = headlineLabel();
    auto const headlineSize = headline ? headline->frame().size : gfx::Size { contentWidth(), 0 };
    byline->setFrame({ leftMargin(), y, headlineSize.width, byline->sizeThatFits(headlineSize).height + 2 });
}

void HVQiPadArticleView::layoutArticleView()
{
    auto textView = articleTextView();
    if (!textView)
        return;
    auto byline = bylineLabel();
    // Full-width media stands in the column instead of having text flow around it, so the text
    // starts below it. With the byline ending at 200 and media 300 high, the media spans 230 to
    // 530 and the text begins at 560.
    double top = (byline ? byline->frame().maxY() : 0) + 30;
    if (topMediaShouldBeFullWidth())
        top += topMediaViewSize().height + 30;
    gfx::EdgeInsets const inset { top, leftMargin() - 4, 100, articleBodyRightMargin() - 4 };
    // The inset is set just when a side differs, so a pass that changes nothing leaves the text
    // view alone.
    auto const current = textView->textContainerInset();
    if (current.top != inset.top || current.left != inset.left || current.bottom != inset.bottom
        || current.right != inset.right)
        textView->setTextContainerInset(inset);
}

// --- Top media

bool HVQiPadArticleView::topMediaShouldBeFullWidth() const
{
    return m_topMediaView && isPortrait() && m_topMediaView->multimedia()
        && m_topMediaView->multimedia()->isValidArticleTopMultimedia();
}

gfx::Size HVQiPadArticleView::topMediaViewSize() const
{
    if (!m_topMediaView)
        return {};
    double width = 0;
    // Full width means the column between the margins: 768 - 88 - 88 = 592 in portrait. The other
    // widths are fixed, and the height is rounded up to a whole point.
    if (topMediaShouldBeFullWidth())
        width = bounds().size.width - leftMargin() - articleBodyRightMargin();
    else if (isPortrait())
        width = 300;
    else
        width = m_topMediaView->multimedia() && m_topMediaView->multimedia()->isTall() ? 400 : 544;
    return { width, std::ceil(m_topMediaView->sizeThatFits({ width, FLT_MAX }).height) };
}

gfx::Rect HVQiPadArticleView::topMediaFrameWithSize(gfx::Size size) const
{
    // Aligned to the right header margin, so a narrower size moves the left edge and not the right
    // one.
    auto byline = bylineLabel();
    return { textViewWidth() - size.width - headerItemsRightMargin(), (byline ? byline->frame().maxY() : 0) + 30,
        size.width, size.height };
}

bool HVQiPadArticleView::shouldLayoutTopMedia() const
{
    if (!m_topMediaView)
        return false;
    // Online, any top media view is laid out. Offline, its multimedia must exist and be
    // downloaded.
    auto const& media = m_topMediaView->multimedia();
    return !(HVQNetworkReachability::isOffline() && (!media || !media->isDownloaded()));
}

void HVQiPadArticleView::layoutTopMediaWithExclusionPaths(std::vector<gfx::Path>& paths)
{
    if (!m_topMediaView)
        return;
    // Hidden media adds neither a path nor an owner, and its old frame stays.
    // startingYForSprinkleViews asks the same question so as not to start from that frame.
    if (!shouldLayoutTopMedia()) {
        m_topMediaView->setHidden(true);
        return;
    }
    auto frame = topMediaFrameWithSize(topMediaViewSize());
    if (HVQDefaults::isPaginated()) {
        // Media that would run past the first page's usable bottom is scaled in proportion. With a
        // page height of 1024 the limit is 944: media of 300 by 400 at y 700 becomes 183 by 244.
        // The frame is built again so that the smaller media stays right-aligned. The zero check
        // guards the division.
        double const m = maxYForPaginatedPageAtIndex(0);
        if (frame.maxY() > m && frame.size.height != 0) {
            double const height = std::max(0.0, m - frame.origin.y);
            double const width = frame.size.width * height / frame.size.height;
            frame = topMediaFrameWithSize({ width, height });
        }
    }
    m_topMediaView->setFrame(frame);
    // Full-width media needs no path because the text inset already clears it. Otherwise path and
    // owner are added together to keep their indexes equal.
    if (!topMediaShouldBeFullWidth()) {
        paths.push_back(exclusionPathForSubview(*m_topMediaView));
        m_exclusionOwners.push_back(m_topMediaView.get());
    }
    m_topMediaView->setHidden(false);
}

// --- Sprinkled views

gfx::Size HVQiPadArticleView::sizeOfSprinkledMediaView(HVQMediaView const& view) const
{
    auto const& media = view.multimedia();
    if (!media)
        return {};
    double const width = media->aspectRatio() < 1 ? 270 : 350;
    if (isInteractiveWithoutImage(view))
        return HVQMediaView::sizeThatFitsWithMultimediaWithoutImage(
            { 200, FLT_MAX }, *media, HVQMediaViewContextArticleNoImage);
    return HVQMediaView::sizeThatFits({ width, FLT_MAX }, *media, HVQMediaViewContextArticle);
}

gfx::Size HVQiPadArticleView::sizeForSprinkledView(ui::View const& view) const
{
    // A view that is not media keeps the size it came with, online or offline. Offline, media that
    // is not downloaded gets an empty size but still passes through placement and uses up its
    // turn.
    auto const* media = dynamic_cast<HVQMediaView const*>(&view);
    if (!media)
        return view.frame().size;
    if (HVQNetworkReachability::isOnline())
        return sizeOfSprinkledMediaView(*media);
    auto displayed = media->displayedMultimedia();
    return displayed && displayed->isDownloaded() ? sizeOfSprinkledMediaView(*media) : gfx::Size {};
}

double HVQiPadArticleView::startingYForSprinkleViews() const
{
    if (m_topMediaView && shouldLayoutTopMedia())
        return m_topMediaView->frame().maxY() + 300;
    auto textView = articleTextView();
    return (textView ? textView->textContainerInset().top : 0) + 200;
}

double HVQiPadArticleView::minYForPaginatedPageAtIndex(long page) const
{
    auto textView = articleTextView();
    double const h = textView ? textView->bounds().size.height : 0;
    // With a page height of 1024, page 1 is usable from 1084 to 1968, the latter being 2048 - 80.
    return h * static_cast<double>(page) + sprinklePageTopMargin;
}

double HVQiPadArticleView::maxYForPaginatedPageAtIndex(long page) const
{
    auto textView = articleTextView();
    double const h = textView ? textView->bounds().size.height : 0;
    return h * static_cast<double>(page + 1) - sprinklePageBottomMargin;
}

gfx::Rect HVQiPadArticleView::paginatedFrameForSprinkledView(ui::View const& view, gfx::Size size, long page) const
{
    auto textView = articleTextView();
    double const boundsWidth = textView ? textView->bounds().size.width : 0;
    double const minY = minYForPaginatedPageAtIndex(page);
    double const maxY = maxYForPaginatedPageAtIndex(page);
    // Media starts 130 below the page's usable top, other views are centred. If that overruns the
    // bottom, the view moves up to the usable top; one taller than the usable area still overruns
    // and is left to the caller to shrink.
    double y = dynamic_cast<HVQMediaView const*>(&view) ? minY + 130
                                                        : std::floor(minY + (maxY - minY) * 0.5 - size.height * 0.5);
    if (y + size.height > maxY)
        y = minY;
    return { boundsWidth - size.width - sprinklesRightMargin(view), y, size.width, size.height };
}

void HVQiPadArticleView::placeSprinkledView(ui::View& view, gfx::Rect frame, std::vector<gfx::Path>& paths)
{
    auto textView = articleTextView();
    view.setFrame(frame);
    if (textView) {
        // shared_from_this requires that the view is already owned by a shared_ptr. Frame and
        // superview must both be set before the path is computed, since the path converts the
        // frame from the superview's coordinates.
        auto handle = std::static_pointer_cast<ui::View>(view.shared_from_this());
        if (view.superview() == textView.get())
            textView->bringSubviewToFront(&view);
        else
            textView->addSubview(handle);
    }
    paths.push_back(exclusionPathForSubview(view));
    m_exclusionOwners.push_back(&view);
    displayCropForSprinkleView(view);
    // The new paths make the recorded content size stale. Zero does not notify the delegate, and
    // the next non-zero size then counts as new even if it equals the old one.
    if (textView)
        textView->setTrustworthyContentSize({});
}

void HVQiPadArticleView::layoutPaginatedSprinkledViewsWithExclusionPaths(std::vector<gfx::Path>& paths)
{
    // Sprinkled views start on the second page, one to a page. An empty slot is skipped without
    // using up a page, unlike in scrolling mode, where it takes up space.
    long page = 1;
    for (auto const& entry : m_sprinkleViews) {
        if (!entry)
            continue;
        auto size = sizeForSprinkledView(*entry);
        auto frame = paginatedFrameForSprinkledView(*entry, size, page);
        double const maxY = maxYForPaginatedPageAtIndex(page);
        // Still too tall after moving to the usable top, so it is scaled to the usable height.
        // With 884 available, 350 by 1000 becomes 309.4 by 884.
        if (frame.maxY() > maxY && size.height != 0) {
            double const height = maxY - minYForPaginatedPageAtIndex(page);
            size = { size.width * height / size.height, height };
            frame = paginatedFrameForSprinkledView(*entry, size, page);
        }
        placeSprinkledView(*entry, frame, paths);
        ++page;
    }
}

void HVQiPadArticleView::layoutScrollingSprinkledViewsWithExclusionPaths(std::vector<gfx::Path>& paths)
{
    auto textView = articleTextView();
    double const boundsWidth = textView ? textView->bounds().size.width : 0;
    double y = startingYForSprinkleViews();
    for (auto const& entry : m_sprinkleViews) {
        if (!entry) {
            // An empty slot leaves 400 of plain text. From y 1000, an empty slot followed by a
            // view 200 high puts that view at 1400 and the next one at 1900.
            y += 400;
            continue;
        }
        auto const size = sizeForSprinkledView(*entry);
        gfx::Rect const frame { boundsWidth - size.width - sprinklesRightMargin(*entry), y, size.width, size.height };
        placeSprinkledView(*entry, frame, paths);
        y = entry->frame().maxY() + 300;
    }
}

void HVQiPadArticleView::displayCropForSprinkleView(ui::View&)
{
    // The crop read-out of the debug settings has no image-view query here;
    // the media view shows its crop label itself.
}

void HVQiPadArticleView::layoutTopMediaViewAndSprinkles()
{
    auto textView = articleTextView();
    if (!textView)
        return;
    std::vector<gfx::Path> paths;
    // Cleared along with the fresh path list, so that both fill in step. The top media goes first
    // because the scrolling sprinkles start from its frame.
    m_exclusionOwners.clear();
    layoutTopMediaWithExclusionPaths(paths);
    if (HVQDefaults::isPaginated())
        layoutPaginatedSprinkledViewsWithExclusionPaths(paths);
    else
        layoutScrollingSprinkledViewsWithExclusionPaths(paths);
    // Copied, not moved, because the list may still be handed on below. layoutAuthorImageView
    // builds on this copy.
    m_sprinklePaths = paths;
    // With an author image its path joins them in the next step; the
    // container gets the whole list once.
    if (!m_authorImageView)
        applyExclusionPaths(std::move(paths));
}

void HVQiPadArticleView::applyExclusionPaths(std::vector<gfx::Path> paths)
{
    auto textView = articleTextView();
    // Equal paths are not set again: setting them always lays the text out anew.
    if (textView && textView->textContainer().exclusionPaths() != paths)
        textView->textContainer().setExclusionPaths(std::move(paths));
}

// --- Author image

gfx::Path HVQiPadArticleView::exclusionPathForSubview(ui::View const& view) const
{
    auto textView = articleTextView();
    if (!textView)
        return {};
    auto rect = view.superview() ? view.superview()->convertRectToView(view.frame(), textView.get()) : view.frame();
    // Moves the rect from the text view's coordinates into the text container's. The right header
    // margin serves as the horizontal shift because it equals the left margin in both
    // orientations.
    rect = rect.offset(-headerItemsRightMargin(), -textView->textContainerInset().top);
    rect = rect.inset(-exclusionGrowth, -exclusionGrowth);
    // Doubling the width carries the path past the container's right edge, so no text slips in to
    // the right of the view. In portrait, a view at x 360 and 350 wide becomes x 257 and 380 wide
    // after shift and growth, then 760 wide.
    rect.size.width *= 2;
    return gfx::Path::rect(rect);
}

gfx::Path HVQiPadArticleView::exclusionPathForAuthorImageView() const
{
    auto textView = articleTextView();
    if (!textView || !m_authorImageView)
        return {};
    auto const& view = *m_authorImageView;
    auto rect = view.superview() ? view.superview()->convertRectToView(view.frame(), textView.get()) : view.frame();
    // Neither grown nor doubled, so the text runs on closely at the image's right.
    rect = rect.offset(-headerItemsRightMargin(), -textView->textContainerInset().top);
    return gfx::Path::rect(rect);
}

void HVQiPadArticleView::layoutAuthorImageView()
{
    auto textView = articleTextView();
    if (!m_authorImageView || !textView)
        return;
    // Starts from the saved list rather than the container's current paths, which may already hold
    // an author path from an earlier pass.
    auto paths = m_sprinklePaths;
    auto const size = m_authorImageView->sizeThatFits({ HVQAuthorImageView::viewWidthWithPadding(), FLT_MAX });
    // Placed at the inset's top, level with the first line of the body.
    m_authorImageView->setFrame({ leftMargin(), textView->textContainerInset().top, size.width, size.height });
    paths.push_back(exclusionPathForAuthorImageView());
    // The author's path always stands last.
    m_exclusionOwners.push_back(m_authorImageView.get());
    applyExclusionPaths(std::move(paths));
}

long HVQiPadArticleView::exclusionPathIndexForView(ui::View const* view) const
{
    // Compares addresses without following the pointers. A view that has no path, such as hidden
    // or full-width top media, gives -1.
    for (std::size_t i = 0; i < m_exclusionOwners.size(); ++i) {
        if (m_exclusionOwners[i] == view)
            return static_cast<long>(i);
    }
    return -1;
}

void HVQiPadArticleView::layoutSubviews()
{
    ui::View::layoutSubviews();
    layoutBreakingNews();
    layoutSponsoredBy();
    layoutKicker();
    layoutHeadline();
    layoutSEOHeadline();
    layoutRuleView();
    layoutByline();
    layoutArticleView();
    layoutTopMediaViewAndSprinkles();
    layoutAuthorImageView();
}
