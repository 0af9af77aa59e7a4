#pragma once

#include <memory>

class HVQImage;

// The front's share of the image cache: pictures already on disk are
// decoded off the main thread into the memory cache, under the file path the
// media views look up first, so cells find a finished image; pictures not on
// disk are queued for download.
namespace hvqfrontimages {

// Puts an already downloaded picture into the memory cache. The decoding
// runs on the media-resizing queue, so a layout pass never waits for it.
void preCacheIfDownloaded(std::shared_ptr<HVQImage> const& image);
// Downloads a missing picture, or decodes a downloaded one on the
// media-resizing queue, for a view of that width.
void prepareImageForDisplay(std::shared_ptr<HVQImage> const& image, double width);

}
