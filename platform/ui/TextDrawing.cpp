#include "platform/ui/TextDrawing.h"

#include "platform/text/Font.h"
#include "platform/text/FontFace.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <map>
#include <mutex>

namespace ui {

namespace {

    // Cairo faces over the text layer's face files, made once per face.
    class CairoGlyphFace final : public gfx::GlyphFace {
    public:
        explicit CairoGlyphFace(cairo_font_face_t* face)
            : m_face(face)
        {
        }
        ~CairoGlyphFace() override { cairo_font_face_destroy(m_face); }
        cairo_font_face_t* cairoFontFace() const override { return m_face; }

    private:
        cairo_font_face_t* m_face;
    };

    std::shared_ptr<gfx::GlyphFace const> glyphFace(text::FontFace const& face)
    {
        static std::mutex mutex;
        static FT_Library library = nullptr;
        static std::map<text::FontFace const*, std::shared_ptr<gfx::GlyphFace const>> faces;
        std::lock_guard lock(mutex);
        if (auto it = faces.find(&face); it != faces.end())
            return it->second;
        if (!library && FT_Init_FreeType(&library) != 0)
            return nullptr;
        FT_Face ft = nullptr;
        if (FT_New_Face(library, face.path().c_str(), face.faceIndex(), &ft) != 0)
            return faces[&face] = nullptr;
        // What is measured unhinted is drawn unhinted.
        cairo_font_face_t* cairo = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
        static cairo_user_data_key_t key;
        cairo_font_face_set_user_data(cairo, &key, ft, [](void* p) { FT_Done_Face(static_cast<FT_Face>(p)); });
        return faces[&face] = std::make_shared<CairoGlyphFace>(cairo);
    }

    struct Item {
        std::size_t index = 0; // UTF-16 unit of the cluster
        double advance = 0;
        double xOffset = 0;
        double yOffset = 0;
        std::uint32_t glyph = 0;
        std::shared_ptr<text::Font const> font;
        gfx::Color color;
        bool space = false;
        bool newline = false;
    };

    struct Line {
        std::vector<Item> items;
        double width = 0; // without trailing spaces
        double ascent = 0;
        double height = 0;
    };

    std::shared_ptr<text::Font const> defaultFont() { return text::Font::systemFont(17); }

    std::vector<Item> shapeItems(text::AttributedString const& string)
    {
        std::vector<Item> items;
        auto const& units = string.string();
        std::size_t i = 0;
        while (i < units.size()) {
            core::Range range;
            auto const& attrs = string.attributes(i, &range);
            std::size_t end = std::min(units.size(), range.location + range.length);
            if (end <= i)
                end = i + 1;
            std::shared_ptr<text::Font const> font;
            if (auto const* f = text::findAttribute(attrs, text::attr::Font))
                font = f->font();
            if (!font)
                font = defaultFont();
            gfx::Color color = gfx::Color::black();
            if (auto const* c = text::findAttribute(attrs, text::attr::ForegroundColor))
                color = c->color().value_or(color);
            if (!font) {
                i = end;
                continue;
            }
            for (auto const& run : font->shapeWithFallback(units, i, end - i)) {
                for (auto const& g : run.glyphs) {
                    Item item;
                    item.index = g.cluster;
                    item.advance = g.xAdvance;
                    item.xOffset = g.xOffset;
                    item.yOffset = g.yOffset;
                    item.glyph = g.glyph;
                    item.font = run.font;
                    item.color = color;
                    char16_t u = g.cluster < units.size() ? units[g.cluster] : u' ';
                    item.space = u == u' ' || u == u'\t' || u == u'\u00A0';
                    item.newline = u == u'\n' || u == u'\r' || u == u'\u2028' || u == u'\u2029';
                    items.push_back(std::move(item));
                }
            }
            i = end;
        }
        return items;
    }

    void finishLine(Line& line, std::shared_ptr<text::Font const> const& fallback)
    {
        double ascent = 0, descent = 0, leading = 0;
        for (auto const& item : line.items) {
            ascent = std::max(ascent, item.font->ascender());
            descent = std::max(descent, -item.font->descender());
            leading = std::max(leading, item.font->leading());
        }
        if (line.items.empty() && fallback) {
            ascent = fallback->ascender();
            descent = -fallback->descender();
            leading = fallback->leading();
        }
        line.ascent = ascent;
        line.height = ascent + descent + leading;
        double width = 0, visible = 0;
        for (auto const& item : line.items) {
            if (item.newline)
                continue;
            width += item.advance;
            if (!item.space)
                visible = width;
        }
        line.width = visible;
    }

    double widthOf(std::vector<Item> const& items)
    {
        double w = 0;
        for (auto const& item : items)
            if (!item.newline)
                w += item.advance;
        return w;
    }

