#pragma once

#include "platform/ui/ActivityViewController.h"

#include <string>
#include <string_view>

// The share sheet's "Find in Article": a sheet that completes with this type
// is followed by find in the article on screen.
inline constexpr std::string_view HVQActivityTypeFindTextInArticleTextView = "com.hovaquin.activity.findInArticle";
inline constexpr std::string_view HVQActivityTypeOpenInBrowser = "com.hovaquin.activity.openInBrowser";

class HVQTextViewSearchActivity : public ui::Activity {
public:
    std::string activityType() const override { return std::string(HVQActivityTypeFindTextInArticleTextView); }
    std::string activityTitle() const override;
};

// Opens the shared URL in the system browser.
class HVQSafariActivity : public ui::Activity {
public:
    std::string activityType() const override { return std::string(HVQActivityTypeOpenInBrowser); }
    std::string activityTitle() const override;
    bool canPerformWithActivityItems(std::vector<ui::ActivityValue> const& items) const override;
    void prepareWithActivityItems(std::vector<ui::ActivityValue> const& items) override;
    void performActivity() override;

private:
    std::string m_url;
};

// A title as shared text: nothing for AirDrop, an empty string for mail
// (whose subject carries the title), the trimmed title otherwise.
class HVQTitleItemProvider : public ui::ActivityItemSource {
public:
    explicit HVQTitleItemProvider(std::string placeholderItem);

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    int itemType() const { return m_itemType; }
    void setItemType(int itemType) { m_itemType = itemType; }

    ui::ActivityValue placeholderItem() const override { return m_placeholder; }
    std::optional<ui::ActivityValue> itemForActivityType(std::string_view activityType) const override;
    std::string subjectForActivityType(std::string_view activityType) const override;

private:
    std::string m_placeholder;
    std::string m_title;
    int m_itemType = 0;
};
