#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

// A tap indicator on the key window: a ring at a point that plays one tap
// and goes, then calls the completion.
class HVQInstructionalTapView : public ui::View {
public:
    static std::shared_ptr<HVQInstructionalTapView> showAtPoint(
        gfx::Point point, ui::View const& view, std::function<void()> completion = {});

    using ui::View::View;
};
