/*
 * Hands the article and section, null when unset, to HVQHandoff, also when the activity is about
 * to be saved.
 */
#include "articles/HVQArticleViewController.h"

#include "extensions/HVQHandoff.h"

void HVQArticleViewController::updateActivity(sys::UserActivity& activity)
{
    HVQHandoff::updateArticleUserActivity(activity, m_article.get(), m_section.get());
}

void HVQArticleViewController::userActivityWillSave(sys::UserActivity& activity) { updateActivity(activity); }
