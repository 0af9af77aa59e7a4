/*
 * Shows a generated debug page in the in-app browser by packing its markup into a data URL, and
 * supplies the script that folds the page's code blocks.
 */
#include "debug/HVQDebugHTML.h"

#include "web/HVQWebViewController.h"

#include "platform/core/Make.h"
#include "platform/core/PercentEncoding.h"
#include "platform/ui/NavigationController.h"

std::string_view debugCodeblockToggleScript()
{
    // A click on a block 100 pixels high opens it to 'auto'; a click at another height, say 340,
    // folds it back to 100.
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
    // Inline, not a file: the browser opens no local files.
    auto url = "data:text/html;charset=utf-8," + core::escapeURIComponent(html);
    auto browser = core::make<HVQWebViewController>(url, std::string(), nullptr, std::nullopt, false);
    auto navigation = core::make<ui::NavigationController>(browser);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    navigation->setToolbarHidden(true, false);
    from.presentViewController(navigation, true);
}
