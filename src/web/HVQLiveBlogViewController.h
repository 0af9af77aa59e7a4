#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class HVQArticle;
class HVQSection;
class HVQPlaceholderView;

// A live blog's page: the blog's URL in a web view (a labelled box until
// the web view exists). Its represented object is the article.
class HVQLiveBlogViewController : public ui::ViewController {
public:
    HVQLiveBlogViewController(std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section);

    std::shared_ptr<HVQArticle> const& representedObject() const { return m_article; }
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    void loadView() override;

private:
    std::shared_ptr<HVQArticle> m_article;
    std::shared_ptr<HVQSection> m_section;
};
