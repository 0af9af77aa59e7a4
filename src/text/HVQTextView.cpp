/*
 * Extends the text view with hosted views that move with the text: a header, a top-left view, a
 * footer, block quote rules and attachments placed under their paragraphs. Hosted views and text
 * depend on each other: the views set the insets, an exclusion path and paragraph spacing, and the
 * laid-out text decides where footer and attachments go. A dirty flag limits the costly placing to
 * passes that need it, and a remembered content height stops the two sides from triggering each
 * other for ever. The class is its own layout manager's delegate and also handles taps and long
 * presses on links.
 */
#include "text/HVQTextView.h"

#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "text/HVQTextViewAttachmentView.h"
#include "text/TextViewLayoutSubviews.h"

#include <algorithm>

namespace {
// Passed as the height when a hosted view is asked for its size, so that only the width limits it.
constexpr double largestFloat = 3.40282347e38;
constexpr double topLeftViewX = 16.0;
constexpr double blockquoteRuleX = 32.0;
constexpr double footerGapWithText = 34.0;
constexpr double footerGapWithoutText = -4.0;
constexpr double linkTapSlop = 10.0;
}

HVQTextView::HVQTextView()
    : HVQTextView(gfx::Rect {})
{
}

HVQTextView::HVQTextView(gfx::Rect frame, std::shared_ptr<text::TextContainer> container)
    : ui::TextView(frame, std::move(container))
{
}

// Cleared only if the delegate is still this view, so one set later by someone else is left in
// place. The base class is destroyed after this and must not call back into a part that is gone.
HVQTextView::~HVQTextView()
{
    if (layoutManager().delegate() == this)
        layoutManager().setDelegate(nullptr);
}

void HVQTextView::didInit()
{
    ui::TextView::didInit();
    layoutManager().setDelegate(this);
    m_layoutDirty = true;
}

// --- Hosted views

void HVQTextView::replaceHostedView(std::shared_ptr<ui::View>& slot, std::shared_ptr<ui::View> view)
{
    // Setting the same view again must not take it out and add it back. Otherwise the old view
    // leaves before the new one enters, and null just empties the slot.
    if (slot == view)
        return;
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
}

void HVQTextView::setHeaderView(std::shared_ptr<ui::View> view) { replaceHostedView(m_headerView, std::move(view)); }

void HVQTextView::setTopLeftView(std::shared_ptr<ui::View> view) { replaceHostedView(m_topLeftView, std::move(view)); }

void HVQTextView::setFooterView(std::shared_ptr<ui::View> view) { replaceHostedView(m_footerView, std::move(view)); }

void HVQTextView::setBlockQuoteRuleViews(std::vector<std::shared_ptr<ui::View>> views)
{
    // The views are only listed here, not added as subviews. The next dirty layout pass positions
    // them.
    m_blockQuoteRuleViews = std::move(views);
}

// Marks the hosted views for placing as well. A caller that wants a pass without that calls the
// base class's version directly, as relayoutIfContentHeightChanged does.
void HVQTextView::setNeedsLayout()
{
    m_layoutDirty = true;
    ui::TextView::setNeedsLayout();
}

void HVQTextView::setNeedsDisplay()
{
    m_layoutDirty = true;
    ui::TextView::setNeedsDisplay();
}

void HVQTextView::layoutIfNeeded()
{
    m_layoutDirty = true;
    ui::TextView::layoutIfNeeded();
}

void HVQTextView::addSubview(std::shared_ptr<ui::View> view)
{
    m_layoutDirty = true;
    ui::TextView::addSubview(std::move(view));
}

