#pragma once

#include <memory>
#include <string_view>

namespace gfx {
class Image;
}

// The front's bundle artwork: a bundle file or an artwork the app draws
// (HVQNamedImages) wins; otherwise the nameplates and the strip's dismiss
// sign are drawn here, once per name and scale. Null for any other name.
namespace HVQFrontArtwork {
std::shared_ptr<gfx::Image> imageNamed(std::string_view name);
}
