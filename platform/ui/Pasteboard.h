#pragma once

#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

// The general pasteboard, within this process: one item of text, URL or
// image at a time; each write bumps the change count.
class Pasteboard {
public:
    static Pasteboard& general();

    std::optional<std::string> const& string() const { return m_string; }
    void setString(std::string text);
    std::optional<std::string> const& url() const { return m_url; }
    void setURL(std::string url);
    std::shared_ptr<gfx::Image const> const& image() const { return m_image; }
    void setImage(std::shared_ptr<gfx::Image const> image);
    long changeCount() const { return m_changeCount; }

    static void resetForTesting();

private:
    Pasteboard() = default;
    void clear();
    std::optional<std::string> m_string;
    std::optional<std::string> m_url;
    std::shared_ptr<gfx::Image const> m_image;
    long m_changeCount = 0;
};

}
