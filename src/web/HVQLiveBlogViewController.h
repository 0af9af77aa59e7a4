#pragma once

#include "web/HVQWebArticleViewController.h"

#include <functional>

// A live blog's page: the article's live URL in a web view and, when that
// page fails to load, the regular article page in its place.
class HVQLiveBlogViewController : public HVQWebArticleViewController {
public:
    using FallbackMaker = std::function<std::shared_ptr<ui::ViewController>(
        std::shared_ptr<HVQArticle> const&, std::shared_ptr<HVQSection> const&)>;

    HVQLiveBlogViewController(std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section);

    // The regular article page lives with the article pages, which build on
    // this subsystem: they install its maker.
    static void setFallbackMaker(FallbackMaker maker);
    std::shared_ptr<ui::ViewController> fallbackArticleViewController() const;
    // The fallback shown after a failure, kept as a child for as long as it shows.
    std::shared_ptr<ui::ViewController> const& fallback() const { return m_fallback; }

protected:
    void failedWithURL(std::string const& failingURL) override;

private:
    std::shared_ptr<ui::ViewController> m_fallback;
};
