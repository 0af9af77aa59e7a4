/*
 * Stacks subviews from top to bottom, putting a spacer in front of a newly added view once another
 * view is there. Measuring and real layout run through the same layoutForSize, so the height
 * reported and the frames set come from the same sums. Spacers are ordinary subviews told apart by
 * their tag.
 */
#include "articles/HVQStackedContainerView.h"

#include "ads/HVQAdContainerView.h"
#include "web/HVQPlaceHolderImageWebView.h"

#include "platform/core/Make.h"

namespace {

HVQPlaceHolderImageWebView const* asPlaceholder(ui::View const* view)
{
    return dynamic_cast<HVQPlaceHolderImageWebView const*>(view);
}

}

HVQStackedContainerView::HVQStackedContainerView(double width)
    : ui::View(gfx::Rect { 0, 0, width, 0 })
{
}

// The tag test keeps a spacer from asking for a spacer of its own.
void HVQStackedContainerView::didAddSubview(ui::View* subview)
{
    ui::View::didAddSubview(subview);
    if (subviews().size() < 2 || subview->tag() == spacerTag)
        return;
    // The gap is chosen before the spacer goes in, while the last two subviews are still the new
    // view and its neighbour.
    auto spacer = spacerViewWithHeight(shouldUseLargerSpacingBetweenSubviews() ? 16 : 2);
    insertSubviewBelow(std::move(spacer), subview);
}

bool HVQStackedContainerView::shouldUseLargerSpacingBetweenSubviews() const
{
    auto const& views = subviews();
    if (views.size() < 2)
        return false;
    auto const* last = asPlaceholder(views[views.size() - 1].get());
    auto const* before = asPlaceholder(views[views.size() - 2].get());
    return last && before && last->assetIsExternal() && before->assetIsExternal();
}

std::shared_ptr<ui::View> HVQStackedContainerView::spacerViewWithHeight(double height) const
{
    // Inset by 120 at each side: a container 320 wide gets a spacer 80 wide. layoutForSize takes
    // this frame's size as it is.
    auto spacer = core::make<ui::View>(gfx::Rect { 120, 0, bounds().width() - 240, height });
    spacer->setTag(spacerTag);
    return spacer;
}

gfx::Size HVQStackedContainerView::sizeThatFits(gfx::Size size) const
{
    return const_cast<HVQStackedContainerView*>(this)->layoutForSize(size, false);
}

void HVQStackedContainerView::layoutSubviews() { layoutForSize(bounds().size, true); }

gfx::Size HVQStackedContainerView::layoutForSize(gfx::Size size, bool commitLayout)
{
    auto const views = subviews();
    double y = !views.empty() && asPlaceholder(views.front().get()) ? 15 : 0;
    for (auto const& view : views) {
        auto fitted = view->tag() == spacerTag ? view->frame().size : view->sizeThatFits(size);
        if (commitLayout) {
            double const x = (bounds().width() - view->frame().width()) * 0.5;
            view->setFrame({ x, y, fitted.width, fitted.height });
        }
        y += fitted.height;
    }
    // Bottom room depends on the last view. A single external placeholder 100 high gives 15 + 100
    // + 20 = 135.
    double below = 5;
    if (!views.empty()) {
        auto const* last = views.back().get();
        if (auto const* placeholder = asPlaceholder(last))
            below = placeholder->assetIsExternal() ? 20 : 28;
        else if (dynamic_cast<HVQAdContainerView const*>(last))
            below = 28;
    }
    return { size.width, y + below };
}
