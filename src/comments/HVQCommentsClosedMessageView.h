#pragma once

#include "platform/ui/View.h"

namespace ui {
class TextView;
}

// The banner over the filters of an article whose comments are closed,
// pointing to the letters desk.
class HVQCommentsClosedMessageView : public ui::View {
public:
    static constexpr std::string_view lettersAddress = "letters@hovaquin.example";

    explicit HVQCommentsClosedMessageView(gfx::Rect frame);
    void didInit();

    std::shared_ptr<ui::View> const& backgroundColoredView() const { return m_backgroundColoredView; }
    std::shared_ptr<ui::TextView> const& textView() const { return m_textView; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_backgroundColoredView;
    std::shared_ptr<ui::TextView> m_textView;
};
