#pragma once

#include "platform/ui/View.h"

// The views that stand after one paragraph of a phone article (inserts,
// placeholder web views, ads), one below the other and centred, with thin
// spacers between them. Spacers carry the tag -1. Made with core::make.
class HVQStackedContainerView : public ui::View {
public:
    explicit HVQStackedContainerView(double width);

    static constexpr long spacerTag = -1;

    void didAddSubview(ui::View* subview) override;
    bool shouldUseLargerSpacingBetweenSubviews() const;
    std::shared_ptr<ui::View> spacerViewWithHeight(double height) const;

    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
};
