#include "web/HVQLiveBlogViewController.h"

#include "foundation/HVQPlaceholderView.h"
#include "model/HVQArticle.h"

#include "platform/core/Make.h"
#include "platform/sdk/CallLog.h"

HVQLiveBlogViewController::HVQLiveBlogViewController(
    std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section)
    : m_article(std::move(article))
    , m_section(std::move(section))
{
    if (m_article)
        setTitle(m_article->headline());
}

void HVQLiveBlogViewController::loadView()
{
    std::string url = m_article ? m_article->url() : std::string();
    sdk::CallLog::shared().record("web", "loadLiveBlog", core::Value(url));
    setView(core::make<HVQPlaceholderView>(gfx::Rect { 0, 0, 320, 480 }, "Live blog\n" + url));
}
