#pragma once

#include "platform/ui/Button.h"

#include <functional>
#include <vector>

// A button that runs blocks on every touch-up inside, in the order they
// were added; rounded (radius 6, clipped) and coloured by its colour type:
// 0 outlined, 1 filled, 2 tint, 3 text link, 4 and 5 the two social blues.
class HVQBlockBasedButton : public ui::Button {
public:
    HVQBlockBasedButton(gfx::Rect frame, int colorType);
    static std::shared_ptr<HVQBlockBasedButton> buttonWithType(ui::ButtonType type);

    void didInit();

    int colorType() const { return m_colorType; }
    void setColorType(int colorType);
    // A block without arguments; an empty one is ignored.
    void addAction(std::function<void()> action);
    void clearActions() { m_actions.clear(); }
    std::size_t actionCount() const { return m_actions.size(); }

    void tintColorDidChange() override;

private:
    int m_colorType = 0;
    std::vector<std::function<void()>> m_actions;
};
