#pragma once

#include <memory>

namespace gfx {
class Image;
}
class HVQImage;
class HVQMultimedia;

// The decoded picture of a media item: from the shared image cache, else
// from its file on disk (then cached); null while the file is not there.
std::shared_ptr<gfx::Image> imageForMultimedia(HVQMultimedia const& media);

// The decoded picture of an image item at the given scale: the shared image
// cache's when it was decoded at that scale, else decoded from its file on
// disk and cached, so each frame that shows it draws the same picture (and
// its kept scaled copies) rather than a new decode; null while the file is
// not there or does not decode.
std::shared_ptr<gfx::Image> imageForItem(HVQImage const& item, double scale);
