#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

class HVQArticle;
class HVQiPadCommentsViewController;

// The tablet comments of an article, in a popover from the article bars: the
// tablet list below a filter bar of the closed-comments banner, the filters
// and the write button.
class HVQiPadCommentsContainerViewController : public ui::ViewController {
public:
    HVQiPadCommentsContainerViewController(std::shared_ptr<HVQArticle> article, bool showWriteCommentFormOnLoad);
    void didInit();
    std::string className() const override { return "HVQiPadCommentsContainerViewController"; }

    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    bool showWriteCommentFormOnLoad() const { return m_showWriteCommentFormOnLoad; }
    std::shared_ptr<HVQiPadCommentsViewController> const& commentsViewController() const
    {
        return m_commentsViewController;
    }
    std::shared_ptr<ui::View> const& commentsFilterContainerView() const { return m_commentsFilterContainerView; }

    void loadView() override;
    void viewDidLoad() override;

private:
    void setupCommentsFilterContainerView();

    std::shared_ptr<HVQArticle> m_article;
    bool m_showWriteCommentFormOnLoad;
    std::shared_ptr<HVQiPadCommentsViewController> m_commentsViewController;
    std::shared_ptr<ui::View> m_commentsFilterContainerView;
};
