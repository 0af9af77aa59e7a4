/*
 * Runs one regular expression over the text, then cuts trailing punctuation from each match, picks
 * a scheme for it and parses the result as a URL. The ranges handed back count UTF-16 units of the
 * caller's text, while the URL is built from a UTF-8 copy. A match that does not parse is left
 * out, and without a usable expression the list is empty.
 */
#include "platform/core/DataDetector.h"

#include "platform/core/PercentEncoding.h"
#include "platform/core/RegularExpression.h"
#include "platform/core/Strings.h"

#include <algorithm>

namespace core {

namespace {

    RegularExpression const* linkExpression()
    {
        // Compiled once, on the first call; a failed compile is kept too and gives null from then
        // on.
        static auto const expression = RegularExpression::make(
            std::string_view(
                "\\b(?:https?://"
                "|www\\.)[^\\s<>\"]+|\\b[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(?:\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}\\b"),
            RegularExpression::Options { .caseInsensitive = true });
        return expression ? &*expression : nullptr;
    }

    // Drops trailing punctuation, and a closing bracket that opens nowhere in the link.
    std::size_t trimmedLength(std::u16string_view link)
    {
        std::size_t length = link.size();
        while (length > 0) {
            char16_t c = link[length - 1];
            if (std::u16string_view(u".,;:!?'\"\u2019\u201D").find(c) != std::u16string_view::npos) {
                --length;
                continue;
            }
            if (c == u')') {
                std::u16string_view body = link.substr(0, length);
                auto opens = std::count(body.begin(), body.end(), u'(');
                auto closes = std::count(body.begin(), body.end(), u')');
                if (closes > opens) {
                    --length;
                    continue;
                }
            }
            break;
        }
        return length;
    }

}

std::vector<DetectedLink> DataDetector::links(std::u16string_view text)
{
    std::vector<DetectedLink> found;
    RegularExpression const* expression = linkExpression();
    if (!expression)
        return found;
    for (auto const& match : expression->matches(text)) {
        Range range = match.range();
        std::u16string_view link = text.substr(range.location, range.length);
        range.length = trimmedLength(link);
        if (range.length == 0)
            continue;
        std::string utf8 = fromU16(text.substr(range.location, range.length));
        std::string address;
        if (utf8.find("://") != std::string::npos)
            address = utf8;
        else if (utf8.find('@') != std::string::npos && !equalsIgnoringCase(utf8.substr(0, 4), "www."))
            address = "mailto:" + utf8;
        else
            address = "http://" + utf8;
        auto url = URL::parse(address);
        if (!url)
            url = URL::parse(escapeLegacy(address));
        if (url)
            found.push_back(DetectedLink { range, std::move(*url) });
    }
    return found;
}

}
