// Expanding a section from its more-in footer and contracting it from the
// floating minus: the collection view reloads at once, and pictures of the
// old and new front slide over it to show the change.
#include "fronts/HVQiPadSectionFrontExpander.h"

#include "fronts/HVQFrontConstants.h"
#include "fronts/HVQWhatYouMissedCollectionViewController.h"
#include "fronts/HVQiPadSectionFrontFooterView.h"
#include "fronts/HVQiPadSectionFrontLayout.h"

#include "ads/HVQAdRequest.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "data/HVQDataManager.h"
#include "foundation/ObjectAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Renderer.h"

namespace {

// The delays and durations below add up to the time an animation holds back syncExpandedFooters:
// expanding takes 0.1 + 0.5 + 0.2 = 0.8, contracting from the minus 0.05 + 0.1 + 0.5 = 0.65.
constexpr double footerHeight = 100;
constexpr double sliceDelay = 0.1;
constexpr double slideDuration = 0.5;
constexpr double revealDuration = 0.2;
constexpr double footerAppearDuration = 0.2;
constexpr double footerDisappearDuration = 0.15;
constexpr double contractDelay = 0.05;
constexpr double footerStartScale = 0.2;
constexpr double bannerAdMargin = 16;

// A picture of the view as it shows now (its bounds, so the visible part of
// a scroll view).
std::shared_ptr<gfx::Image> pictureOf(ui::View& view)
{
    // A failed render becomes null. snapshotView and slice accept null and give an empty picture,
    // so the animation still runs to its end and removes its views.
    auto image = ui::Renderer::renderView(view);
    return image.ok() ? image.value() : nullptr;
}

std::shared_ptr<ui::ImageView> snapshotView(std::shared_ptr<gfx::Image> const& picture, gfx::Rect frame)
{
    auto view = core::make<ui::ImageView>(frame);
    if (picture)
        view->setImage(picture);
    return view;
}

// The part of a picture at area, shown at frame; the picture stays pinned to
// the slice's top as the slice grows or shrinks.
std::shared_ptr<ui::View> slice(std::shared_ptr<gfx::Image> const& picture, gfx::Rect area, gfx::Rect frame)
{
    auto holder = core::make<ui::View>(frame);
    holder->setClipsToBounds(true);
    gfx::Size size = picture ? picture->size() : area.size;
    // The image keeps its full size and is shifted so that the area's corner meets the holder's
    // corner. For an area starting at y 300 the image lies at y -300, and the holder's clipping
    // hides whatever falls outside its frame.
    auto image = snapshotView(picture, gfx::Rect { -area.minX(), -area.minY(), size.width, size.height });
    holder->addSubview(image);
    return holder;
}

// A clear view with a black-to-clear gradient, following its superview's size.
std::shared_ptr<ui::View> shade(gfx::Rect bounds, double topAlpha)
{
    // The bounds passed in must match the superview's size at the time of adding, because flexible
    // width and height keep the margins as they were then. That is why the expand animation makes
    // a shade of height 1 for a slice of height 1.
    auto view = core::make<ui::View>(bounds);
    view->setBackgroundColor(gfx::Color::clear());
    view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto gradient = std::make_shared<ui::GradientLayer>();
    gradient->setColors({ gfx::Color::black().withAlpha(topAlpha), gfx::Color::clear() });
    gradient->setFrame(gfx::Rect { 0, 0, bounds.width(), bounds.height() });
    view->layer().addSublayer(gradient);
    return view;
}

// Autoresizing reaches the shade view but not its sublayers, so the gradient has to be fitted by
// hand. Call this after the slice's frame is set, since it reads the bounds that the resizing has
// just produced.
void fitGradient(ui::View& shadeView)
{
    for (auto const& sublayer : shadeView.layer().sublayers())
        sublayer->setFrame(gfx::Rect { 0, 0, shadeView.bounds().width(), shadeView.bounds().height() });
}

}

