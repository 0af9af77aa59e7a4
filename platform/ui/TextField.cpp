/*
 * A single-line text input built from child views: two labels for the text and its placeholder, a
 * bar for the caret, a clear button and optional side views. The text is held as UTF-16 and the
 * selection counts its units. Setters store a value and call refresh, which copies state into the
 * children and asks for layout; layoutSubviews then places them through the rect methods. Typing
 * and deleting meet in replace, where the delegate may refuse. The editing flag, switched by
 * becoming and resigning first responder, decides whether keys are accepted and which views show.
 */
#include "platform/ui/TextField.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Path.h"
#include "platform/text/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
    constexpr double clearButtonSize = 19;
    constexpr gfx::Color placeholderGray = gfx::Color::rgba255(199, 199, 205);

    class ClearGlyph : public View {
    public:
        using View::View;
        std::string className() const override { return "TextFieldClearGlyph"; }
        void drawRect(gfx::Rect, gfx::Canvas& canvas) override
        {
            auto b = bounds();
            // The disc keeps 2 points clear of the nearest edges. In the 19-point button r is 9.5
            // - 2 = 7.5, and each arm of the cross reaches 3 points from the centre along both
            // axes.
            double cx = b.midX(), cy = b.midY(), r = std::min(b.width(), b.height()) / 2 - 2;
            canvas.fill(gfx::Path::oval({ cx - r, cy - r, 2 * r, 2 * r }), gfx::Color::white(0.7));
            gfx::Path cross;
            double d = r * 0.4;
            cross.moveTo({ cx - d, cy - d });
            cross.lineTo({ cx + d, cy + d });
            cross.moveTo({ cx + d, cy - d });
            cross.lineTo({ cx - d, cy + d });
            canvas.stroke(cross, gfx::Color::whiteColor(), 1.5);
        }
    };

    // A surrogate pair or a lone unit: what one backspace removes.
    std::size_t lastCharacterLength(std::u16string const& text, std::size_t end)
    {
        // A low surrogate counts as half of a pair only when a high one stands before it. For D83D
        // DE00 with end at 2 the result is 2; a stray DE00 alone gives 1, and end at 0 gives 0.
        if (end >= 2 && text[end - 1] >= 0xDC00 && text[end - 1] < 0xE000 && text[end - 2] >= 0xD800
            && text[end - 2] < 0xDC00)
            return 2;
        return end > 0 ? 1 : 0;
    }
}

TextField::TextField()
    : TextField(gfx::Rect {})
{
}

TextField::TextField(gfx::Rect frame)
    : Control(frame)
{
    // The border styles None and Line paint no background, so what lies behind the field has to
    // show through.
    setOpaque(false);
}

// Builds the children once the object is owned by a shared_ptr, since shared_from_this cannot be
// used in the constructor. The refresh at the end gives them their first state.
void TextField::didInit()
{
    m_font = text::Font::systemFont(17);
    m_label = core::make<Label>();
    m_label->setUserInteractionEnabled(false);
    addSubview(m_label);
    m_placeholderLabel = core::make<Label>();
    m_placeholderLabel->setUserInteractionEnabled(false);
    m_placeholderLabel->setTextColor(placeholderGray);
    addSubview(m_placeholderLabel);
    m_caret = core::make<View>();
    m_caret->setUserInteractionEnabled(false);
    m_caret->setHidden(true);
    addSubview(m_caret);
    m_clearButton = core::make<Button>(gfx::Rect { 0, 0, clearButtonSize, clearButtonSize });
    auto glyph = core::make<ClearGlyph>(m_clearButton->bounds());
    // The glyph covers the whole button, so it must let touches through for the button to get
    // them.
    glyph->setUserInteractionEnabled(false);
    glyph->setOpaque(false);
    m_clearButton->addSubview(glyph);
    m_clearButton->setAccessibilityLabel("Clear text");
    // The field owns the button and the button owns this handler, so a strong pointer here would
    // form a cycle and keep the field alive for good.
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    m_clearButton->addTarget(
        [weak](Control&, Event*) {
            if (auto self = std::static_pointer_cast<TextField>(weak.lock()))
                self->clearTapped();
        },
        ControlEventTouchUpInside);
    addSubview(m_clearButton);
    refresh();
}

