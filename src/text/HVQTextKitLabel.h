#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Geometry.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <memory>
#include <optional>

// A text storage kept in one attributed string, reporting each change.
class HVQTextStorage : public text::TextStorage {
public:
    explicit HVQTextStorage(text::AttributedString const& string);

    std::u16string const& string() const override { return m_attributedString.string(); }
    std::size_t length() const override { return m_attributedString.length(); }
    text::Attributes const& attributesAtIndex(std::size_t index, core::Range* effectiveRange = nullptr) const override;
    void replaceCharacters(core::Range range, std::u16string_view text) override;
    void setAttributes(text::Attributes attributes, core::Range range) override;
    using text::TextStorage::replaceCharacters;

    // Plain accessors: setting reports no edit, so it serves only before a
    // layout manager is attached.
    text::AttributedString const& attributedString() const { return m_attributedString; }
    void setAttributedString(text::AttributedString string) { m_attributedString = std::move(string); }

private:
    text::AttributedString m_attributedString;
};

// The app's multi-line label for styled text: drawn through a stack of its
// own inside insets, optionally around one excluded rectangle, with an
// optional font over the whole text. The view's drawing pass calls
// drawRect with its bounds; until the view layer hosts it, the label keeps
// the bounds it is given.
class HVQTextKitLabelView {
public:
    explicit HVQTextKitLabelView(std::optional<text::AttributedString> string = std::nullopt);

    gfx::Rect bounds() const { return m_bounds; }
    void setBounds(gfx::Rect bounds) { m_bounds = bounds; }

    std::optional<text::AttributedString> const& attributedText() const { return m_attributedText; }
    // An equal text changes nothing; another builds a new storage and manager.
    void setAttributedText(std::optional<text::AttributedString> const& string);
    std::shared_ptr<text::Font const> const& font() const { return m_font; }
    void setFont(std::shared_ptr<text::Font const> font);
    gfx::Rect exclusionRect() const { return m_exclusionRect; }
    void setExclusionRect(gfx::Rect rect) { m_exclusionRect = rect; }
    gfx::EdgeInsets insets() const { return m_insets; }
    void setInsets(gfx::EdgeInsets insets) { m_insets = insets; }

    std::shared_ptr<text::LayoutManager> const& layoutManager() const { return m_layoutManager; }
    std::shared_ptr<HVQTextStorage> const& textStorage() const { return m_textStorage; }
    // The manager's first container, made (bounds-sized, padding 0,
    // truncating the tail) when missing and the text is not empty.
    text::TextContainer* textContainer();

    void drawRect(gfx::Canvas& canvas);
    bool needsDisplay() const { return m_needsDisplay; }
    gfx::Size sizeThatFits(gfx::Size size) const;

    // The height the text needs at width with the insets and exclusion, the
    // used height plus the insets rounded up.
    static gfx::Size sizeWithAttributedString(
        text::AttributedString const& string, gfx::EdgeInsets insets, gfx::Rect excludedRect, double width);

private:
    static gfx::Size measureAttributedString(
        text::AttributedString const& string, gfx::EdgeInsets insets, gfx::Rect excludedRect, double width);
    void applyFontToTextStorage();

    gfx::Rect m_bounds;
    std::optional<text::AttributedString> m_attributedText;
    std::shared_ptr<text::Font const> m_font;
    gfx::Rect m_exclusionRect;
    gfx::EdgeInsets m_insets;
    std::shared_ptr<text::LayoutManager> m_layoutManager;
    std::shared_ptr<HVQTextStorage> m_textStorage;
    bool m_needsDisplay = false;
};
