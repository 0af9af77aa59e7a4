/*
 * Splits a urlencoded form at each "&" and at the first "=" of each part before decoding either
 * side, so an escaped %26 or %3D stays inside its field.
 */
#include "demo/Forms.h"

#include "platform/core/PercentEncoding.h"

#include <algorithm>

namespace demo {

std::optional<std::string> formDecoded(std::string_view text)
{
    // A "+" escaped as %2B is decoded after this, so it stays a "+".
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '+', ' ');
    return core::removingPercentEncoding(spaced);
}

std::optional<std::vector<std::pair<std::string, std::string>>> formFields(std::string_view form)
{
    std::vector<std::pair<std::string, std::string>> fields;
    if (form.empty())
        return fields;
    std::size_t start = 0;
    // The bound is <= so that a trailing "&" still yields a last, empty part, which fails for want
    // of "=": for "a=1&" start reaches 4, the size.
    while (start <= form.size()) {
        auto end = std::min(form.find('&', start), form.size());
        auto part = form.substr(start, end - start);
        auto equals = part.find('=');
        if (equals == std::string_view::npos)
            return std::nullopt;
        auto key = formDecoded(part.substr(0, equals));
        auto value = formDecoded(part.substr(equals + 1));
        if (!key || !value || key->empty())
            return std::nullopt;
        fields.emplace_back(std::move(*key), std::move(*value));
        start = end + 1;
    }
    return fields;
}

}
