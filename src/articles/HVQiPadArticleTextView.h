#pragma once

#include "platform/ui/TextView.h"

#include <memory>
#include <string>

// What the article's text view tells the page after a layout that changed
// its trusted content size.
class HVQiPadArticleTextViewLayoutDelegate {
public:
    virtual ~HVQiPadArticleTextViewLayoutDelegate() = default;
    virtual void articleTextViewDidFinishLayout() = 0;
};

// The body text view of a tablet article page. Its scrolling content also
// carries the header labels, the top media and the sprinkled views the
// article view places. After each layout it records a content size the page
// can trust and tells the page when that size changes; it reads its text to
// VoiceOver by line and by page.
class HVQiPadArticleTextView : public ui::TextView {
public:
    // UIAccessibilityTraitCausesPageTurn.
    static constexpr unsigned long long accessibilityTraitCausesPageTurn = 1ull << 14;
    // Extra top of the page read aloud when paginated (the page's top
    // margin 80 plus 12).
    static constexpr double paginatedPageContentTopOffset = 92;

    HVQiPadArticleTextView();
    explicit HVQiPadArticleTextView(gfx::Rect frame);

    std::shared_ptr<HVQiPadArticleTextViewLayoutDelegate> layoutDelegate() const { return m_layoutDelegate.lock(); }
    void setLayoutDelegate(std::weak_ptr<HVQiPadArticleTextViewLayoutDelegate> delegate)
    {
        m_layoutDelegate = std::move(delegate);
    }

    gfx::Size trustworthyContentSize() const { return m_trustworthyContentSize; }
    // A new non-zero size tells the layout delegate.
    void setTrustworthyContentSize(gfx::Size size);
    double contentViewMaxY() const;
    gfx::Rect currentlyVisibleContentViewRect() const;

    void startLongInteractionWithLinkAtPoint(gfx::Point point) override;
    unsigned long long articleAccessibilityTraits() const;

    // The reading-content answers.
    long accessibilityLineNumberForPoint(gfx::Point point);
    std::string accessibilityContentForLineNumber(long lineNumber);
    // In window coordinates; the null rect for line 0.
    gfx::Rect accessibilityFrameForLineNumber(long lineNumber);
    std::string accessibilityPageContent();

    void layoutSubviews() override;

private:
    struct Line {
        gfx::Rect rect;
        core::Range glyphRange;
    };
    // Walks the line fragments from glyph 0; stops after line `upTo` when given.
    std::vector<Line> lines(long upTo = -1);

    std::weak_ptr<HVQiPadArticleTextViewLayoutDelegate> m_layoutDelegate;
    gfx::Size m_trustworthyContentSize;
};
