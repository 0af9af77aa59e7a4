#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

// One field of a urlencoded form: "+" for a space, then %XX escapes. Nothing
// when an escape does not read or the text is not UTF-8.
std::optional<std::string> formDecoded(std::string_view text);

// The fields of a urlencoded form, in order. Nothing when a field has no "="
// or no name, or does not decode; an empty form has no fields.
std::optional<std::vector<std::pair<std::string, std::string>>> formFields(std::string_view form);

}
