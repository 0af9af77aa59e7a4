#pragma once

#include <memory>

namespace gfx {
class Image;
}
class HVQMultimedia;

// The decoded picture of a media item: from the shared image cache, else
// from its file on disk (then cached); null while the file is not there.
std::shared_ptr<gfx::Image> imageForMultimedia(HVQMultimedia const& media);
