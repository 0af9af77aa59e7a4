/*
 * Keeps one shared list of default tab stops and one shared default style, and converts alignments
 * to Core Text's numbering. A style owns a tab list only when it differs from the shared one.
 */
#include "platform/text/ParagraphStyle.h"

namespace text {

ParagraphStyle::ParagraphStyle() = default;

std::vector<TextTab> const& ParagraphStyle::defaultTabStops()
{
    static std::vector<TextTab> const stops = [] {
        std::vector<TextTab> tabs;
        // Counting from 1 puts the first stop at 28 and the last at 336, with none at 0.
        for (int i = 1; i <= 12; ++i)
            tabs.push_back({ TextAlignment::Left, 28.0 * i });
        return tabs;
    }();
    return stops;
}

void ParagraphStyle::setTabStops(std::vector<TextTab> value)
{
    // Compare before the move below, which may empty value.
    m_ownTabStops = value != defaultTabStops();
    m_tabStops = m_ownTabStops ? std::move(value) : std::vector<TextTab> {};
}

ParagraphStyle const& ParagraphStyle::defaultStyle()
{
    static ParagraphStyle const style;
    return style;
}

namespace ct {

    TextAlignment textAlignmentFrom(text::TextAlignment alignment)
    {
        switch (alignment) {
        // Matched by name because the numbers differ: Center goes from 1 to 2, Right from 2 to 1.
        case text::TextAlignment::Left:
            return TextAlignment::Left;
        case text::TextAlignment::Center:
            return TextAlignment::Center;
        case text::TextAlignment::Right:
            return TextAlignment::Right;
        case text::TextAlignment::Justified:
            return TextAlignment::Justified;
        case text::TextAlignment::Natural:
            return TextAlignment::Natural;
        }
        return TextAlignment::Left;
    }

    TextAlignment textAlignmentFrom(int platformAlignment)
    {
        // Checked before the cast, so -1 or 5 gives Left.
        if (platformAlignment < 0 || platformAlignment > 4)
            return TextAlignment::Left;
        return textAlignmentFrom(static_cast<text::TextAlignment>(platformAlignment));
    }

}

}
