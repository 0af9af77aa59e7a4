#pragma once

#include "platform/text/LayoutManager.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <vector>

class HVQTextView;
class HVQTextViewAttachmentView;

class HVQTextViewLongPressURLDelegate {
public:
    virtual ~HVQTextViewLongPressURLDelegate() = default;
    virtual void textViewDidLongPressWithURL(HVQTextView&, core::URL const&, core::Range) { }
};

// What a rule view placed beside a quoted passage answers: the passage's
// character range (the tablet article page's rule view adopts it).
class HVQTextRangeHolder {
public:
    virtual ~HVQTextRangeHolder() = default;
    virtual core::Range range() const = 0;
};

// The article body's text view: a header above the text, a top-left view
// the first lines flow around, a footer below it, attachment views in gaps
// it opens after paragraphs, blockquote rules and link long presses. It is
// its own layout manager's delegate and places the hosted views only on
// passes after something marked it dirty, since each inset or exclusion it
// applies lays the whole text out again.
class HVQTextView : public ui::TextView, public text::LayoutManagerDelegate {
public:
    HVQTextView();
    explicit HVQTextView(gfx::Rect frame, std::shared_ptr<text::TextContainer> container = nullptr);
    ~HVQTextView() override;
    void didInit();

    bool isLongPressingLink() const { return m_longPressingLink; }
    double textContainerAdjustedHeight() const { return m_textContainerAdjustedHeight; }
    bool isLayoutDirty() const { return m_layoutDirty; }
    std::shared_ptr<HVQTextViewLongPressURLDelegate> longPressURLDelegate() const
    {
        return m_longPressURLDelegate.lock();
    }
    void setLongPressURLDelegate(std::weak_ptr<HVQTextViewLongPressURLDelegate> delegate)
    {
        m_longPressURLDelegate = std::move(delegate);
    }

    std::shared_ptr<ui::View> const& headerView() const { return m_headerView; }
    void setHeaderView(std::shared_ptr<ui::View> view);
    std::shared_ptr<ui::View> const& topLeftView() const { return m_topLeftView; }
    void setTopLeftView(std::shared_ptr<ui::View> view);
    std::shared_ptr<ui::View> const& footerView() const { return m_footerView; }
    void setFooterView(std::shared_ptr<ui::View> view);
    // The attachment views among the subviews, in the order they were added.
    std::vector<std::shared_ptr<HVQTextViewAttachmentView>> const& attachmentViews() const { return m_attachmentViews; }
    std::vector<std::shared_ptr<ui::View>> const& blockQuoteRuleViews() const { return m_blockQuoteRuleViews; }
    void setBlockQuoteRuleViews(std::vector<std::shared_ptr<ui::View>> views);

    // These mark the hosted views for placing at the next pass.
    void setNeedsLayout();
    void setNeedsDisplay();
    void layoutIfNeeded();
    void addSubview(std::shared_ptr<ui::View> view);

    void didAddSubview(ui::View* subview) override;
    void willRemoveSubview(ui::View* subview) override;
    // An equal inset is not applied again (no relayout).
    void setTextContainerInset(gfx::EdgeInsets inset) override;
    void invalidateLayoutForAttachmentView(HVQTextViewAttachmentView const* view);
    // The first attachment whose paragraph holds the index, both ends included.
    std::shared_ptr<HVQTextViewAttachmentView> attachmentViewForCharacterIndex(std::size_t index) const;
    void layoutSubviews() override;

    std::optional<double> paragraphSpacingAfterGlyphAtIndex(text::LayoutManager&, std::size_t, gfx::Rect) override;
    void layoutManagerDidInvalidateLayout(text::LayoutManager&) override;

    // True when a tap on the link is to be ignored: none of the view's
    // recognizers but the scroll pan last saw its touch on the link or
    // within 10 points of it.
    static bool shouldIgnoreTappedLinkInTextView(ui::TextView& textView, core::Range characterRange);
    void startLongInteractionWithLinkAtPoint(gfx::Point point) override;

private:
    void replaceHostedView(std::shared_ptr<ui::View>& slot, std::shared_ptr<ui::View> view);
    void layoutHeaderView();
    void layoutTopLeftView();
    void layoutFooterView();
    void layoutAttachmentViews();
    void relayoutIfContentHeightChanged();

    bool m_longPressingLink = false;
    double m_textContainerAdjustedHeight = 0;
    bool m_layoutDirty = true;
    std::weak_ptr<HVQTextViewLongPressURLDelegate> m_longPressURLDelegate;
    std::shared_ptr<ui::View> m_headerView;
    std::shared_ptr<ui::View> m_topLeftView;
    std::shared_ptr<ui::View> m_footerView;
    std::vector<std::shared_ptr<HVQTextViewAttachmentView>> m_attachmentViews;
    std::vector<std::shared_ptr<ui::View>> m_blockQuoteRuleViews;
};
