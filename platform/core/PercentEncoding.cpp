/*
 * Escapes UTF-8 text as %XX against a set of allowed characters, reverses that, and splits form
 * text into decoded name and value pairs. The escape functions differ in their set and share
 * addingPercentEncoding. The form readers share forEachFormPair, whose callback decides whether a
 * bad pair is skipped or ends the reading.
 */
#include "platform/core/PercentEncoding.h"
#include "platform/core/ByteScanning.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace core {

namespace {

    constexpr char hexDigits[] = "0123456789ABCDEF";

    // Takes an unsigned byte so that the shift yields an index from 0 to 15: 0x2F gives digits 2
    // and F, so "%2F".
    void appendEscaped(std::string& out, unsigned char byte)
    {
        out.push_back('%');
        out.push_back(hexDigits[byte >> 4]);
        out.push_back(hexDigits[byte & 0xF]);
    }

    std::optional<std::string> formDecoded(std::string_view text)
    {
        // A "+" escaped as %2B is decoded after this, so it stays a "+".
        std::string spaced(text);
        std::replace(spaced.begin(), spaced.end(), '+', ' ');
        return removingPercentEncoding(spaced);
    }

    struct FormPair {
        // Empty when the name is empty or either part fails to decode. Both "a" and "a=" give an
        // empty value; hadEquals tells them apart.
        std::optional<std::pair<std::string, std::string>> field;
        bool hadEquals = false;
    };

    // Calls each(FormPair) for every "&"-separated pair of a non-empty text.
    template<typename Each> void forEachFormPair(std::string_view text, Each&& each)
    {
        if (text.empty())
            return;
        std::size_t start = 0;
        // The <= lets a trailing "&" yield one last empty pair: "a=1&" has size 4, the first pair
        // ends at 3, and start becomes 4. Each pair splits at its first "=", so "a=b=c" has the
        // value "b=c".
        while (start <= text.size()) {
            auto end = std::min(text.find('&', start), text.size());
            auto pair = text.substr(start, end - start);
            auto equals = pair.find('=');
            FormPair read;
            read.hadEquals = equals != std::string_view::npos;
            auto name = formDecoded(pair.substr(0, equals));
            auto value
                = read.hadEquals ? formDecoded(pair.substr(equals + 1)) : std::optional<std::string>(std::string());
            if (name && value && !name->empty())
                read.field.emplace(std::move(*name), std::move(*value));
            if (!each(std::move(read)))
                return;
            start = end + 1;
        }
    }

}

std::string addingPercentEncoding(std::string_view utf8, CharacterSet const& allowed)
{
    std::string out;
    out.reserve(utf8.size());
    std::int64_t i = 0;
    std::int64_t const length = static_cast<std::int64_t>(utf8.size());
    while (i < length) {
        std::int64_t start = i;
        UChar32 c;
        // Moves i past one whole character and makes c negative for ill-formed bytes. Those, like
        // characters not allowed, are escaped byte by byte, so none is lost: C3 A9 becomes
        // "%C3%A9".
        U8_NEXT(utf8.data(), i, length, c);
        if (c >= 0 && allowed.contains(static_cast<char32_t>(c))) {
            out.append(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
            continue;
        }
        for (std::int64_t b = start; b < i; ++b)
            appendEscaped(out, static_cast<unsigned char>(utf8[static_cast<std::size_t>(b)]));
    }
    return out;
}

std::optional<std::string> removingPercentEncoding(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (text.size() - i < 3)
            return std::nullopt;
        int high = hexDigitValue(text[i + 1]);
        int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked once at the end because a character can span several escapes: "%C3%A9" passes, "%C3"
    // alone fails.
    if (!isValidUtf8(out))
        return std::nullopt;
    return out;
}

FormFields formFields(std::string_view text)
{
    FormFields fields;
    forEachFormPair(text, [&](FormPair read) {
        if (read.field)
            fields.push_back(std::move(*read.field));
        return true;
    });
    return fields;
}

std::map<std::string, std::string> firstFormValues(std::string_view text)
{
    std::map<std::string, std::string> values;
    // emplace keeps an existing entry, so the first value wins: "a=1&a=2" gives 1.
    for (auto& [name, value] : formFields(text))
        values.emplace(std::move(name), std::move(value));
    return values;
}

// The first pair without "=" or without a usable field ends the reading with nothing, so "a=1&" is
// refused. Empty text calls no callback and gives an empty list.
std::optional<FormFields> strictFormFields(std::string_view text)
{
    FormFields fields;
    bool wellFormed = true;
    forEachFormPair(text, [&](FormPair read) {
        wellFormed = read.field && read.hadEquals;
        if (wellFormed)
            fields.push_back(std::move(*read.field));
        return wellFormed;
    });
    if (!wellFormed)
        return std::nullopt;
    return fields;
}

// "%" is not in the set, so text that is already escaped gets escaped again: "%20" becomes
// "%2520".
CharacterSet legacyAllowed()
{
    static CharacterSet const set
        = CharacterSet::fromRange(0x21, 0x7E).subtracting(CharacterSet::fromCharacters("\"%<>[\\]^`{|}"));
    return set;
}

CharacterSet uriComponentAllowed()
{
    static CharacterSet const set
        = CharacterSet::fromCharacters("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    return set;
}

CharacterSet queryAllowedMinus(std::string_view characters)
{
    return CharacterSet::urlQueryAllowed().subtracting(CharacterSet::fromCharacters(characters));
}

std::string escapeLegacy(std::string_view utf8) { return addingPercentEncoding(utf8, legacyAllowed()); }

std::string escapeURIComponent(std::string_view utf8) { return addingPercentEncoding(utf8, uriComponentAllowed()); }

// Without "&" and "=" in the set, a value cannot end its pair or look like a new one: "a=b&c"
// becomes "a%3Db%26c".
std::string escapeQueryValue(std::string_view utf8)
{
    static CharacterSet const set = queryAllowedMinus("&=");
    return addingPercentEncoding(utf8, set);
}

}
