#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// NSString(HTMLEntitiesParsing): replaces a fixed set of HTML character
// references (punctuation and symbols, the accented Latin-1 letters, common
// numeric forms). Others stay as they are.
using HTMLEntityTable = std::vector<std::pair<std::string, std::string>>;

// The three passes below, in this order.
std::string stringByUnescapingHTMLEntities(std::string_view text);
std::string stringByUnescapingHTMLEntitiesPunctuation(std::string_view text);
std::string stringByUnescapingHTMLEntitiesLowerCaseCharacters(std::string_view text);
std::string stringByUnescapingHTMLEntitiesUpperCaseCharacters(std::string_view text);
// Replaces every occurrence of each key by its value, one entry after
// another, so later entries see what earlier ones made.
std::string unescapeCharacters(HTMLEntityTable const& table, std::string_view text);

HTMLEntityTable const& htmlPunctuationEntities();
HTMLEntityTable const& htmlLowerCaseLetterEntities();
HTMLEntityTable const& htmlUpperCaseLetterEntities();

// A character reference read as the HTML standard reads it, the way a
// browser decodes article bodies: every named reference of the standard
// (the legacy ones also without ";"), decimal and hexadecimal ones, with the
// standard's replacements for invalid and Windows-1252 code points.
struct HTMLCharacterReference {
    std::size_t length = 0; // bytes taken, from the "&" on
    std::string characters; // UTF-8, one or two code points
};
// text starts at an "&". None when no reference starts there: the "&" is
// then literal text. In an attribute value a legacy name without ";" that
// is followed by "=" or a letter or digit stays literal, as in a browser.
std::optional<HTMLCharacterReference> readHTMLCharacterReference(std::string_view text, bool inAttribute = false);
