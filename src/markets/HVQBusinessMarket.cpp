/*
 * Reads one index from the markets feed's JSON and builds the address of its chart image.
 * marketWithDictionary checks the required strings and stores the chart template unfilled;
 * chartImageURLWithWidth later fills it for a given size and the main screen's scale.
 */
#include "markets/HVQBusinessMarket.h"

#include "foundation/StringAdditions.h"

#include "platform/core/URL.h"
#include "platform/ui/Screen.h"

namespace {

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contained the placeholder
    // could not loop forever. The searched text must not be empty.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

std::optional<std::string> stringFor(core::Value const& dictionary, std::string_view key)
{
    if (auto const* text = dictionary[key].asString())
        return std::string(*text);
    return std::nullopt;
}

}

std::shared_ptr<HVQBusinessMarket> HVQBusinessMarket::marketWithDictionary(core::Value const& dictionary)
{
    if (!dictionary.asDictionary())
        return nullptr;
    auto name = stringFor(dictionary, "shortName");
    auto symbol = stringFor(dictionary, "symbol");
    auto percent = stringFor(dictionary, "changePercentPretty");
    auto change = stringFor(dictionary, "changePretty");
    auto last = stringFor(dictionary, "lastPretty");
    // A string that is present but empty passes; a number in place of a string counts as missing.
    if (!name || !symbol || !percent || !change || !last)
        return nullptr;
    auto market = std::make_shared<HVQBusinessMarket>();
    market->shortName = stringByReplacingEncodedNBSPs(stringByReplacingEncodedAmpersands(*name));
    market->symbol = *symbol;
    market->changePercentPretty = *percent;
    market->changePretty = *change;
    market->lastTradePretty = *last;
    market->lastTradeTimePretty = stringFor(dictionary, "quoteTimePretty").value_or(std::string());
    market->chartURLTemplate = stringFor(dictionary, "chartUrl").value_or(std::string());
    // Anything but "positive", a missing direction included, makes the index negative.
    market->positive = dictionary["direction"].stringView() == "positive";
    market->open = dictionary["isOpen"].boolValue();
    return market;
}

std::optional<std::string> HVQBusinessMarket::chartImageURLWithWidth(long width, long height) const
{
    if (chartURLTemplate.empty())
        return std::nullopt;
    // At scale 2, a size of 100 by 50 becomes 200 by 100 in a template without __SCALE__. With it
    // the numbers stay 100 and 50 and the template receives the 2 itself, so the scale is not
    // applied twice.
    auto scale = static_cast<long>(ui::Screen::main().scale());
    bool scaled = chartURLTemplate.find("__SCALE__") != std::string::npos;
    if (!scaled) {
        width *= scale;
        height *= scale;
    }
    std::string url = chartURLTemplate;
    replaceAll(url, "__DAYS__", "1");
    if (scaled)
        replaceAll(url, "__SCALE__", std::to_string(scale));
    replaceAll(url, "__WIDTH__", std::to_string(width));
    replaceAll(url, "__HEIGHT__", std::to_string(height));
    if (!core::URL::parse(url))
        return std::nullopt;
    return url;
}
