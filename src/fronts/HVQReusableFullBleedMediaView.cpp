#include "fronts/HVQReusableFullBleedMediaView.h"

gfx::Size HVQReusableFullBleedMediaView::sizeWithMedia(HVQMultimedia const& media, gfx::EdgeInsets, double width)
{
    // The view draws edge to edge, so it measures without insets too.
    return HVQReusableMediaView::sizeWithMedia(media, edgeInsets(), width, fullBleedMediaViewContext);
}
