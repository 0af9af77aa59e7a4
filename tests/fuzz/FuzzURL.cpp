// URL strings, escapes, HTTP dates and numbers in strings arrive from feeds
// and servers: none of their readers may crash on any bytes.
#include "platform/core/DataDetector.h"
#include "platform/core/HTTPDate.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Strings.h"
#include "platform/core/URL.h"
#include "platform/core/URLComponents.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Hands the same text to one reader after another: URLs alone and against a base, URL components,
// escapes, dates, numbers and booleans, then link detection and searching on a UTF-16 copy.
// Accessors are called only on what parsed, and the results are dropped, so an input fails only by
// a crash, a hang or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    // Parsed once per process and dereferenced below without a test, so this text must remain a
    // valid URL.
    static auto const base = core::URL::parse("http://a/b/c/d;p?q");
    if (auto url = core::URL::parse(text)) {
        (void)url->host();
        (void)url->port();
        (void)url->path();
        (void)url->pathComponents();
        (void)url->pathExtension();
        (void)url->appendingPathComponent(text).absoluteString();
    }
    if (auto resolved = core::URL::parse(text, *base))
        (void)resolved->path();
    if (auto components = core::URLComponents::parse(text)) {
        (void)components->queryItems();
        (void)components->url();
    }
    (void)core::removingPercentEncoding(text);
    (void)core::escapeLegacy(text);
    (void)core::HTTPDate::parse(text);
    (void)core::integerValue(text);
    (void)core::doubleValue(text);
    (void)core::boolValue(text);
    std::u16string utf16 = core::toU16(text);
    (void)core::DataDetector::links(utf16);
    (void)core::rangesOf(utf16, u"a", { .caseInsensitive = true });
    return 0;
}
