/*
 * Carries an image through a keyed archive in both directions. Neither direction raises an error
 * to the coder: a failed decode or encode is logged and the image left out.
 */
#include "platform/gfx/ImageCoding.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"

namespace gfx {

ArchivedImage::ArchivedImage(std::shared_ptr<Image const> image)
    : m_image(std::move(image))
{
}

ArchivedImage::ArchivedImage(core::KeyedUnarchiver& coder)
{
    auto data = coder.decodeData(ImageArchiveDataKey);
    if (!data)
        return;
    double scale = coder.decodeDouble(ImageArchiveScaleKey);
    // A scale of 0, a negative one or NaN fails the comparison and becomes 1.
    auto decoded = Image::decode(*data, scale > 0 ? scale : 1);
    if (!decoded.ok()) {
        core::log::warning("Archived image undecodable: {}", decoded.error().localizedDescription());
        return;
    }
    m_image = *decoded;
}

void ArchivedImage::registerArchiveClass()
{
    core::ArchiveClassRegistry::registerClass<ArchivedImage>(std::string(ImageArchiveClassName));
}

void ArchivedImage::encodeWithCoder(core::KeyedArchiver& coder) const
{
    if (!m_image)
        return;
    // Encoding comes before either key is written, so a failure cannot leave a scale in the
    // archive without its data.
    auto png = m_image->encodePNG();
    if (!png.ok()) {
        core::log::warning("Image not archived: {}", png.error().localizedDescription());
        return;
    }
    coder.encodeData(ImageArchiveDataKey, *png);
    coder.encodeDouble(ImageArchiveScaleKey, m_image->scale());
}

}