    std::vector<Line> layoutLines(
        text::AttributedString const& string, gfx::Size constraint, TextDrawingOptions const& options)
    {
        auto items = shapeItems(string);
        std::shared_ptr<text::Font const> firstFont = items.empty() ? nullptr : items.front().font;
        if (!firstFont) {
            if (string.length() > 0)
                if (auto const* f = text::findAttribute(string.attributes(0), text::attr::Font))
                    firstFont = f->font();
            if (!firstFont)
                firstFont = defaultFont();
        }
        double maxWidth = constraint.width > 0 && std::isfinite(constraint.width) ? constraint.width : 1e12;
        bool wraps = options.numberOfLines != 1 && options.lineBreakMode != text::LineBreakMode::Clipping
            && options.lineBreakMode != text::LineBreakMode::TruncatingHead
            && options.lineBreakMode != text::LineBreakMode::TruncatingMiddle
            && options.lineBreakMode != text::LineBreakMode::TruncatingTail;
        // A label with several lines wraps words even when it truncates the last.
        if (options.numberOfLines != 1)
            wraps = true;
        bool charWrap = options.lineBreakMode == text::LineBreakMode::CharWrapping;

        std::vector<Line> lines;
        Line current;
        double width = 0;
        std::size_t lastBreak = 0; // items before it fit a line ending at a space
        for (std::size_t k = 0; k < items.size(); ++k) {
            auto& item = items[k];
            if (item.newline) {
                current.items.push_back(item);
                lines.push_back(std::move(current));
                current = {};
                width = 0;
                lastBreak = 0;
                continue;
            }
            if (wraps && !item.space && width + item.advance > maxWidth && !current.items.empty()) {
                std::size_t cut = (!charWrap && lastBreak > 0) ? lastBreak : current.items.size();
                Line line;
                line.items.assign(current.items.begin(), current.items.begin() + std::ptrdiff_t(cut));
                std::vector<Item> rest(current.items.begin() + std::ptrdiff_t(cut), current.items.end());
                lines.push_back(std::move(line));
                current = {};
                current.items = std::move(rest);
                width = widthOf(current.items);
                lastBreak = 0;
            }
            current.items.push_back(item);
            width += item.advance;
            if (item.space)
                lastBreak = current.items.size();
        }
        lines.push_back(std::move(current));
        for (auto& line : lines)
            finishLine(line, firstFont);

        // Lines past the limit (count or height) go; the last kept one shows an ellipsis.
        std::size_t keep = lines.size();
        if (options.numberOfLines > 0)
            keep = std::min(keep, std::size_t(options.numberOfLines));
        if (constraint.height > 0 && std::isfinite(constraint.height)) {
            double y = 0;
            std::size_t fit = 0;
            for (auto const& line : lines) {
                if (y + line.height > constraint.height + 1e-6)
                    break;
                y += line.height;
                ++fit;
            }
            keep = std::min(keep, std::max<std::size_t>(fit, 1));
        }
        bool truncating = options.lineBreakMode == text::LineBreakMode::TruncatingTail
            || options.lineBreakMode == text::LineBreakMode::TruncatingHead
            || options.lineBreakMode == text::LineBreakMode::TruncatingMiddle;
        bool cut = keep < lines.size()
            && std::any_of(
                lines.begin() + std::ptrdiff_t(keep), lines.end(), [](Line const& l) { return l.width > 0; });
        lines.resize(keep);
        if (truncating && !lines.empty() && (cut || lines.back().width > maxWidth + 1e-6)) {
            Line& last = lines.back();
            std::erase_if(last.items, [](Item const& i) { return i.newline; });
            auto font = last.items.empty() ? firstFont : last.items.back().font;
            Item ellipsis;
            ellipsis.font = font->fontForCharacter(U'\u2026');
            ellipsis.glyph = ellipsis.font->glyph(U'\u2026');
            ellipsis.advance = ellipsis.font->advance(ellipsis.glyph);
            ellipsis.color = last.items.empty() ? gfx::Color::black() : last.items.back().color;
            while (!last.items.empty()
                && (widthOf(last.items) + ellipsis.advance > maxWidth + 1e-6 || last.items.back().space))
                last.items.pop_back();
            ellipsis.index = last.items.empty() ? 0 : last.items.back().index + 1;
            last.items.push_back(ellipsis);
            finishLine(last, firstFont);
        }
        return lines;
    }

    text::TextAlignment alignmentOf(text::AttributedString const& string, TextDrawingOptions const& options)
    {
        if (string.length() > 0)
            if (auto const* p = text::findAttribute(string.attributes(0), text::attr::ParagraphStyle))
                if (auto style = p->paragraphStyle())
                    return style->alignment();
        return options.alignment;
    }

}

gfx::Size measureText(text::AttributedString const& string, gfx::Size constraint, TextDrawingOptions const& options)
{
    if (string.length() == 0)
        return {};
    auto lines = layoutLines(string, constraint, options);
    gfx::Size size;
    for (auto const& line : lines) {
        size.width = std::max(size.width, std::min(line.width, constraint.width > 0 ? constraint.width : line.width));
        size.height += line.height;
    }
    return size;
}

void drawText(
    text::AttributedString const& string, gfx::Rect rect, TextDrawingOptions const& options, gfx::Canvas& canvas)
{
    if (string.length() == 0 || rect.isEmpty())
        return;
    auto lines = layoutLines(string, rect.size, options);
    auto alignment = alignmentOf(string, options);
    double y = rect.minY();
    for (auto const& line : lines) {
        double x = rect.minX();
        if (alignment == text::TextAlignment::Center)
            x += (rect.width() - line.width) / 2;
        else if (alignment == text::TextAlignment::Right)
            x += rect.width() - line.width;
        double baseline = y + line.ascent;
        // One glyph run per font and colour.
        std::size_t k = 0;
        while (k < line.items.size()) {
            auto const& first = line.items[k];
            std::vector<gfx::Glyph> glyphs;
            std::size_t j = k;
            for (; j < line.items.size(); ++j) {
                auto const& item = line.items[j];
                if (item.font != first.font || item.color != first.color)
                    break;
                if (!item.newline && item.glyph != 0)
                    glyphs.push_back({ item.glyph, { x + item.xOffset, baseline - item.yOffset } });
                if (!item.newline)
                    x += item.advance;
            }
            if (!glyphs.empty())
                if (auto face = glyphFace(first.font->face()))
                    canvas.drawGlyphs(face, first.font->pointSize(), glyphs, first.color);
            k = j;
        }
        y += line.height;
    }
}

}
