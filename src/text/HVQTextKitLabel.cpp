/*
 * Stores styled text, reports edits to it, and draws and measures it for a label. A changed text
 * gets a new storage and layout manager, while the text container is made on demand and resized at
 * each draw. Measuring builds a temporary stack of its own, so it leaves the label's layout alone.
 * A font, once set, is written over the whole storage and read back into the label's text.
 */
#include "text/HVQTextKitLabel.h"

#include "foundation/HVQMeasuredSizes.h"

#include <cmath>

HVQTextStorage::HVQTextStorage(text::AttributedString const& string)
    : m_attributedString(string)
{
}

text::Attributes const& HVQTextStorage::attributesAtIndex(std::size_t index, core::Range* effectiveRange) const
{
    return m_attributedString.attributes(index, effectiveRange);
}

void HVQTextStorage::replaceCharacters(core::Range range, std::u16string_view text)
{
    // Taken before the edit because the change is reported in the old text's coordinates.
    // Replacing { 8, 5 } in 10 units by 3 new ones reports { 8, 2 } and a length change of +1.
    std::size_t before = m_attributedString.length();
    m_attributedString.beginEditing();
    m_attributedString.replaceCharacters(range, text);
    m_attributedString.endEditing();
    // The location is clamped first so that the unsigned subtraction on the next line cannot wrap.
    range.location = std::min(range.location, before);
    range.length = std::min(range.length, before - range.location);
    edited(EditedCharacters, range, long(text.size()) - long(range.length));
}

void HVQTextStorage::setAttributes(text::Attributes attributes, core::Range range)
{
    m_attributedString.beginEditing();
    m_attributedString.setAttributes(std::move(attributes), range);
    m_attributedString.endEditing();
    edited(EditedAttributes, range, 0);
}

HVQTextKitLabelView::HVQTextKitLabelView(std::optional<text::AttributedString> string) { setAttributedText(string); }

void HVQTextKitLabelView::setAttributedText(std::optional<text::AttributedString> const& string)
{
    // Both texts must be present to count as equal, so a label constructed without text still gets
    // its storage and manager. This return also ends the recursion through applyFontToTextStorage.
    if (m_attributedText && string && *m_attributedText == *string)
        return;
    m_attributedText = string;
    m_textStorage = std::make_shared<HVQTextStorage>(string.value_or(text::AttributedString()));
    m_layoutManager = std::make_shared<text::LayoutManager>();
    m_textStorage->addLayoutManager(m_layoutManager);
    // If adding the font alters the text, this calls back into setAttributedText and a second
    // storage and manager replace the ones just made.
    if (m_attributedText)
        applyFontToTextStorage();
    m_needsDisplay = true;
}

void HVQTextKitLabelView::setFont(std::shared_ptr<text::Font const> font)
{
    if (text::fontsEqual(font, m_font))
        return;
    m_font = std::move(font);
    applyFontToTextStorage();
}

void HVQTextKitLabelView::applyFontToTextStorage()
{
    // Without a font nothing is rewritten, so a font already merged into the text stays there.
    if (!m_font || !m_attributedText || !m_textStorage)
        return;
    m_textStorage->addAttribute(text::attr::Font, text::AttributeValue(m_font), { 0, m_textStorage->length() });
    // The label's text then carries the font; the second application finds an equal text.
    setAttributedText(m_textStorage->attributedString());
}

// The layout manager owns the returned container. Do not keep the pointer across a text change,
// which replaces the manager.
text::TextContainer* HVQTextKitLabelView::textContainer()
{
    if (!m_layoutManager)
        return nullptr;
    if (!m_layoutManager->textContainers().empty())
        return m_layoutManager->textContainers().front().get();
    if (!m_textStorage || m_textStorage->length() == 0)
        return nullptr;
    auto container = std::make_shared<text::TextContainer>(m_bounds.size);
    container->setLineFragmentPadding(0);
    container->setLineBreakMode(text::LineBreakMode::TruncatingTail);
    m_layoutManager->addTextContainer(container);
    return container.get();
}

