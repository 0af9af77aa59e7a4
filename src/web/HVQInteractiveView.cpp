#include "web/HVQInteractiveView.h"

#include "model/HVQInteractive.h"

#include "platform/core/URLComponents.h"
#include "platform/sdk/CallLog.h"

HVQInteractiveView::HVQInteractiveView(gfx::Rect frame)
    : HVQPlaceholderView(frame, "Interactive")
{
}

void HVQInteractiveView::setInteractive(std::shared_ptr<HVQInteractive> interactive)
{
    m_interactive = std::move(interactive);
    std::string name = m_interactive ? (m_interactive->name().empty() ? m_interactive->title() : m_interactive->name())
                                     : std::string();
    setLabel("Interactive\n" + name);
    if (m_interactive)
        sdk::CallLog::shared().record("web", "loadInteractive", core::Value(m_interactive->url()));
}

std::string HVQInteractiveView::transitionStyleOfURL(std::string const& url)
{
    auto components = core::URLComponents::parse(url);
    if (!components)
        return {};
    for (auto const& item : components->queryItems().value_or(std::vector<core::URLQueryItem> {})) {
        if (item.name == "transition")
            return item.value.value_or(std::string());
    }
    return {};
}

void HVQInteractiveView::presentFullscreen()
{
    if (!m_interactive)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->presentFullscreenInteractiveWithURL(m_interactive->url(), transitionStyleOfURL(m_interactive->url()));
}