HVQiPadSectionFrontExpander::HVQiPadSectionFrontExpander(
    std::weak_ptr<HVQiPadSectionFrontExpanderOwner> owner, std::shared_ptr<HVQiPadSectionFrontLayout> layout)
    : m_owner(std::move(owner))
    , m_layout(std::move(layout))
{
}

HVQiPadSectionFrontExpander::~HVQiPadSectionFrontExpander() = default;

void HVQiPadSectionFrontExpander::toggleExpandedForSection(HVQSection const& section)
{
    // erase returns 0 when the section was not in the set, and only then is it inserted, so one
    // call flips the state. The set holds plain addresses: it keeps no section alive, and a
    // different object for the same feed counts as not expanded.
    if (!m_expandedSections.erase(&section))
        m_expandedSections.insert(&section);
    // The reload comes after the flip, so that the owner rebuilds from the new state. Code that
    // needs a picture of the old front must take it before calling this method.
    if (auto owner = m_owner.lock())
        owner->reloadCollectionView();
}

// --- Rules

bool HVQiPadSectionFrontExpander::sectionShouldExpand(HVQSection const& section) const
{
    // Other sections can always expand. Recently viewed and saved ones need more articles than the
    // collapsed form shows; a section with exactly that number has nothing to add and gives false.
    if (!section.isRecentlyViewedOrSavedSection())
        return true;
    return section.articleSet().size() > HVQRecentlyViewedSavedCollapsedItemCount;
}

std::shared_ptr<HVQSection> HVQiPadSectionFrontExpander::savedSection() const
{
    auto owner = m_owner.lock();
    if (!owner)
        return nullptr;
    for (auto const& section : owner->sections()) {
        if (section->isSavedSection())
            return section;
    }
    return nullptr;
}

// An emptied saved section must not stay marked as expanded. The entry is erased directly instead
// of through toggleExpandedForSection, so no reload is started from here.
void HVQiPadSectionFrontExpander::ensureSavedSectionHasArticlesIfExpanded()
{
    auto saved = savedSection();
    if (saved && m_expandedSections.contains(saved.get()) && saved->articles().empty())
        m_expandedSections.erase(saved.get());
}

// A strip along the bottom edge of the host view, in that view's coordinates and not the scrolled
// content's. A view 1024 high gives a y of 924.
gfx::Rect HVQiPadSectionFrontExpander::footerFrame() const
{
    auto owner = m_owner.lock();
    auto const bounds = owner ? owner->hostViewController()->view()->bounds() : gfx::Rect {};
    return gfx::Rect { 0, bounds.height() - footerHeight, bounds.width(), footerHeight };
}

// --- Expanding