std::string TextField::text() const { return core::fromU16(m_text); }

void TextField::setText(std::string_view text)
{
    UI_MAIN_THREAD();
    m_text = core::toU16(text);
    // The caret goes to the end and any old selection is dropped, as its range may not exist in
    // the new text. No editing action or notification is sent for a change made from code.
    m_selection = { m_text.size(), 0 };
    refresh();
}

void TextField::setPlaceholder(std::string placeholder)
{
    m_placeholder = std::move(placeholder);
    refresh();
}

void TextField::setFont(std::shared_ptr<text::Font const> font)
{
    // A null font leaves the current one in place.
    if (font)
        m_font = std::move(font);
    refresh();
}

void TextField::setTextColor(gfx::Color color)
{
    m_textColor = color;
    refresh();
}

void TextField::setTextAlignment(text::TextAlignment alignment)
{
    m_alignment = alignment;
    refresh();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    // The border is painted by the field itself, and the text inset depends on the style, so both
    // drawing and layout are renewed; nothing that refresh copies to the children changes.
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    refresh();
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    refresh();
}

void TextField::setLeftView(std::shared_ptr<View> view)
{
    // The old view leaves before the new one is added, so passing the same view again still ends
    // with it attached. Null just removes it.
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = std::move(view);
    if (m_leftView)
        addSubview(m_leftView);
    refresh();
}

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    m_leftViewMode = mode;
    refresh();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    if (m_rightView)
        m_rightView->removeFromSuperview();
    m_rightView = std::move(view);
    if (m_rightView)
        addSubview(m_rightView);
    refresh();
}

void TextField::setRightViewMode(TextFieldViewMode mode)
{
    m_rightViewMode = mode;
    refresh();
}

void TextField::setSelectedRange(core::Range range)
{
    // The start is clamped first, so the subtraction for the length cannot wrap below zero. With 5
    // units of text, { 4, 9 } becomes { 4, 1 } and { 8, 2 } becomes { 5, 0 }.
    auto start = std::min(range.location, m_text.size());
    m_selection = { start, std::min(range.length, m_text.size() - start) };
    setNeedsLayout();
}

