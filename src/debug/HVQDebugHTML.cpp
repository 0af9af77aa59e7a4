#include "debug/HVQDebugHTML.h"

#include "web/HVQWebViewController.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/ui/NavigationController.h"

#include <filesystem>

std::string escapedForHTML(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string_view debugCodeblockToggleScript()
{
    return "<script>\n"
           "document.addEventListener('DOMContentLoaded', function () {\n"
           "  var compressedInfoHeight = 100;\n"
           "  document.querySelectorAll('.codeblock').forEach(function (block) {\n"
           "    block.addEventListener('click', function () {\n"
           "      var compressed = block.offsetHeight === compressedInfoHeight;\n"
           "      block.style.height = compressed ? 'auto' : compressedInfoHeight + 'px';\n"
           "    });\n"
           "  });\n"
           "});\n"
           "</script>\n";
}

void displayDebugHTML(ui::ViewController& from, std::string const& html)
{
    auto path = (std::filesystem::path(core::Container::temporaryPath()) / "temporary-hvq-debug.html").string();
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (auto written = core::writeFileAtomically(path, html); !written) {
        core::log::warning("debug page not written: {}", written.error().localizedDescription());
        return;
    }
    // The browser's factory opens only web pages; the page is the app's own file.
    auto browser = core::make<HVQWebViewController>("file://" + path, std::string(), nullptr, std::nullopt, false);
    auto navigation = core::make<ui::NavigationController>(browser);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    navigation->setToolbarHidden(true, false);
    from.presentViewController(navigation, true);
}
