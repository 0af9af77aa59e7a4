#pragma once

#include "platform/core/Coding.h"
#include "platform/gfx/Image.h"

#include <memory>
#include <string_view>

namespace core {
class KeyedUnarchiver;
}

namespace gfx {

inline constexpr std::string_view ImageArchiveClassName = "UIImage";
inline constexpr std::string_view ImageArchiveDataKey = "UIImageData";
inline constexpr std::string_view ImageArchiveScaleKey = "UIImageScale";

// An image in a keyed archive, stored as PNG bytes and its scale (the
// pixels survive; rendering mode, caps and animation frames do not).
class ArchivedImage final : public core::Coding {
public:
    explicit ArchivedImage(std::shared_ptr<Image const> image);
    // Missing or undecodable bytes leave image() null.
    explicit ArchivedImage(core::KeyedUnarchiver& coder);

    // Makes archives' "UIImage" objects decode as ArchivedImage.
    static void registerArchiveClass();

    std::shared_ptr<Image const> const& image() const { return m_image; }

    std::string_view archiveClassName() const override { return ImageArchiveClassName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    std::shared_ptr<Image const> m_image;
};

}
