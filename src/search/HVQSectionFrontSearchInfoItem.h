#pragma once

#include "lists/HVQSectionFrontItem.h"

#include <cstdint>

// What an information row of the search results says.
enum HVQSearchInfoType : std::int64_t {
    HVQSearchInfoTypeWaiting = 2, // web results pending, or more pages may follow
    HVQSearchInfoTypeNoConnection = 3,
    HVQSearchInfoTypeNothingOnDevice = 5,
    HVQSearchInfoTypeNothingOnWeb = 6,
};

// The row that ends a group of results: a spinner, "nothing found" or the
// failed web search's retry.
class HVQSectionFrontSearchInfoItem : public HVQSectionFrontItem {
public:
    explicit HVQSectionFrontSearchInfoItem(std::int64_t infoType)
        : m_infoType(infoType)
    {
    }
    std::int64_t infoType() const { return m_infoType; }
    // Showing the waiting row asks for the next page of web results.
    bool shouldPromptFolllowUpSearch() const { return m_infoType == HVQSearchInfoTypeWaiting; }
    static float heightForInfoType(std::int64_t type)
    {
        if (type == HVQSearchInfoTypeNoConnection)
            return 99;
        if (type == HVQSearchInfoTypeNothingOnDevice || type == HVQSearchInfoTypeNothingOnWeb)
            return 70;
        return 50;
    }

private:
    std::int64_t m_infoType;
};