void HVQiPadSectionFrontExpander::handleFooterTap(HVQiPadSectionFrontFooterView& footer)
{
    auto owner = m_owner.lock();
    // The conditional yields a temporary shared_ptr whose life this reference extends, so the
    // collection view stays alive until the method returns, even across the reload.
    auto const& collection = owner ? owner->collectionView() : nullptr;
    if (!collection || !footer.superview() || !footer.indexPath())
        return;
    auto const& view = owner->hostViewController()->view();
    auto section = m_layout->sectionAtIndex(footer.indexPath()->section);
    if (!section)
        return;
    // The footer's position is read before the toggle, because the reload may move or reuse the
    // footer. This y is the seam where the front opens up.
    double const y = footer.superview()->convertRectToView(footer.frame(), view.get()).minY();
    auto beginning = pictureOf(*collection);
    // The minus footers wait for the animation's end.
    ++m_expansionAnimations;
    toggleExpandedForSection(*section);
    auto referringData = HVQAnalyticsReferringData::referringDataWithReferringSource("More In");
    referringData->setNavigationMethod(5);
    HVQAnalytics::logSectionView(
        section, static_cast<long>(interfaceOrientationBasedOnTraitCollection()), referringData);

    auto const bounds = view->bounds();
    // The seam down to the bottom edge. With y at 700 in a view 1024 high, the rect is 324 high
    // and its maxY is 1024.
    gfx::Rect const rect { 0, y, bounds.width(), bounds.height() - y };
    auto cover = snapshotView(beginning, static_cast<ui::View const&>(*collection).frame());
    // The cover hides the reloaded collection view until the slices are in place. It lies on the
    // host view, not in the collection view, so it doesn't show up in the picture taken later.
    view->addSubview(cover);
    // A minus that is already there is hidden at once; addFooterForSection brings it back at the
    // end by animating its alpha to 1.
    if (auto it = m_expandedFooterViews.find(section->uniqueFeedName()); it != m_expandedFooterViews.end())
        it->second->setAlpha(0);
    std::weak_ptr<HVQiPadSectionFrontExpander> weak = weak_from_this();
    std::weak_ptr<HVQSection> weakSection = section;
    // The new front is pictured only after this delay, when the reload has had time to show. The
    // expander and section are held weakly, so a pending animation doesn't keep them alive, while
    // the cover is held strongly so that it can be removed even if the front has gone.
    dispatchAfter(sliceDelay, [weak, weakSection, cover, beginning, rect] {
        auto expander = weak.lock();
        auto front = expander ? expander->m_owner.lock() : nullptr;
        if (!front || !front->collectionView()) {
            cover->removeFromSuperview();
            return;
        }
        auto const& view = front->hostViewController()->view();
        auto fresh = pictureOf(*front->collectionView());
        auto oldSlice = slice(beginning, rect, rect);
        // The new slice starts 1 high at the seam and grows to the full rect, while the old slice
        // slides down past the bottom edge. With the seam at 700 of 1024, the new slice's lower
        // edge goes from 701 to 1024 and the old slice's top from 700 to 1024, so the gap between
        // them stays closed.
        auto newSlice = slice(fresh, rect, gfx::Rect { rect.minX(), rect.minY(), rect.width(), 1 });
        auto newShade = shade(gfx::Rect { 0, 0, rect.width(), 1 }, 0.645);
        newSlice->addSubview(newShade);
        view->addSubview(newSlice);
        view->addSubview(oldSlice);
        ui::View::animate(
            slideDuration,
            [=] {
                newSlice->setFrame(rect);
                fitGradient(*newShade);
                newShade->setAlpha(0);
                auto moved = oldSlice->frame();
                moved.origin.y = rect.maxY();
                oldSlice->setFrame(moved);
            },
            [weak, weakSection, cover, oldSlice, newShade, newSlice](bool) {
                cover->removeFromSuperview();
                oldSlice->removeFromSuperview();
                newShade->removeFromSuperview();
                // By now the new slice fills everything below the seam, so the cover beneath it
                // can go unseen. Fading the slice then hands over softly from the picture to the
                // live collection view.
                ui::View::animate(
                    revealDuration, [newSlice] { newSlice->setAlpha(0); },
                    [weak, weakSection, newSlice](bool) {
                        newSlice->removeFromSuperview();
                        auto expander = weak.lock();
                        if (!expander)
                            return;
                        // The count is lowered before the sync, because syncExpandedFooters
                        // returns at once while it is above zero.
                        --expander->m_expansionAnimations;
                        expander->syncExpandedFooters();
                        if (auto section = weakSection.lock())
                            expander->addFooterForSection(*section);
                    });
            });
    });
}

