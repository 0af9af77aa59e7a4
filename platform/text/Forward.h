/*
 * Declares text types that headers can name without their definitions.
 */
#pragma once

namespace text {
class AttributedString;
class Font;
class FontFace;
class FontRegistry;
class ParagraphStyle;
class TextAttachment;
struct ShapedGlyph;
struct ShapedRun;
}
