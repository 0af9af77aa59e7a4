#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string>
#include <string_view>

class HVQArticle;

inline constexpr std::string_view HVQBreakingNewsAlertArticleUpdateNotification
    = "HVQBreakingNewsAlertArticleUpdateNotification";

// A breaking-news alert as the article pages see it: its text, whether it
// is still current, and its fetched article.
class HVQBreakingNewsAlert {
public:
    HVQBreakingNewsAlert(std::string title, std::string articleURL);

    std::string const& title() const { return m_title; }
    std::string const& articleURL() const { return m_articleURL; }
    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    void setArticle(std::shared_ptr<HVQArticle> article) { m_article = std::move(article); }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

private:
    std::string m_title;
    std::string m_articleURL;
    std::shared_ptr<HVQArticle> m_article;
    bool m_active = true;
};
