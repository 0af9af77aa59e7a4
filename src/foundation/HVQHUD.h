#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// The toast: a rounded dark box with a message in the key window, over
// everything else. It replaces a toast already on screen, fades in over
// 0.3 s after a 0.3 s delay, stays 2 s, then fades out and goes. Position 0
// is the window's centre, 2 its bottom (centred across); 1, its top, is our
// reading, as is the 2 s the callers leave open.
class HVQHUD : public ui::View {
public:
    static constexpr double displayTime = 2;

    static std::shared_ptr<HVQHUD> showWithMessage(std::string const& message, int position);
    // The toast on screen, if any.
    static std::shared_ptr<HVQHUD> current();

    std::shared_ptr<ui::Label> messageLabel() const;
    void layoutSubviews() override;

private:
    void place(int position);
    void hide();
};
