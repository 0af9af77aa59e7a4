#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Label;
}

// What a list shows when it has nothing: a title and a detail text, centred
// together in the view. The caller sets texts, fonts and colours.
class HVQEmptyView : public ui::View {
public:
    HVQEmptyView();
    explicit HVQEmptyView(gfx::Rect frame);
    void didInit();

    std::shared_ptr<ui::Label> const& titleLabel() const { return m_titleLabel; }
    std::shared_ptr<ui::Label> const& detailTextLabel() const { return m_detailTextLabel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_detailTextLabel;
};
