/*
 * Counts as new when the manager holds a count.
 */
#include "fronts/HVQFrontSavedArticles.h"

#include "saved/HVQSavedArticleManager.h"

namespace hvqfronts {

bool hasNewlySavedArticles() { return HVQSavedArticleManager::sharedManager().savedArticleNewCount().has_value(); }

}