std::shared_ptr<HVQiPadSectionFrontExpandedFooter> HVQiPadSectionFrontExpander::expandedFooterForSection(
    HVQSection const& section)
{
    // Footers are keyed by feed name, unlike the set of expanded sections, which goes by address.
    // The lookup creates an empty entry for a new name, and it is filled right below, so no null
    // stays in the map.
    auto& footer = m_expandedFooterViews[section.uniqueFeedName()];
    if (!footer) {
        footer = core::make<HVQiPadSectionFrontExpandedFooter>(footerFrame());
        // shared_from_this needs a section that is already owned by a shared_ptr; one on the stack
        // can't be passed here. The const is cast away only to fit the reference object's type.
        footer->setReferenceObject(std::const_pointer_cast<HVQSection>(
            std::static_pointer_cast<HVQSection const>(section.shared_from_this())));
        std::weak_ptr<HVQiPadSectionFrontExpander> weak = weak_from_this();
        // The footer holds its recognizer, so a strong capture of the footer in the handler would
        // form a cycle and neither would be released.
        std::weak_ptr<HVQiPadSectionFrontExpandedFooter> weakFooter = footer;
        footer->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([weak, weakFooter](ui::GestureRecognizer&) {
                auto expander = weak.lock();
                auto tapped = weakFooter.lock();
                if (expander && tapped)
                    expander->handleExpandedFooterTap(*tapped);
            }));
    }
    // The frame is reset on every call, for an existing footer too. A caller that wants another
    // position must set it afterwards, as syncExpandedFooters does.
    footer->setFrame(footerFrame());
    return footer;
}

void HVQiPadSectionFrontExpander::addFooterForSection(HVQSection const& section)
{
    auto owner = m_owner.lock();
    if (!owner)
        return;
    auto const& view = owner->hostViewController()->view();
    auto footer = expandedFooterForSection(section);
    footer->setAlpha(0);
    // The scale goes on after expandedFooterForSection has set the frame, so the frame is worked
    // out on an unscaled view. The animation then grows the footer from a fifth of its size.
    footer->setTransform(gfx::AffineTransform::makeScale(footerStartScale, footerStartScale));
    if (footer->superview() != view.get())
        view->addSubview(footer);
    ui::View::animate(footerAppearDuration, [footer] {
        footer->setAlpha(1);
        footer->setTransform(gfx::AffineTransform::identity());
    });
}

// --- Contracting

void HVQiPadSectionFrontExpander::handleExpandedFooterTap(HVQiPadSectionFrontExpandedFooter& footer)
{
    auto section = std::static_pointer_cast<HVQSection>(footer.referenceObject());
    auto owner = m_owner.lock();
    auto const& collection = owner ? owner->collectionView() : nullptr;
    if (!section || !collection)
        return;
    auto const& view = owner->hostViewController()->view();
    auto beginning = pictureOf(*collection);
    // Raised before the toggle, so that a sync set off by the reload or by scrolling can't put
    // back the minus that is about to fade.
    ++m_expansionAnimations;
    toggleExpandedForSection(*section);
    if (auto title = section->analyticsTitle(); !title.empty())
        HVQAnalytics::logEvent("Minus Tapped", core::Value::dictionary({ { "Section", core::Value(title) } }));

    auto cover = snapshotView(beginning, static_cast<ui::View const&>(*collection).frame());
    view->addSubview(cover);
    // The map may hold one of the last references to the footer, so it is retained here before the
    // entry is erased. With the entry gone, a later expansion makes a new footer and doesn't pick
    // up the one that is shrinking away.
    auto shown = std::static_pointer_cast<HVQiPadSectionFrontExpandedFooter>(footer.shared_from_this());
    m_expandedFooterViews.erase(section->uniqueFeedName());
    // Added after the cover so that it lies on top; otherwise the cover would hide the fading
    // minus.
    view->addSubview(shown);
    ui::View::animate(
        footerDisappearDuration,
        [shown] {
            shown->setAlpha(0);
            shown->setTransform(gfx::AffineTransform::makeScale(footerStartScale, footerStartScale));
        },
        [shown](bool) { shown->removeFromSuperview(); });

    std::weak_ptr<HVQiPadSectionFrontExpander> weak = weak_from_this();
    dispatchAfter(contractDelay, [weak, section, cover, beginning] {
        auto expander = weak.lock();
        auto front = expander ? expander->m_owner.lock() : nullptr;
        if (!front || !front->collectionView()) {
            cover->removeFromSuperview();
            return;
        }
        auto& collection = *front->collectionView();
        auto const& sections = front->sections();
        long index = -1;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (sections[i] == section)
                index = static_cast<long>(i);
        }
        // The section's end in content coordinates, asked for after the delay so that it reflects
        // the contracted layout.
        double const maxY = expander->m_layout->maxYForSection(index);
        auto const offset = collection.contentOffset();
        gfx::Rect const visible { 0, offset.y, collection.bounds().width(), collection.bounds().height() };
        bool fade = false;
        // The contracted section's end lies out of sight: bring it to the
        // middle, and cross-fade the part above it.
        if (!visible.contains(gfx::Point { visible.midX(), maxY })) {
            // With maxY 1500, an offset of 2600 and a height of 1024, the end lies above the
            // visible part. The new offset is 1500 - 512 = 988.
            collection.setContentOffset(gfx::Point { offset.x, maxY - collection.bounds().height() / 2 });
            fade = true;
        }
        // The offset is read afresh because it may just have changed; the earlier copy would give
        // the wrong seam. In the example above the origin is 1500 - 988 = 512, the middle of the
        // view.
        expander->doContractAnimation(cover, beginning, maxY - collection.contentOffset().y, fade);
    });
}

