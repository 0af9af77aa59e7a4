#pragma once

#include "fronts/HVQReusableMediaView.h"

// The media view of a package that runs across the whole width: its own
// display context and no insets, whatever insets it is given.
class HVQReusableFullBleedMediaView : public HVQReusableMediaView {
public:
    using HVQReusableMediaView::HVQReusableMediaView;

    static constexpr int fullBleedMediaViewContext = 8;
    static gfx::EdgeInsets edgeInsets() { return {}; }
    static gfx::Size sizeWithMedia(HVQMultimedia const& media, gfx::EdgeInsets insets, double width);

    int mediaViewContext() const override { return fullBleedMediaViewContext; }
    gfx::EdgeInsets insets() const override { return edgeInsets(); }
};