bool TextField::isShown(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return m_editing;
    case TextFieldViewMode::UnlessEditing:
        return !m_editing;
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

void TextField::refresh()
{
    // Setters may run before didInit has made the children; their values are stored and picked up
    // by its closing refresh.
    if (!m_label)
        return;
    m_label->setFont(m_font);
    m_label->setTextColor(m_textColor);
    m_label->setTextAlignment(m_alignment);
    if (m_secure) {
        std::string dots;
        // One bullet for each UTF-16 unit, so a surrogate pair shows as two. The caret measurement
        // in layoutSubviews relies on this count.
        for (std::size_t i = 0; i < m_text.size(); ++i)
            dots += "\u2022";
        m_label->setText(dots);
    } else {
        m_label->setText(core::fromU16(m_text));
    }
    m_placeholderLabel->setFont(m_font);
    m_placeholderLabel->setTextAlignment(m_alignment);
    m_placeholderLabel->setText(m_placeholder);
    m_placeholderLabel->setHidden(!m_text.empty());
    m_clearButton->setHidden(m_text.empty() || !isShown(m_clearButtonMode));
    if (m_leftView)
        m_leftView->setHidden(!isShown(m_leftViewMode));
    if (m_rightView)
        m_rightView->setHidden(!isShown(m_rightViewMode));
    m_caret->setBackgroundColor(tintColor());
    m_caret->setHidden(!m_editing);
    setNeedsLayout();
}

gfx::Rect TextField::leftViewRectForBounds(gfx::Rect bounds) const
{
    if (!m_leftView)
        return {};
    // The view keeps its own size and is only moved, so repeated layouts give the same result.
    auto s = m_leftView->frame().size;
    return { bounds.minX(), bounds.midY() - s.height / 2, s.width, s.height };
}

gfx::Rect TextField::rightViewRectForBounds(gfx::Rect bounds) const
{
    if (!m_rightView)
        return {};
    auto s = m_rightView->frame().size;
    return { bounds.maxX() - s.width, bounds.midY() - s.height / 2, s.width, s.height };
}

gfx::Rect TextField::clearButtonRectForBounds(gfx::Rect bounds) const
{
    // The button sits 5 points in from the edge, or 5 points left of the right view while that is
    // shown.
    double right = bounds.maxX() - 5;
    if (m_rightView && isShown(m_rightViewMode))
        right = rightViewRectForBounds(bounds).minX() - 5;
    return { right - clearButtonSize, bounds.midY() - clearButtonSize / 2, clearButtonSize, clearButtonSize };
}

gfx::Rect TextField::textRectForBounds(gfx::Rect bounds) const
{
    double inset = m_borderStyle == TextBorderStyle::None ? 0 : 7;
    double left = bounds.minX() + inset, right = bounds.maxX() - inset;
    // A shown left view replaces the border inset instead of adding to it: a view 20 wide starts
    // the text at 24, not 31.
    if (m_leftView && isShown(m_leftViewMode))
        left = leftViewRectForBounds(bounds).maxX() + 4;
    if (m_rightView && isShown(m_rightViewMode))
        right = rightViewRectForBounds(bounds).minX() - 4;
    // This comes last because the clear button already lies left of any right view, so its edge is
    // the one that counts. In a bordered field 200 wide with no side views, the button starts at
    // 176, the text ends at 172 and is 165 wide.
    if (!m_text.empty() && isShown(m_clearButtonMode))
        right = clearButtonRectForBounds(bounds).minX() - 4;
    return { left, bounds.minY(), std::max(0.0, right - left), bounds.height() };
}

void TextField::layoutSubviews()
{
    auto b = bounds();
    if (m_leftView)
        m_leftView->setFrame(leftViewRectForBounds(b));
    if (m_rightView)
        m_rightView->setFrame(rightViewRectForBounds(b));
    m_clearButton->setFrame(clearButtonRectForBounds(b));
    auto textRect = m_editing ? editingRectForBounds(b) : textRectForBounds(b);
    m_label->setFrame(textRect);
    m_placeholderLabel->setFrame(placeholderRectForBounds(b));
    // The caret after the text before it (the label draws from its left edge).
    auto before = m_label->text();
    double width = 0;
    if (!m_text.empty()) {
        auto measure = core::make<Label>();
        measure->setFont(m_font);
        // Offsets differ by branch: a bullet takes 3 bytes in UTF-8, so a caret at 2 needs the
        // first 6 bytes of the label's text. Plain text is cut in UTF-16 units first and converted
        // afterwards.
        measure->setText(m_secure ? before.substr(0, m_selection.location * 3)
                                  : core::fromU16(m_text.substr(0, m_selection.location)));
        width = measure->sizeThatFits({ 0, 0 }).width;
    }
    double lineHeight = m_font ? std::ceil(m_font->lineHeight()) : 20;
    // Text wider than the field would carry the caret outside, so its offset stops at the right
    // edge of the text area.
    m_caret->setFrame(
        { textRect.minX() + std::min(width, textRect.width()), textRect.midY() - lineHeight / 2, 2, lineHeight });
}

void TextField::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto r = borderRectForBounds(bounds());
    switch (m_borderStyle) {
    case TextBorderStyle::None:
        break;
    case TextBorderStyle::Line:
        // A stroke is centred on its path, so insetting by half the line width keeps the whole
        // line inside the bounds.
        canvas.stroke(gfx::Path::rect(r.inset(0.5, 0.5)), gfx::Color::black(), 1);
        break;
    case TextBorderStyle::Bezel:
        canvas.fill(r, gfx::Color::whiteColor());
        canvas.stroke(gfx::Path::rect(r.inset(0.5, 0.5)), gfx::Color::white(0.5), 1);
        break;
    case TextBorderStyle::RoundedRect:
        canvas.fill(gfx::Path::roundedRect(r, 5), gfx::Color::whiteColor());
        canvas.stroke(gfx::Path::roundedRect(r.inset(0.25, 0.25), 5), gfx::Color::white(0.8), 0.5);
        break;
    }
}

