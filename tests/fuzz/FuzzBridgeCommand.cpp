// An interactive's bridge commands are addresses a page makes: any text is
// read for its scheme, its query and its transition without a crash, and
// only a web page's address is ever loaded from one.
#include "web/HVQInteractiveView.h"

#include "platform/core/URL.h"
#include "platform/web/WebView.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string url(reinterpret_cast<char const*>(data), size);
    (void)HVQInteractiveView::transitionStyleOfURL(url);
    if (auto parsed = core::URL::parse(url)) {
        (void)parsed->scheme();
        (void)parsed->host();
        (void)parsed->query();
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
