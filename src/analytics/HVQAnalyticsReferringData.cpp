/*
 * Turns the way a reader reached a view into the dictionary logged with that view, translating the
 * numeric method and direction into fixed texts.
 */
#include "analytics/HVQAnalyticsReferringData.h"

HVQAnalyticsReferringData::HVQAnalyticsReferringData(std::optional<std::string> referringSource)
    : m_referringSource(std::move(referringSource))
{
}

std::shared_ptr<HVQAnalyticsReferringData> HVQAnalyticsReferringData::referringDataWithReferringSource(
    std::optional<std::string> referringSource)
{
    return std::make_shared<HVQAnalyticsReferringData>(std::move(referringSource));
}

// Takes a plain unsigned, so None and unknown numbers both end in nullopt and the caller chooses
// the fallback.
std::optional<std::string> HVQAnalyticsReferringData::navigationMethodStringForNavigationMethod(unsigned method)
{
    switch (method) {
    case Launch:
        return "Launch";
    case Swipe:
        return "Swipe";
    case Pinch:
        return "Pinch";
    case BackButton:
        return "Back Button";
    case SectionFrontModuleInteraction:
        return "Section Front Module Interaction";
    case NextArticle:
        return "Next Article";
    case Article:
        return "Article";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> HVQAnalyticsReferringData::navigationDirectionStringForNavigationMethod(unsigned direction)
{
    if (direction == Backwards)
        return "Backwards";
    if (direction == Forwards)
        return "Forwards";
    return std::nullopt;
}

core::Value HVQAnalyticsReferringData::dictionaryRepresentation() const
{
    // Also guards the dereferences of m_referringSource below.
    if (!isValid())
        return {};
    core::Dictionary dictionary;
    dictionary.set("Referring Source", core::Value(*m_referringSource));
    // With source "Push" and method None there is no text, so "Method" becomes "Push" as well;
    // with Swipe it is "Swipe".
    dictionary.set("Method",
        core::Value(navigationMethodStringForNavigationMethod(m_navigationMethod).value_or(*m_referringSource)));
    // Without a known direction the key is left out, not set to null.
    if (auto direction = navigationDirectionStringForNavigationMethod(m_navigationDirection))
        dictionary.set("Navigation Direction", core::Value(*direction));
    return core::Value(std::move(dictionary));
}
