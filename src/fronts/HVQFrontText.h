#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Text attributes per field key ("kicker", "headline", ...), as templates
// hand them to the cells under "textKitCustomAttributes". A key may carry
// empty attributes when only its presence matters (the multimedia lede flag).
using HVQCustomAttributes = std::map<std::string, text::Attributes, std::less<>>;

// NSAttributedString(HVQAdditions): font, colour and a fresh paragraph
// style with the line-height multiple, first-line indent, alignment and
// paragraph spacing.
text::Attributes attributeDictionaryWithFont(std::shared_ptr<text::Font const> font, gfx::Color color,
    double lineHeightMultiple, double tabIndent, text::TextAlignment alignment, double paragraphSpacing);
// The same dictionary, one object per thread for equal arguments: every cell
// of a front is built from a few of them, and strings whose runs share one
// compare by pointer when measured sizes and shaped paragraphs are looked up.
std::shared_ptr<text::Attributes const> sharedAttributeDictionaryWithFont(std::shared_ptr<text::Font const> font,
    gfx::Color color, double lineHeightMultiple, double tabIndent, text::TextAlignment alignment,
    double paragraphSpacing);

// One object per thread for equal dictionaries, as above, for attributes a
// template hands over: a front builds the same ones for every pass.
std::shared_ptr<text::Attributes const> sharedAttributes(text::Attributes attributes);

// The height of the text laid out from the line fragment origin in the
// width, at most limit, rounded up; 0 for no text. Remembered per thread.
double cappedTextHeight(
    std::optional<std::string> const& text, text::Attributes const& attributes, double width, double limit);

// A copy in which every case-insensitive match of the literal text gets the
// font; a null font or an empty text returns the string unchanged.
text::AttributedString stringByReplacingFontOfString(
    text::AttributedString const& string, std::string_view match, std::shared_ptr<text::Font const> font);