gfx::Size TextField::sizeThatFits(gfx::Size) const
{
    double h = m_font ? std::ceil(m_font->lineHeight()) : 20;
    // The width asked for is the current one, whatever the text. A line height of 20.3 gives 21,
    // or 35 with a border.
    return { bounds().width(), h + (m_borderStyle == TextBorderStyle::None ? 0 : 14) };
}

void TextField::postNotification(std::string_view name) { core::NotificationCenter::defaultCenter().post(name, this); }

// --- Editing

void TextField::endTracking(Touch* touch, Event* event)
{
    // Read before the base class finishes the touch, so that its clean-up cannot affect the
    // answer.
    bool inside = isTouchInside();
    Control::endTracking(touch, event);
    if (inside && !m_editing)
        becomeFirstResponder();
}

bool TextField::becomeFirstResponder()
{
    if (m_editing)
        return true;
    if (!window() || !canBecomeFirstResponder())
        return false;
    // Holds the field until the method returns, as delegate and action handlers may drop the last
    // other reference to it.
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    Keyboard::Hold hold;
    // Editing is on before the keyboard asks the responder what it shows.
    m_editing = true;
    if (!Control::becomeFirstResponder()) {
        // The responder change was refused, so the flag goes back before the delegate or any
        // observer hears of editing.
        m_editing = false;
        return false;
    }
    if (m_clearsOnBeginEditing)
        m_text.clear();
    // Set after the optional clearing, so the caret matches the text that is left.
    m_selection = { m_text.size(), 0 };
    refresh();
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    postNotification(TextFieldTextDidBeginEditingNotification);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!m_editing)
        return Control::resignFirstResponder();
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this))
        return false;
    Keyboard::Hold hold;
    // Cleared before the base call and put back if that fails, mirroring becomeFirstResponder. The
    // end is announced only after the change has succeeded.
    m_editing = false;
    if (!Control::resignFirstResponder()) {
        m_editing = true;
        return false;
    }
    refresh();
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    postNotification(TextFieldTextDidEndEditingNotification);
    return true;
}

bool TextField::replace(core::Range range, std::u16string const& replacement)
{
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement))
        return false;
    // Clamped after the delegate has answered, since it may have changed the text meanwhile; a
    // start past the end would make the string's replace throw. Replacing { 1, 3 } of "hello" with
    // "a" gives "hao" with the caret at 2.
    range.location = std::min(range.location, m_text.size());
    range.length = std::min(range.length, m_text.size() - range.location);
    m_text.replace(range.location, range.length, replacement);
    m_selection = { range.location + replacement.size(), 0 };
    refresh();
    sendActionsForControlEvents(ControlEventEditingChanged);
    postNotification(TextFieldTextDidChangeNotification);
    return true;
}

void TextField::insertText(std::u16string const& text)
{
    if (!m_editing)
        return;
    // Only a lone newline counts as the return key. It inserts nothing and does not itself end
    // editing; a longer string containing a newline goes to replace like other text.
    if (text == u"\n") {
        auto self = shared_from_this();
        if (auto d = delegate())
            d->textFieldShouldReturn(*this);
        sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        return;
    }
    replace(m_selection, text);
}

void TextField::deleteBackward()
{
    if (!m_editing)
        return;
    auto range = m_selection;
    // A selection is deleted whole; a bare caret is widened backwards by one character. At the
    // start of the text there is nothing to remove, so the delegate is not asked.
    if (range.length == 0) {
        auto n = lastCharacterLength(m_text, range.location);
        if (n == 0)
            return;
        range = { range.location - n, n };
    }
    replace(range, u"");
}

void TextField::clearTapped()
{
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this))
        return;
    if (!m_editing)
        becomeFirstResponder();
    // Checked after becomeFirstResponder, which may already have emptied the text when the field
    // clears on beginning to edit. No change is then reported.
    if (m_text.empty())
        return;
    m_text.clear();
    m_selection = {};
    refresh();
    sendActionsForControlEvents(ControlEventEditingChanged);
    postNotification(TextFieldTextDidChangeNotification);
}

}
