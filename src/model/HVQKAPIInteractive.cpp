/*
 * Finds an interactive's picture through its article's promotional item.
 */
#include "model/HVQKAPIInteractive.h"

#include "model/HVQKAPIArticle.h"

std::shared_ptr<HVQKAPIImage> HVQKAPIInteractive::multimediaImage() const
{
    if (m_type != static_cast<int>(HVQKAPIInteractiveType::Article) || !m_article || !m_article->promotionalMedia())
        return nullptr;
    // The promotional item may have no large wide crop, so this can be null too.
    return m_article->promotionalMedia()->largeWideImage();
}
