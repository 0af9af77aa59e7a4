/*
 * Draws images into an off-screen context and works out image sizes and opacity. The drawing
 * helpers open a context, paint its canvas and return the context's image. Lookups go through
 * HVQNamedImages, and a missing image comes back as null.
 */
#include "foundation/ImageAdditions.h"

#include "foundation/HVQNamedImages.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/ui/Screen.h"

#include <cmath>

std::shared_ptr<gfx::Image> imageFromColor(gfx::Color color)
{
    // Drawn in a context that keeps alpha, as the platform's helper does.
    gfx::ImageContext context({ 1, 1 }, false, ui::Screen::main().scale());
    context.canvas().fill(gfx::Rect { 0, 0, 1, 1 }, color);
    return context.image();
}

std::shared_ptr<gfx::Image> templateImageNamed(std::string_view name)
{
    auto image = HVQNamedImages::imageNamed(name);
    return image ? image->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : nullptr;
}

bool isOpaque(gfx::Image const& image)
{
    switch (image.alphaInfo()) {
    case gfx::AlphaInfo::None:
    case gfx::AlphaInfo::NoneSkipLast:
    case gfx::AlphaInfo::NoneSkipFirst:
    case gfx::AlphaInfo::Only:
        return true;
    default:
        return false;
    }
}

gfx::Size proportionalSizeScaledToWidth(gfx::Image const& image, double width)
{
    auto size = image.size();
    // The negated tests also turn away NaN, and the second prevents a division by zero. A 400 x
    // 300 image at width 150.5 gives {150, 112}, as the height 112.875 comes from the unfloored
    // width.
    if (!(width > 0) || !(size.width > 0))
        return {};
    return { std::floor(width), std::floor(width / size.width * size.height) };
}

std::shared_ptr<gfx::Image> imageResizedToSize(gfx::Image const& image, gfx::Size size, bool opaque)
{
    if (!(size.width > 0) || !(size.height > 0))
        return nullptr;
    auto target = proportionalSizeScaledToWidth(image, size.width);
    // Flooring can bring a side to 0: a 1000 x 2 image at width 100 would be 0.2 high.
    if (target.width <= 0 || target.height <= 0)
        return nullptr;
    gfx::ImageContext context(target, opaque, ui::Screen::main().scale());
    // A pointer without ownership: it deletes nothing and is good for as long as the caller's
    // image lives.
    auto self = std::shared_ptr<gfx::Image const>(std::shared_ptr<gfx::Image const> {}, &image);
    context.canvas().drawImage(self, { { 0, 0 }, target });
    return context.image();
}

std::shared_ptr<gfx::Image> imageNamed(std::string_view name, std::optional<gfx::Color> tintColor)
{
    if (name.empty() || !tintColor)
        return nullptr;
    auto image = HVQNamedImages::imageNamed(name);
    if (!image)
        return nullptr;
    // The context must keep alpha, as the source-in fill below takes its shape from the alpha
    // already drawn.
    gfx::ImageContext context(image->size(), false, image->scale());
    gfx::Rect rect { { 0, 0 }, image->size() };
    context.canvas().drawImage(image, rect);
    // Source-in: the colour takes the image's shape.
    context.canvas().setBlendMode(gfx::BlendMode::SourceIn);
    context.canvas().fill(rect, *tintColor);
    return context.image();
}