// The origin is the seam in host view coordinates: old content below it folds up towards it, and
// the new content rises from the bottom to meet it. The caller must already have put the cover up
// and changed the front; this method only pictures the result and removes the cover.
void HVQiPadSectionFrontExpander::doContractAnimation(
    std::shared_ptr<ui::View> const& cover, std::shared_ptr<gfx::Image> const& beginning, double origin, bool fade)
{
    auto owner = m_owner.lock();
    if (!owner) {
        cover->removeFromSuperview();
        return;
    }
    auto const bounds = owner->hostViewController()->view()->bounds();
    gfx::Rect const rect { 0, origin, bounds.width(), bounds.height() - origin };
    std::weak_ptr<HVQiPadSectionFrontExpander> weak = weak_from_this();
    dispatchAfter(sliceDelay, [weak, cover, beginning, rect, fade] {
        auto expander = weak.lock();
        auto front = expander ? expander->m_owner.lock() : nullptr;
        if (!front || !front->collectionView()) {
            cover->removeFromSuperview();
            return;
        }
        auto const& view = front->hostViewController()->view();
        auto end = pictureOf(*front->collectionView());
        auto oldSlice = slice(beginning, rect, rect);
        double const width = rect.width();
        // The new front is cut at the seam. The lower part starts just below the screen, while the
        // upper part is added only for a fade. Without a fade the cover goes on showing the old
        // picture above the seam.
        auto endTop = slice(end, gfx::Rect { 0, 0, width, rect.minY() }, gfx::Rect { 0, 0, width, rect.minY() });
        auto endBottom = slice(end, rect, gfx::Rect { rect.minX(), rect.maxY(), width, rect.height() });
        auto oldShade = shade(gfx::Rect { 0, 0, width, rect.height() }, 0.3);
        oldShade->setAlpha(0);
        oldSlice->addSubview(oldShade);
        view->addSubview(oldSlice);
        view->addSubview(endBottom);
        if (fade) {
            endTop->setAlpha(0);
            view->addSubview(endTop);
        }
        ui::View::animate(
            slideDuration,
            [=] {
                // The old slice shrinks to height 0 at the seam while the new bottom moves up.
                // With the seam at 512 of 1024, both the old slice's lower edge and the new part's
                // top run from 1024 to 512, so they stay together.
                oldSlice->setFrame(gfx::Rect { rect.minX(), rect.minY(), width, 0 });
                fitGradient(*oldShade);
                oldShade->setAlpha(1);
                endBottom->setFrame(rect);
                endTop->setAlpha(1);
            },
            [weak, cover, oldSlice, endBottom, endTop](bool) {
                cover->removeFromSuperview();
                oldSlice->removeFromSuperview();
                endBottom->removeFromSuperview();
                endTop->removeFromSuperview();
                if (auto expander = weak.lock()) {
                    --expander->m_expansionAnimations;
                    expander->syncExpandedFooters();
                }
            });
    });
}