void HVQTextView::didAddSubview(ui::View* subview)
{
    ui::TextView::didAddSubview(subview);
    // Views added through the base class's entry points count as well.
    m_layoutDirty = true;
    auto* attachment = dynamic_cast<HVQTextViewAttachmentView*>(subview);
    if (!attachment)
        return;
    auto handle = std::static_pointer_cast<HVQTextViewAttachmentView>(attachment->shared_from_this());
    // The list must hold a view once, even if it is added again, since willRemoveSubview and the
    // lookups work from this list.
    if (std::find(m_attachmentViews.begin(), m_attachmentViews.end(), handle) == m_attachmentViews.end())
        m_attachmentViews.push_back(handle);
    invalidateLayoutForAttachmentView(attachment);
}

void HVQTextView::willRemoveSubview(ui::View* subview)
{
    ui::TextView::willRemoveSubview(subview);
    auto* attachment = dynamic_cast<HVQTextViewAttachmentView*>(subview);
    if (!attachment)
        return;
    // The view leaves the list before the invalidation, so when the layout manager asks for the
    // spacing again the lookup no longer finds it and the gap can close.
    std::erase_if(m_attachmentViews, [&](auto const& v) { return v.get() == attachment; });
    invalidateLayoutForAttachmentView(attachment);
}

void HVQTextView::setTextContainerInset(gfx::EdgeInsets inset)
{
    // The header and footer steps set the inset on each dirty pass. Without this test an unchanged
    // value would reach the base class each time and could start another text layout.
    if (inset == textContainerInset())
        return;
    ui::TextView::setTextContainerInset(inset);
}

void HVQTextView::invalidateLayoutForAttachmentView(HVQTextViewAttachmentView const* view)
{
    if (!superview())
        return;
    // For a paragraph whose end() is 15 this asks for one character at 15, which is enough because
    // the attachment's room is made as spacing after that character.
    core::Range paragraph = view ? view->paragraphRange() : core::Range {};
    // The character that ends the paragraph: its spacing after is asked again.
    layoutManager().invalidateLayoutForCharacterRange({ paragraph.end(), 1 });
}

std::shared_ptr<HVQTextViewAttachmentView> HVQTextView::attachmentViewForCharacterIndex(std::size_t index) const
{
    auto views = m_attachmentViews; // a delegate call may add or remove views
    for (auto const& view : views) {
        auto range = view->paragraphRange();
        // The end is included, because the character that ends the paragraph is the one whose
        // spacing is asked for. If ranges touch or overlap, the view added first wins.
        if (range.location <= index && index <= range.end())
            return view;
    }
    return nullptr;
}

// --- Layout

void HVQTextView::layoutSubviews()
{
    ui::TextView::layoutSubviews();
    if (m_layoutDirty) {
        // The order matters: the top-left view sits below the header's new frame, and attachments
        // add the top inset that the header has just set.
        layoutHeaderView();
        layoutTopLeftView();
        layoutFooterView();
        layoutAttachmentViews();
        layoutBlockquoteRuleViews(*this, m_blockQuoteRuleViews, blockquoteRuleX);
        // Cleared last, so marks set by the steps themselves, for instance through an inset
        // change, don't count as new work.
        m_layoutDirty = false;
    }
    relayoutIfContentHeightChanged();
}

void HVQTextView::layoutHeaderView()
{
    if (!m_headerView)
        return;
    auto size = m_headerView->sizeThatFits({ bounds().width(), largestFloat });
    m_headerView->setFrame({ 0, 0, size.width, size.height });
    auto inset = textContainerInset();
    // The text starts where the header ends: a header 120 points tall gives a top inset of 120.
    // Without a header the inset keeps its value.
    inset.top = m_headerView->frame().height();
    setTextContainerInset(inset);
}

