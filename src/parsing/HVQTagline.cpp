/*
 * Splits a tagline's HTML into plain text and a list of links with their ranges, both filled from
 * one stripper callback.
 */
#include "parsing/HVQTagline.h"

#include "text/HVQHTMLStripper.h"
#include "text/HVQTextRanges.h"

HVQStrippedTagline strippedTaglineFromHTML(std::string_view html)
{
    HVQStrippedTagline tagline;
    auto stripper = HVQHTMLStripper::initToCollectURLsWithRange();
    // The callback fills a local by reference, so it has to run before this function returns.
    stripper.stringAndTagsWithHTMLStripped(html, [&](std::optional<std::string> const& text, core::Value const& links) {
        tagline.text = text.value_or(std::string());
        if (auto const* entries = links.asArray()) {
            for (auto const& entry : *entries) {
                auto const* href = entry["href"].asString();
                auto range = unboxRange(entry["range"]);
                // An entry lacking either part is skipped.
                if (href && range)
                    tagline.attributes.push_back({ std::string(*href), *range });
            }
        }
    });
    return tagline;
}
