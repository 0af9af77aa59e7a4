#include "alerts/HVQBreakingNewsAlert.h"

HVQBreakingNewsAlert::HVQBreakingNewsAlert(std::string title, std::string articleURL)
    : m_title(std::move(title))
    , m_articleURL(std::move(articleURL))
{
}