void HVQTextView::layoutTopLeftView()
{
    if (!m_topLeftView)
        return;
    auto size = m_topLeftView->sizeThatFits({ bounds().width(), largestFloat });
    double y = m_headerView ? m_headerView->frame().maxY() : 0;
    m_topLeftView->setFrame({ topLeftViewX, y, size.width, size.height });
    auto exclusion = m_topLeftView->convertRectFromView(m_topLeftView->frame(), this);
    auto path = gfx::Path::rect(exclusion);
    // Only the first path is compared, and setting replaces the whole list, so an exclusion path
    // set elsewhere doesn't survive while there is a top-left view.
    auto const& paths = textContainer().exclusionPaths();
    gfx::Rect current = paths.empty() ? gfx::Rect {} : paths.front().bounds();
    // Equal bounds would only lay the whole text out again.
    if (!(current == path.bounds()))
        textContainer().setExclusionPaths({ path });
}

void HVQTextView::layoutFooterView()
{
    gfx::Size size;
    if (m_footerView) {
        size = m_footerView->sizeThatFits({ bounds().width(), largestFloat });
        // The phone article's footer is as tall as its table's content.
        if (m_footerView->className() == "HVQiPhoneArticleFooterTableView") {
            for (auto const& sub : m_footerView->subviews())
                if (auto* table = dynamic_cast<ui::ScrollView*>(sub.get())) {
                    // The table has to be laid out before its content height is read, or the
                    // height could be an old one. Only the first scroll view among the subviews
                    // counts.
                    table->layoutIfNeeded();
                    size.height = table->contentSize().height;
                    break;
                }
        }
    }
    // The gap is added to the footer's height to give the bottom inset. A footer of 200 points
    // gives 234 with text and 196 without; with no footer the inset is the gap alone.
    double gap = hasText() ? footerGapWithText : footerGapWithoutText;
    double height = 0;
    if (m_footerView) {
        // Aligned with the bottom of the content as it is before the new inset is set below. If
        // that changes the content height, relayoutIfContentHeightChanged notices.
        m_footerView->setFrame({ 0, contentSize().height - size.height, size.width, size.height });
        height = m_footerView->frame().height();
    }
    auto inset = textContainerInset();
    inset.bottom = gap + height;
    setTextContainerInset(inset);
}

void HVQTextView::layoutAttachmentViews()
{
    auto views = m_attachmentViews;
    for (auto const& view : views) {
        auto range = view->paragraphRange();
        auto glyph = layoutManager().glyphIndexForCharacterAtIndex(range.end());
        auto line = layoutManager().lineFragmentUsedRectForGlyphAtIndex(glyph);
        view->setHidden(false);
        if (line == gfx::Rect {}) {
            // Not laid out yet: a later pass finds its line.
            view->setHidden(true);
            continue;
        }
        auto size = view->sizeThatFits(ui::View::frame().size);
        // The line is measured inside the text container, so the top inset is added to get view
        // coordinates: a line ending at 300 under an inset of 120 puts the view at 420. The
        // horizontal position is left as it was.
        view->setFrame({ view->frame().minX(), line.maxY() + textContainerInset().top, size.width, size.height });
    }
    // An empty text has no line to place an attachment under, so it gets a single newline.
    if (textStorage().length() == 0 && !m_attachmentViews.empty())
        setText("\n");
}

void HVQTextView::relayoutIfContentHeightChanged()
{
    if (!m_headerView && !m_footerView)
        return;
    double height = contentSize().height;
    if (m_textContainerAdjustedHeight == height)
        return;
    // Stored before the text is laid out again, so a pass that finds the same height stops at the
    // test above. Without it each pass would ask for the next.
    m_textContainerAdjustedHeight = height;
    core::Range all { 0, string().size() };
    layoutManager().invalidateLayoutForCharacterRange(all);
    layoutManager().ensureLayoutForCharacterRange(all);
    std::weak_ptr<HVQTextView> weak = std::static_pointer_cast<HVQTextView>(shared_from_this());
    // After this pass: the base class's request, which leaves the hosted views alone.
    core::OperationQueue::mainQueue()->addOperation([weak] {
        if (auto self = weak.lock())
            self->ui::TextView::setNeedsLayout();
    });
}

// --- Layout manager delegate

