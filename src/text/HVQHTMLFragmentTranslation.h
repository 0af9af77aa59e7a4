#pragma once

#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "text/HVQHTMLTranslationStyling.h"

#include <string_view>

typedef struct _xmlNode xmlNode;

// Short HTML fragments (captions, list summaries) to styled text, read with
// libxml2's recovering HTML parser and styled by a provider.
namespace HVQHTMLFragmentTranslation {

// The styled text of the fragment's body; empty for an empty string or a
// fragment without a body.
text::AttributedString attributedStringWithHTMLString(std::string_view html, HVQHTMLTranslationStyling const& provider);
// One node and its descendants.
text::AttributedString attributedStringForHTMLNode(xmlNode const* node, HVQHTMLTranslationStyling const& provider);
// The provider's line spacing, alignment and paragraph spacing over the defaults.
text::ParagraphStyle paragraphStyleWithStyleProvider(HVQHTMLTranslationStyling const& provider);
// The paragraph style, with the font and the colour when given.
text::Attributes attributesDictionary(
    std::shared_ptr<text::Font const> font, std::optional<gfx::Color> color, text::ParagraphStyle const& style);

}
