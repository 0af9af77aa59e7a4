#pragma once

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
