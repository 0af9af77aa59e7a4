// An interactive's bridge commands are addresses a page makes: any text is
// read for its scheme, host and query without a crash, and no local or
// bridge address is ever one the web view would load.
#include "platform/core/URL.h"
#include "platform/core/URLComponents.h"
#include "platform/web/WebView.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string url(reinterpret_cast<char const*>(data), size);
    if (auto parsed = core::URL::parse(url)) {
        (void)parsed->scheme();
        (void)parsed->host();
        (void)parsed->query();
    }
    if (auto components = core::URLComponents::parse(url)) {
        if (auto items = components->queryItems())
            for (auto const& item : *items)
                (void)item.name.size();
    }
    if (web::WebView::isLoadableURL(url)) {
        auto scheme = url.substr(0, url.find(':'));
        for (auto& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme == "hvqinteractive" || scheme == "resource" || scheme == "view-source")
            std::abort();
    }
    return 0;
}
