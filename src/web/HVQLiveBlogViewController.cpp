/*
 * Loads the article's live URL through the base class and, when that first page fails, puts a
 * regular article page over it as a child controller. The maker of that page is shared by all live
 * blogs and must be installed beforehand, or the failure is just logged.
 */
#include "web/HVQLiveBlogViewController.h"

#include "model/HVQArticle.h"

#include "platform/core/Log.h"

namespace {

HVQLiveBlogViewController::FallbackMaker& fallbackMaker()
{
    static HVQLiveBlogViewController::FallbackMaker maker;
    return maker;
}

}

// The article is copied, not moved, because the same argument list also reads its live URL and
// arguments have no fixed order of evaluation.
HVQLiveBlogViewController::HVQLiveBlogViewController(
    std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section)
    : HVQWebArticleViewController(article, std::move(section), article ? article->liveURL() : std::string())
{
}

void HVQLiveBlogViewController::setFallbackMaker(FallbackMaker maker) { fallbackMaker() = std::move(maker); }

std::shared_ptr<ui::ViewController> HVQLiveBlogViewController::fallbackArticleViewController() const
{
    auto const& maker = fallbackMaker();
    return maker ? maker(article(), section()) : nullptr;
}

void HVQLiveBlogViewController::failedWithURL(std::string const& failingURL)
{
    HVQWebArticleViewController::failedWithURL(failingURL);
    // Failures of later pages are ignored, and a fallback already shown isn't built twice.
    if (!isInitialResource(failingURL) || m_fallback)
        return;
    m_fallback = fallbackArticleViewController();
    if (!m_fallback) {
        core::log::warning("web: no article page to show for the live blog {}", failingURL);
        return;
    }
    addChildViewController(m_fallback);
    auto page = m_fallback->view();
    page->setFrame(view()->bounds());
    page->setAutoresizingMask(view()->autoresizingMask());
    view()->addSubview(page);
    m_fallback->didMoveToParentViewController(this);
}
