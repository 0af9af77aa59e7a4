/*
 * Decodes three HTML entities, and percent-escapes text for use in a URL.
 */
#include "foundation/HTMLProcessing.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Strings.h"

std::string stringByDecodingHTML(std::string_view text)
{
    std::string decoded = core::replacingOccurrences(text, "&amp;", "&");
    decoded = core::replacingOccurrences(decoded, "&gt;", ">");
    return core::replacingOccurrences(decoded, "&lt;", "<");
}

std::string stringByEscapingUnsafeURIComponents(std::string_view text)
{
    // Built once. The percent sign is subtracted too, so text already escaped is escaped again:
    // "%20" becomes "%2520".
    static core::CharacterSet const allowed
        = core::legacyAllowed().subtracting(core::CharacterSet::fromCharacters("!*'();:@&=+$,/?%#[]"));
    return core::addingPercentEncoding(text, allowed);
}
