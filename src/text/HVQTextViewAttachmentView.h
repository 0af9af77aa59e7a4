#pragma once

#include "platform/core/Range.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// A view that stands in the gap a text view opens after one paragraph, so
// that images, media or ad slots sit between paragraphs of one text. Made
// only with a content view; there is no other way to make one.
class HVQTextViewAttachmentView : public ui::View {
public:
    HVQTextViewAttachmentView(
        std::shared_ptr<ui::View> contentView, core::Range paragraphRange, gfx::EdgeInsets contentInsets = {});
    void didInit();

    std::shared_ptr<ui::View> const& contentView() const { return m_contentView; }
    core::Range paragraphRange() const { return m_paragraphRange; }
    void setParagraphRange(core::Range range) { m_paragraphRange = range; }
    gfx::EdgeInsets contentInsets() const { return m_contentInsets; }
    void setContentInsets(gfx::EdgeInsets insets);

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    std::string description() const;

private:
    std::shared_ptr<ui::View> m_contentView;
    core::Range m_paragraphRange;
    gfx::EdgeInsets m_contentInsets;
};
