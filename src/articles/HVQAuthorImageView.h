#pragma once

#include "platform/text/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <string_view>

namespace gfx {
class Image;
}

// A columnist's photo with the byline below it and a hairline under both,
// placed at the start of the article's body text. Made with core::make.
class HVQAuthorImageView : public ui::View {
public:
    HVQAuthorImageView();
    explicit HVQAuthorImageView(gfx::Rect frame);
    void didInit();

    static float viewDimension();
    static float rightPadding();
    static float viewWidthWithPadding() { return viewDimension() + rightPadding(); }
    static std::shared_ptr<text::Font> fontForLabel();
    // No word of the kicker is wider than the photo in the byline's face.
    static bool columnistKickerFits(std::string_view kicker);

    std::shared_ptr<ui::ImageView> const& imageView() const { return m_imageView; }
    std::shared_ptr<ui::Label> const& bylineLabel() const { return m_bylineLabel; }
    // The hairline (a black view one device pixel high).
    std::shared_ptr<ui::View> const& separator() const { return m_separator; }
    std::string const& bylineString() const { return m_bylineString; }
    void setBylineString(std::string byline);

    void setupImageForImageView(std::shared_ptr<gfx::Image const> image);
    float separatorHeight() const;
    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    void setupImageView();
    void setupBylineLabel();
    void setupLineSeparator();
    struct Frames {
        gfx::Rect label;
        gfx::Rect separator;
        gfx::Size size;
    };
    Frames computeFrames() const;

    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<ui::Label> m_bylineLabel;
    std::shared_ptr<ui::View> m_separator;
    std::string m_bylineString;
};
