#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string>

namespace gfx {
class Image;
}

namespace text {

// An object shown in text in place of the character U+FFFC that carries it
// under attr::Attachment: an image, or data of a file type, with bounds
// relative to the baseline. Empty bounds mean the image's own size at the
// baseline, as the platform does.
class TextAttachment {
public:
    static constexpr char16_t Character = u'\uFFFC';

    struct Bounds {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        bool isEmpty() const { return width <= 0 || height <= 0; }
        bool operator==(Bounds const&) const = default;
    };

    TextAttachment() = default;
    TextAttachment(core::Data contents, std::string fileType)
        : m_contents(std::move(contents))
        , m_fileType(std::move(fileType))
    {
    }

    core::Data const& contents() const { return m_contents; }
    void setContents(core::Data contents) { m_contents = std::move(contents); }
    std::string const& fileType() const { return m_fileType; }
    void setFileType(std::string fileType) { m_fileType = std::move(fileType); }
    std::shared_ptr<gfx::Image const> const& image() const { return m_image; }
    void setImage(std::shared_ptr<gfx::Image const> image) { m_image = std::move(image); }
    Bounds const& bounds() const { return m_bounds; }
    void setBounds(Bounds bounds) { m_bounds = bounds; }

private:
    core::Data m_contents;
    std::string m_fileType;
    std::shared_ptr<gfx::Image const> m_image;
    Bounds m_bounds;
};

}
