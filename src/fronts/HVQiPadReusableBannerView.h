/*
 * Declares a supplementary view that shows one headline in a label, with static functions for
 * measuring it before a view exists.
 */
#pragma once

#include "fronts/HVQSupplementaryView.h"

#include "platform/text/Attributes.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace text {
class Font;
}

// The large italic headline above a package of stories.
class HVQiPadReusableBannerView : public HVQSupplementaryView {
public:
    using HVQSupplementaryView::HVQSupplementaryView;

    static std::shared_ptr<text::Font> bannerFont();
    static text::Attributes bannerAttributes();
    static gfx::Rect bannerFrameWithBounds(gfx::Rect bounds);
    // Zero for an empty headline.
    static gfx::Size sizeWithHeadline(std::string const& headline, double width);

    // Not const because the first call creates the label and adds it as a subview; the result is
    // never null.
    std::shared_ptr<ui::Label> const& bannerLabel();
    std::string const& headline() const { return m_headline; }
    void setHeadline(std::string headline);

private:
    // Null until bannerLabel() is first called.
    std::shared_ptr<ui::Label> m_bannerLabel;
    std::string m_headline;
};
