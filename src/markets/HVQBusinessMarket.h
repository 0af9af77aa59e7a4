#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

// One stock-market index of the markets feed.
class HVQBusinessMarket {
public:
    // None when one of the shown strings is missing.
    static std::shared_ptr<HVQBusinessMarket> marketWithDictionary(core::Value const& dictionary);

    std::string shortName;
    std::string symbol;
    std::string changePercentPretty;
    std::string changePretty;
    std::string lastTradePretty;
    std::string lastTradeTimePretty;
    std::string chartURLTemplate;
    bool positive = false;
    bool open = false;

    bool isPositive() const { return positive; }
    bool isNegative() const { return !positive; }
    bool isOpen() const { return open; }
    // The chart template filled for a size in points; none without one.
    std::optional<std::string> chartImageURLWithWidth(long width, long height) const;
};