void HVQTextKitLabelView::drawRect(gfx::Canvas& canvas)
{
    // Cleared before the container check, so a label with nothing to draw also counts as drawn.
    m_needsDisplay = false;
    auto* container = textContainer();
    if (!container)
        return;
    core::Range glyphs { 0, m_layoutManager->numberOfGlyphs() };
    // Bounds and insets may have changed since the container was made. Bounds of 300 by 100 with
    // insets of 10 all round give 280 by 80.
    container->setSize(
        { m_bounds.width() - m_insets.left - m_insets.right, m_bounds.height() - m_insets.top - m_insets.bottom });
    if (m_exclusionRect.isEmpty()) {
        if (!container->exclusionPaths().empty())
            container->setExclusionPaths({});
    } else {
        // The exclusion is set in label coordinates, but the container starts at the insets: a
        // rectangle at x 200 with a left inset of 10 lies at 190 here.
        container->setExclusionPaths({ gfx::Path::rect({ m_exclusionRect.minX() - m_insets.left,
            m_exclusionRect.minY() - m_insets.top, m_exclusionRect.width(), m_exclusionRect.height() }) });
    }
    gfx::Point origin { m_insets.left, m_insets.top };
    m_layoutManager->drawBackgroundForGlyphRange(glyphs, origin, canvas);
    m_layoutManager->drawGlyphsForGlyphRange(glyphs, origin, canvas);
}

gfx::Size HVQTextKitLabelView::sizeThatFits(gfx::Size size) const
{
    // Measured at the offered width, not at the bounds. The height is capped: text needing 120 in
    // an offer of 300 by 80 gives 300 by 80.
    double measured = sizeWithAttributedString(
        m_attributedText.value_or(text::AttributedString()), m_insets, m_exclusionRect, size.width)
                          .height;
    return { size.width, std::min(size.height, measured) };
}

gfx::Size HVQTextKitLabelView::sizeWithAttributedString(
    text::AttributedString const& string, gfx::EdgeInsets insets, gfx::Rect excludedRect, double width)
{
    // One per thread, shared by all labels measured on it. The list beside the text holds every
    // number measureAttributedString reads, so a new input to the measurement must be added there
    // too.
    thread_local HVQMeasuredSizes measured;
    return measured.size({ &string },
        { insets.top, insets.left, insets.bottom, insets.right, excludedRect.minX(), excludedRect.minY(),
            excludedRect.width(), excludedRect.height(), width },
        [&] { return measureAttributedString(string, insets, excludedRect, width); });
}

gfx::Size HVQTextKitLabelView::measureAttributedString(
    text::AttributedString const& string, gfx::EdgeInsets insets, gfx::Rect excludedRect, double width)
{
    text::TextStorage storage(string);
    auto manager = std::make_shared<text::LayoutManager>();
    // Unlimited height lets all lines be laid out; the zero padding matches the drawing container,
    // so both offer lines the same width.
    auto container = std::make_shared<text::TextContainer>(
        gfx::Size { width - insets.left - insets.right, text::TextContainer::Unlimited });
    container->setLineFragmentPadding(0);
    manager->addTextContainer(container);
    if (!(excludedRect.size == gfx::Size { 0, 0 }))
        container->setExclusionPaths({ gfx::Path::rect({ excludedRect.minX() - insets.left,
            excludedRect.minY() - insets.top, excludedRect.width(), excludedRect.height() }) });
    // The storage keeps its manager; detach before the stack goes.
    struct Attach {
        text::TextStorage& storage;
        text::LayoutManager& manager;
        ~Attach() { storage.removeLayoutManager(manager); }
    };
    storage.addLayoutManager(manager);
    // Declared after the storage and the manager, so it is destroyed before them, on an exception
    // as well.
    Attach attached { storage, *manager };
    gfx::Rect used = manager->usedRectForTextContainer(*container);
    // A used height of 40.2 with insets of 8 above and below gives 56.2, rounded up to 57.
    return { width, std::ceil(used.height() + insets.top + insets.bottom) };
}