std::optional<double> HVQTextView::paragraphSpacingAfterGlyphAtIndex(
    text::LayoutManager& lm, std::size_t glyph, gfx::Rect)
{
    // Decides the gap under a paragraph. An attachment with content gets its own height, from the
    // same sizeThatFits call that layoutAttachmentViews uses, so gap and view match. Other
    // paragraphs get the spacing of their style, and zero if they have none or the index lies past
    // the text.
    auto index = lm.characterIndexForGlyphAtIndex(glyph);
    auto view = attachmentViewForCharacterIndex(index);
    if (view && view->contentView())
        return view->sizeThatFits(ui::View::frame().size).height;
    auto& storage = textStorage();
    if (index >= storage.length())
        return 0.0;
    auto const* style = text::findAttribute(storage.attributesAtIndex(index), text::attr::ParagraphStyle);
    if (!style || !style->paragraphStyle())
        return 0.0;
    return style->paragraphStyle()->paragraphSpacing();
}

// Lays out the whole text at once, so the line positions that the attachments and the content
// height rely on are ready, then marks the hosted views to be placed again.
void HVQTextView::layoutManagerDidInvalidateLayout(text::LayoutManager& lm)
{
    lm.ensureLayoutForCharacterRange({ 0, textStorage().length() });
    setNeedsLayout();
}

// --- Links

bool HVQTextView::shouldIgnoreTappedLinkInTextView(ui::TextView& textView, core::Range characterRange)
{
    // A link may wrap over several lines, so the area is the union of its selection rectangles. If
    // the range can't be turned into positions the area stays null and the tap is ignored.
    auto begin = textView.beginningOfDocument();
    gfx::Rect area = gfx::Rect::null();
    if (auto start = textView.positionFrom(begin, long(characterRange.location)))
        if (auto end = textView.positionFrom(*start, long(characterRange.length)))
            if (auto range = textView.textRange(*start, *end))
                for (auto const& r : textView.selectionRects(*range))
                    area = area.unionWith(r.rect);
    if (area.isNull())
        return true;
    // A negative inset enlarges: a link area of 40 by 20 becomes 60 by 40, which leaves room for
    // an imprecise finger.
    area = area.inset(-linkTapSlop, -linkTapSlop);
    auto recognizers = textView.gestureRecognizers();
    for (auto const& recognizer : recognizers) {
        // The scroll view's pan recognizer is left out, so a drag that happens to lie over the
        // link doesn't make the tap count. One other recognizer inside the area is enough to
        // accept it.
        if (dynamic_cast<ui::ScrollViewPanGestureRecognizer*>(recognizer.get()))
            continue;
        if (area.contains(recognizer->locationInView(&textView)))
            return false;
    }
    return true;
}

void HVQTextView::startLongInteractionWithLinkAtPoint(gfx::Point point)
{
    // Set for the length of the delegate call and cleared at the end on each path, as nothing
    // below returns early.
    m_longPressingLink = true;
    if (auto delegate = longPressURLDelegate(); delegate && textStorage().length() > 0) {
        // The layout manager counts from the top of the text container, so the top inset is taken
        // off: a touch at 420 under an inset of 120 is looked up at 300.
        auto index
            = layoutManager().characterIndexForPoint({ point.x, point.y - textContainerInset().top }, textContainer());
        if (index < textStorage().length()) {
            core::Range effective;
            auto const& attributes = textStorage().attributesAtIndex(index, &effective);
            std::optional<core::URL> url;
            // A link attribute may hold a URL or a string. A string that doesn't parse leaves url
            // empty and the delegate isn't told. The range passed on is the attribute run around
            // the touched character.
            if (auto const* link = text::findAttribute(attributes, text::attr::Link)) {
                if (auto u = link->url())
                    url = u;
                else if (auto const* s = link->string())
                    url = core::URL::parse(*s);
            }
            if (url)
                delegate->textViewDidLongPressWithURL(*this, *url, effective);
        }
    }
    m_longPressingLink = false;
}
