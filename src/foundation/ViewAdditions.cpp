/*
 * Tests, searches, copies and loads views, and swaps the image of an image view. Most helpers
 * answer from the view's present state; adjustFrameToPixelBoundaries and setImage change the view
 * they are given. A snapshot or a view loaded from a nib is returned without being added to a
 * superview, so the caller has to place it.
 */
#include "foundation/ViewAdditions.h"

#include "platform/core/Make.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <limits>

bool isViewWithinWindowBounds(ui::View const* view)
{
    if (!view)
        return false;
    auto* window = view->window();
    if (!window || window != ui::Window::keyWindow())
        return false;
    // A null target converts to the window's coordinates, the space its bounds are in. Overlap is
    // enough; superviews that clip or hide the view are not considered.
    return view->convertRectToView(view->bounds(), nullptr).intersects(window->bounds());
}

void adjustFrameToPixelBoundaries(ui::View& view)
{
    auto f = view.frame();
    // The sides are rounded separately, so the right edge can move further than either: x 10.2 and
    // width 99.5 become 11 and 100, taking the edge from 109.7 to 111.
    view.setFrame({ std::ceil(f.origin.x), std::ceil(f.origin.y), std::ceil(f.size.width), std::ceil(f.size.height) });
}

std::shared_ptr<ui::View> subviewWithAccessibilityLabel(
    ui::View const& view, std::string_view label, std::string_view className)
{
    auto subviews = view.subviews();
    for (auto const& child : subviews) {
        bool candidate = child->accessibilityLabel() == label;
        if (!candidate)
            if (auto* button = dynamic_cast<ui::Button const*>(child.get()))
                candidate = button->currentTitle() == label;
        if (candidate) {
            if (className.empty() || child->className() == className)
                return child;
            // A match of the wrong class is passed over together with its own subviews; the search
            // goes on with its next sibling.
            continue;
        }
        if (auto found = subviewWithAccessibilityLabel(*child, label, className))
            return found;
    }
    return nullptr;
}

std::shared_ptr<ui::View> snapshotView(ui::View& view)
{
    auto snapshot = core::make<ui::ImageView>(view.frame());
    // When rendering fails the snapshot is still returned, as an image view without a picture.
    if (auto image = ui::Renderer::renderView(view); image.ok())
        snapshot->setImage(image.value());
    return snapshot;
}

bool isFrameTall(ui::View const& view) { return view.frame().height() > view.frame().width(); }

std::string defaultNibName(ui::View const& view) { return view.className(); }

std::shared_ptr<ui::View> viewFromNibWithName(ui::View& view, std::string_view nibName)
{
    // A view that already has content is not loaded again. The weak handle gives null, rather than
    // throwing, for a view no shared pointer owns.
    if (!view.subviews().empty())
        return std::static_pointer_cast<ui::View>(view.weak_from_this().lock());
    auto nib = ui::Nib::nibWithName(nibName);
    if (!nib)
        return nullptr;
    auto contents = nib->instantiate();
    if (contents.topLevelViews.empty())
        return nullptr;
    auto loaded = contents.topLevelViews.front();
    // The loaded view takes over the placeholder's layout settings so that it can stand in its
    // place.
    loaded->setFrame(view.frame());
    loaded->setAutoresizingMask(view.autoresizingMask());
    loaded->setTranslatesAutoresizingMaskIntoConstraints(view.translatesAutoresizingMaskIntoConstraints());
    return loaded;
}

gfx::Size sizeThatFitsWithinWidth(ui::Label const& label, double width)
{
    return label.sizeThatFits({ width, std::numeric_limits<double>::max() });
}

bool currentPageIsLastPage(ui::PageControl const& pageControl)
{
    // Adding to the current page avoids subtracting from a count of 0: with no pages, page 0 gives
    // 1 == 0, which is false.
    return pageControl.currentPage() + 1 == pageControl.numberOfPages();
}

void setImage(std::shared_ptr<ui::ImageView> const& imageView, std::shared_ptr<gfx::Image const> image,
    int animationStyle, std::function<void()> completion)
{
    // Compares pointers, not pixels: an equal picture in another object still goes through the
    // transition.
    if (!imageView || imageView->image() == image)
        return;
    double duration = animationStyle == 1 ? 0.3 : 0;
    unsigned options = animationStyle == 1 ? ui::AnimationOptionTransitionCrossDissolve : ui::AnimationOptionNone;
    std::weak_ptr<ui::ImageView> weak = imageView;
    ui::View::transition(
        imageView, duration, options,
        [weak, image] {
            if (auto view = weak.lock())
                view->setImage(image);
        },
        [completion = std::move(completion)](bool) {
            if (completion)
                completion();
        });
}
