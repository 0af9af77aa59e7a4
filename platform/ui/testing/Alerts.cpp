/*
 * Finds the front-most alert and presses one of its buttons through the alert's own
 * tapAlertButton(). Both taps go through top() and report a missing alert or button as an error
 * instead of pressing anything.
 */
#include "platform/ui/testing/Alerts.h"

#include <algorithm>
#include <fmt/format.h>

namespace ui::testing {

std::shared_ptr<AlertPresentable> Alerts::top()
{
    auto alerts = AlertPresentable::visibleAlerts();
    // The last visible alert counts as the front-most. The empty check must come first, since
    // back() on an empty list is undefined.
    return alerts.empty() ? nullptr : alerts.back();
}

std::size_t Alerts::count() { return AlertPresentable::visibleAlerts().size(); }

core::Result<void> Alerts::tap(std::size_t index)
{
    auto alert = top();
    if (!alert)
        return core::Error(std::string(AlertsErrorDomain), AlertsErrorNoAlert, "No alert is on screen.");
    if (index >= alert->alertButtonTitles().size())
        return core::Error(std::string(AlertsErrorDomain), AlertsErrorNoSuchButton,
            fmt::format("The alert \"{}\" has no button {}.", alert->alertTitle(), index));
    alert->tapAlertButton(index);
    return {};
}

core::Result<void> Alerts::tap(std::string_view title)
{
    auto alert = top();
    if (!alert)
        return core::Error(std::string(AlertsErrorDomain), AlertsErrorNoAlert, "No alert is on screen.");
    auto titles = alert->alertButtonTitles();
    // Needs an exact match; of two equal titles the first is pressed. A match on the third title
    // gives index 2.
    auto it = std::find(titles.begin(), titles.end(), title);
    if (it == titles.end())
        return core::Error(std::string(AlertsErrorDomain), AlertsErrorNoSuchButton,
            fmt::format("The alert \"{}\" has no button \"{}\".", alert->alertTitle(), title));
    alert->tapAlertButton(static_cast<std::size_t>(it - titles.begin()));
    return {};
}

}