// --- The floating minus while an expanded section is in view

void HVQiPadSectionFrontExpander::syncExpandedFooters()
{
    auto owner = m_owner.lock();
    auto const& collection = owner ? owner->collectionView() : nullptr;
    // While an animation runs the minus is left alone, since a footer placed now could show up
    // among the moving pictures.
    if (!collection || m_expansionAnimations > 0)
        return;
    auto const& view = owner->hostViewController()->view();
    double const offsetY = collection->contentOffset().y;
    owner->iterateSectionRects([&](auto const& section, long index, auto const&, gfx::Rect rect, gfx::Rect visible) {
        auto const& name = section->uniqueFeedName();
        // The same limit as in sectionShouldExpand, turned round: a section that fits its
        // collapsed form gets no minus.
        bool const small = section->isRecentlyViewedOrSavedSection()
            && section->articleSet().size() <= HVQRecentlyViewedSavedCollapsedItemCount;
        if (!rect.intersects(visible) || owner->sectionIsPermanentlyExpanded(*section) || small
            || !owner->sectionIsExpanded(*section)) {
            if (auto it = m_expandedFooterViews.find(name); it != m_expandedFooterViews.end()) {
                it->second->removeFromSuperview();
                m_expandedFooterViews.erase(it);
            }
            return;
        }
        auto footer = expandedFooterForSection(*section);
        // The rect is this block's own copy, so taking off the ad's height and margin only moves
        // the end used below. The minus then stops above the banner and doesn't cover it.
        if (m_layout->sectionHasBannerAd(*section, index)) {
            auto ad = HVQAdRequest::sizeForAdType(5, static_cast<long>(owner->interfaceOrientation()));
            rect.size.height -= ad.height + bannerAdMargin;
        }
        auto frame = footerFrame();
        // Once the section's end has scrolled into view, the minus leaves the bottom edge and
        // moves with that end. For an end at 2000, an offset of 1200 and a height of 100, y is
        // 2000 - 100 - 1200 = 700.
        if (visible.maxY() > rect.maxY())
            frame.origin.y = rect.maxY() - frame.height() - offsetY;
        if (footer->frame() != frame)
            footer->setFrame(frame);
        // Inserted directly above the collection view, so it stays beneath other views that were
        // added on top of the host view.
        if (!footer->superview())
            view->insertSubviewAbove(footer, collection.get());
    });
}

// --- The missed-stories strip's last card

void HVQiPadSectionFrontExpander::contractWhatYouMissedStrip(
    HVQWhatYouMissedCollectionViewController& controller, std::function<void()> const& leave)
{
    auto owner = m_owner.lock();
    auto const& collection = owner ? owner->collectionView() : nullptr;
    if (!collection)
        return;
    auto const& view = owner->hostViewController()->view();
    // The picture, the cover and all the measurements are taken before leave() runs, because they
    // describe the front with the strip still on it.
    auto beginning = pictureOf(*collection);
    auto cover = snapshotView(beginning, static_cast<ui::View const&>(*collection).frame());
    view->addSubview(cover);
    auto const& sections = owner->sections();
    long index = -1;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i]->isTopNews())
            index = static_cast<long>(i);
    }
    double const bottom = index >= 0 ? m_layout->maxYForSection(index) : 0;
    // A strip whose view was never loaded takes up no height, and the check avoids loading it just
    // to measure it.
    double const stripHeight = controller.isViewLoaded() ? controller.view()->frame().height() : 0;
    double const offsetY = collection->contentOffset().y;
    leave();
    // The seam is where top news ends once the strip's height is gone. A bottom of 1400, a strip
    // of 300 and an offset of 600 give 500. The offset is not changed here, so no fade is needed.
    doContractAnimation(cover, beginning, bottom - stripHeight - offsetY, false);
}
