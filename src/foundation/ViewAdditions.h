#pragma once

#include "platform/gfx/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gfx {
class Image;
}
namespace ui {
class View;
class Label;
class PageControl;
class ImageView;
}

// UIView's additions.
// In the key window and overlapping its bounds; false outside a window and for null.
bool isViewWithinWindowBounds(ui::View const* view);
// Each of x, y, width and height raised to the next whole point.
void adjustFrameToPixelBoundaries(ui::View& view);
// Depth first in subview order: a subview whose title or accessibility
// label is the text is a candidate, else the search goes into it; a
// candidate counts when className is empty or names its class.
std::shared_ptr<ui::View> subviewWithAccessibilityLabel(
    ui::View const& view, std::string_view label, std::string_view className = {});
// A picture of the view as it is drawn now, in a view of its own at the
// view's frame (snapshotViewAfterScreenUpdates: NO).
std::shared_ptr<ui::View> snapshotView(ui::View& view);
// Taller than wide.
bool isFrameTall(ui::View const& view);
// The class name, which names the view's interface file.
std::string defaultNibName(ui::View const& view);
// The view itself when it has subviews; else the first view of the named
// interface file, given the view's frame and autoresizing; null when the
// file has none.
std::shared_ptr<ui::View> viewFromNibWithName(ui::View& view, std::string_view nibName);

// UILabel's: sizeThatFits for the width and an unlimited height.
gfx::Size sizeThatFitsWithinWidth(ui::Label const& label, double width);
// UIPageControl's.
bool currentPageIsLastPage(ui::PageControl const& pageControl);

// UIImageView's: a new image replaces the shown one in a 0.3 s cross-dissolve
// (style 1) or at once (any other style); the completion runs when the
// transition ends. The same image again does nothing, not even the completion.
void setImage(std::shared_ptr<ui::ImageView> const& imageView, std::shared_ptr<gfx::Image const> image,
    int animationStyle, std::function<void()> completion = {});
