#include "analytics/HVQSessionlessAnalyticsController.h"

void HVQSessionlessAnalyticsController::storeEvent(std::string name, core::Value parameters)
{
    std::lock_guard lock(m_mutex);
    m_events.push_back({ std::move(name), parameters.detached() });
}

std::vector<HVQSessionlessAnalyticsController::Event> HVQSessionlessAnalyticsController::takeEvents()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_events, {});
}

std::size_t HVQSessionlessAnalyticsController::count() const
{
    std::lock_guard lock(m_mutex);
    return m_events.size();
}
