#pragma once

// The typesetter's shaped paragraphs: one slot per UTF-16 unit in logical
// order, with ICU's bidirectional levels and line breaks. HarfBuzz shapes each
// run in its direction, whole where its face's rules take in the space, else
// word by word through a per-thread cache of words.
// Internal to the text area.

#include "platform/gfx/Color.h"
#include "platform/text/Attributes.h"
#include "platform/text/ParagraphStyle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class Font;
class TextAttachment;
class TextStorage;

namespace detail {

    enum SlotFlag : std::uint8_t {
        SlotNull = 1, // a cluster's continuation: no glyphs, no advance
        SlotControl = 2, // newline, tab, separators
        SlotSpace = 4, // white space that hangs at a line end
        SlotAttachment = 8,
        SlotTab = 16,
        SlotLineBreak = 32, // ends a line (U+2028) or the paragraph
        SlotBreakBefore = 64, // a line may start here
        SlotLetter = 128, // of a word a hyphen may break
    };

    struct GlyphRec {
        std::uint32_t id = 0;
        std::uint16_t font = 0;
        float advance = 0;
        float xOffset = 0;
        float yOffset = 0;
    };

    struct Slot {
        float advance = 0; // the cluster's, on its first unit
        std::uint32_t glyph = 0; // first glyph
        std::uint16_t glyphCount = 0;
        std::uint16_t font = 0; // into fonts and metrics
        std::uint16_t style = 0;
        std::uint8_t flags = 0;
        std::uint8_t level = 0; // bidirectional embedding level: odd runs right to left
    };

    struct Metrics {
        double ascent = 0;
        double descent = 0; // positive
        double leading = 0;
    };

    // What drawing and layout read of one run of attributes.
    struct Style {
        std::size_t start = 0; // relative to the paragraph
        std::size_t end = 0;
        std::shared_ptr<Font const> font;
        gfx::Color color = gfx::Color::rgba(0, 0, 0, 1);
        std::optional<gfx::Color> background;
        std::int64_t underline = 0;
        std::int64_t strikethrough = 0;
        double baselineOffset = 0;
        std::shared_ptr<TextAttachment const> attachment;
        bool link = false; // carries a link attribute (text views colour it)
    };

    // What shaping and line breaking read of a run of attributes. Words are
    // shaped within these runs, so attributes outside them (colours,
    // underlines, links) never change a glyph or a line break.
    struct LayoutRun {
        std::size_t start = 0; // relative to the paragraph
        std::size_t end = 0;
        std::shared_ptr<Font const> font;
        int ligatures = 1;
        double kern = 0;
        double baselineOffset = 0;
        std::shared_ptr<TextAttachment const> attachment;
        // Fonts and attachments by identity: a new object is shaped afresh.
        bool shapesLike(LayoutRun const& other) const
        {
            return font == other.font && ligatures == other.ligatures && kern == other.kern
                && baselineOffset == other.baselineOffset && attachment == other.attachment;
        }
        bool operator==(LayoutRun const&) const = default;
    };

    // What shaping gives a paragraph wherever it stands: never changed once
    // made, so every layout of the same text and attributes shares one.
    struct Shape {
        std::size_t length = 0; // with its terminator
        std::size_t contentLength = 0; // without it
        ParagraphStyle style;
        std::vector<Slot> slots;
        std::vector<GlyphRec> glyphs;
        std::vector<std::shared_ptr<Font const>> fonts; // null for an attachment's entry
        std::vector<Metrics> metrics;
        std::vector<Style> styles; // one per attribute run; slots index them
        std::vector<LayoutRun> layoutRuns;
        bool uniformMetrics = false; // one face's, nothing raised or lowered
        bool bidi = false; // some slot's level is not 0: lines reorder for display
        std::uint8_t baseLevel = 0; // 1 for a right-to-left paragraph
    };

    // A shape where its paragraph starts in a storage.
    struct ShapedParagraph {
        std::size_t start = 0;
        std::shared_ptr<Shape const> shape;
        std::size_t end() const { return start + shape->length; }
    };

    // The end of the paragraph that starts at start: past its terminator
    // (LF, CR, CR LF, U+2029), or the text's end.
    std::size_t paragraphEnd(std::u16string const& text, std::size_t start, std::size_t* contentEnd = nullptr);

    enum class Keys { TextKit, CoreText };
    ShapedParagraph shapeParagraph(
        TextStorage const& storage, std::size_t start, std::size_t end, std::size_t contentEnd, Keys keys);

    // After an edit of attributes alone: when the storage's attributes still
    // give the paragraph the same layout runs and paragraph style, the
    // paragraph takes a shape with their new drawing styles and answers
    // true; otherwise it is left as it was and answers false (it must be
    // shaped again).
    bool restyleParagraph(ShapedParagraph& paragraph, TextStorage const& storage, Keys keys);

    // The font text without a font attribute has (the platform's Helvetica 12).
    std::shared_ptr<Font const> defaultFont();
    // The font at an index (default when none), for empty paragraphs and the extra line.
    std::shared_ptr<Font const> fontAt(TextStorage const& storage, std::size_t index);

    // Where lines may break in text (a paragraph without its terminator):
    // the indexes, past 0 and before the end, a line may start at, appended
    // to out, as ICU's line breaking (en_US) gives them.
    void lineBreaks(std::u16string_view text, std::vector<std::size_t>& out);
    // The same for plain Latin text without asking ICU; false (out as it
    // was) for text it does not take.
    bool plainLineBreaks(std::u16string_view text, std::vector<std::size_t>& out);

    void clearWordCache();
    void clearParagraphCache();

}

}
