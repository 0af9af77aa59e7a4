#include "comments/HVQiPadCommentsContainerViewController.h"

#include "comments/HVQCommentsBarButtonItem.h"
#include "comments/HVQCommentsManager.h"
#include "model/HVQArticle.h"

#include "platform/core/Make.h"
#include "platform/core/Value.h"
#include "platform/sdk/CallLog.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"

HVQiPadCommentsContainerViewController::HVQiPadCommentsContainerViewController(
    std::shared_ptr<HVQArticle> article, bool showWriteCommentFormOnLoad)
    : m_article(std::move(article))
    , m_showWriteCommentFormOnLoad(showWriteCommentFormOnLoad)
{
}

void HVQiPadCommentsContainerViewController::loadView()
{
    std::string const url = m_article ? m_article->url() : std::string();
    sdk::CallLog::shared().record("comments", "showComments",
        core::Value::dictionary(
            { { "url", core::Value(url) }, { "writeForm", core::Value(m_showWriteCommentFormOnLoad) } }));
    auto view = core::make<ui::View>(gfx::Rect { 0, 0, 402, 600 });
    view->setBackgroundColor(gfx::Color::whiteColor());
    auto title = core::make<ui::Label>();
    title->setFont(text::Font::boldSystemFont(20));
    int const count = HVQCommentsManager::sharedManager().commentCountForURL(url);
    title->setText(
        m_showWriteCommentFormOnLoad ? std::string("Write a Comment") : "Comments (" + std::to_string(count) + ")");
    title->setFrame({ 20, 20, 362, 30 });
    title->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    view->addSubview(title);
    auto headline = core::make<ui::Label>();
    headline->setFont(text::Font::systemFont(15));
    headline->setNumberOfLines(0);
    headline->setText(m_article ? m_article->headline() : std::string());
    headline->setFrame({ 20, 60, 362, 60 });
    headline->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    view->addSubview(headline);
    setView(view);
}
