/*
 * Supplies two share sheet activities and a title item. For the browser activity,
 * canPerformWithActivityItems looks for a URL among the items, prepareWithActivityItems stores it,
 * and performActivity opens it, so prepare has to come before perform.
 */
#include "foundation/HVQShareActivities.h"

#include "platform/core/Bundle.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/Strings.h"
#include "platform/ui/Application.h"

std::string HVQTextViewSearchActivity::activityTitle() const
{
    return core::Bundle::main().localizedString("Find in Article", "");
}

std::string HVQSafariActivity::activityTitle() const
{
    return core::Bundle::main().localizedString("Open in Browser", "");
}

bool HVQSafariActivity::canPerformWithActivityItems(std::vector<ui::ActivityValue> const& items) const
{
    for (auto const& item : items)
        if (std::holds_alternative<ui::ActivityURL>(item))
            return true;
    return false;
}

// Keeps the first URL and ignores later ones; with none among the items, m_url is left unchanged.
void HVQSafariActivity::prepareWithActivityItems(std::vector<ui::ActivityValue> const& items)
{
    for (auto const& item : items)
        if (auto const* url = std::get_if<ui::ActivityURL>(&item)) {
            m_url = url->url;
            return;
        }
}

void HVQSafariActivity::performActivity()
{
    // An empty URL finishes as not completed, without asking the application to open anything.
    bool opened = !m_url.empty() && ui::Application::shared().openURL(m_url);
    activityDidFinish(opened);
}

HVQTitleItemProvider::HVQTitleItemProvider(std::string placeholderItem)
    : m_placeholder(std::move(placeholderItem))
{
}

std::optional<ui::ActivityValue> HVQTitleItemProvider::itemForActivityType(std::string_view activityType) const
{
    if (activityType == ui::ActivityTypeAirDrop)
        return std::nullopt;
    if (activityType == ui::ActivityTypeMail)
        return std::string();
    // Trims the ends only: "  Late News\n" becomes "Late News". The mail subject below returns the
    // title untrimmed.
    return core::fromU16(core::trimmed(core::toU16(m_title), core::CharacterSet::whitespaceAndNewline()));
}

std::string HVQTitleItemProvider::subjectForActivityType(std::string_view) const { return m_title; }
