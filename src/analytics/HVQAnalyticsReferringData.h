#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

// How the reader reached a view, carried from the screen that opens content
// to the one that logs the view.
class HVQAnalyticsReferringData {
public:
    enum NavigationMethod : unsigned {
        None = 0,
        Launch = 1,
        Swipe = 2,
        Pinch = 3,
        BackButton = 4,
        SectionFrontModuleInteraction = 5,
        NextArticle = 6,
        Article = 7,
    };
    enum NavigationDirection : unsigned { NoDirection = 0, Backwards = 1, Forwards = 2 };

    explicit HVQAnalyticsReferringData(std::optional<std::string> referringSource = std::nullopt);
    static std::shared_ptr<HVQAnalyticsReferringData> referringDataWithReferringSource(
        std::optional<std::string> referringSource);

    std::optional<std::string> const& referringSource() const { return m_referringSource; }
    void setReferringSource(std::optional<std::string> source) { m_referringSource = std::move(source); }
    unsigned navigationMethod() const { return m_navigationMethod; }
    void setNavigationMethod(unsigned method) { m_navigationMethod = method; }
    unsigned navigationDirection() const { return m_navigationDirection; }
    void setNavigationDirection(unsigned direction) { m_navigationDirection = direction; }

    bool isValid() const { return m_referringSource && !m_referringSource->empty(); }
    // "Referring Source", "Method" (the source without a method text) and
    // "Navigation Direction" when it has a text; null when not valid.
    core::Value dictionaryRepresentation() const;

    static std::optional<std::string> navigationMethodStringForNavigationMethod(unsigned method);
    static std::optional<std::string> navigationDirectionStringForNavigationMethod(unsigned direction);

private:
    std::optional<std::string> m_referringSource;
    unsigned m_navigationMethod = None;
    unsigned m_navigationDirection = NoDirection;
};

// Marks articles reached from an article's more-articles modules.
inline constexpr std::string_view HVQReferringSourceMoreIn = "More in";
