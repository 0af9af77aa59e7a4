#pragma once

#include "platform/ui/ActivityViewController.h"

#include <memory>
#include <string>
#include <string_view>

class HVQImage;

inline constexpr std::string_view HVQActivityTypeAssignToContact = "com.apple.UIKit.activity.AssignToContact";
inline constexpr std::string_view HVQActivityTypeSaveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";

// The quoted passage of a shared quote, as text for every activity.
class HVQQuoteItemProvider : public ui::ActivityItemSource {
public:
    explicit HVQQuoteItemProvider(std::string quote)
        : m_quote(std::move(quote))
    {
    }
    std::string const& quote() const { return m_quote; }
    ui::ActivityValue placeholderItem() const override { return m_quote; }
    std::optional<ui::ActivityValue> itemForActivityType(std::string_view) const override { return m_quote; }

private:
    std::string m_quote;
};

// A shared address that AirDrop does not get (a quote sent that way would
// arrive as a bare link), with the picture that stands for it.
class HVQURLItemProvider : public ui::ActivityItemSource {
public:
    HVQURLItemProvider(std::string url, std::shared_ptr<HVQImage> thumbnail)
        : m_url(std::move(url))
        , m_thumbnail(std::move(thumbnail))
    {
    }
    std::string const& url() const { return m_url; }
    std::shared_ptr<HVQImage> const& thumbnail() const { return m_thumbnail; }
    ui::ActivityValue placeholderItem() const override { return ui::ActivityURL { m_url }; }
    std::optional<ui::ActivityValue> itemForActivityType(std::string_view activityType) const override
    {
        if (activityType == ui::ActivityTypeAirDrop)
            return std::nullopt;
        return ui::ActivityURL { m_url };
    }

private:
    std::string m_url;
    std::shared_ptr<HVQImage> m_thumbnail;
};
