#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class HVQArticle;

// The tablet comments screen of an article, opened in a popover from the
// article bars. Until the comments screens exist it shows the article's
// count and, when asked, where the write form opens, and records its
// opening (sdk::CallLog, "comments", "showComments").
class HVQiPadCommentsContainerViewController : public ui::ViewController {
public:
    HVQiPadCommentsContainerViewController(std::shared_ptr<HVQArticle> article, bool showWriteCommentFormOnLoad);

    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    bool showWriteCommentFormOnLoad() const { return m_showWriteCommentFormOnLoad; }

    void loadView() override;

private:
    std::shared_ptr<HVQArticle> m_article;
    bool m_showWriteCommentFormOnLoad;
};
