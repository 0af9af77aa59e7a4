#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// A labelled box of the size it is given, standing in for content that a
// later screen draws itself (an ad creative, a player, a web page), so that
// layouts and screenshots show where that content goes and what it is.
class HVQPlaceholderView : public ui::View {
public:
    HVQPlaceholderView(gfx::Rect frame, std::string label);
    void didInit();

    std::string const& label() const { return m_text; }
    void setLabel(std::string label);

    void layoutSubviews() override;
    std::optional<std::string> displayedText() const override { return m_text; }

private:
    std::string m_text;
    std::shared_ptr<ui::Label> m_label;
};
