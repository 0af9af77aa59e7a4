/*
 * Decides where a tapped or pressed link goes and carries out what an embedded web page asks of
 * the article. HTTP links in the text and taps in web views meet in openURL(), which can push a
 * pager for an article; other text links are left to the system. The web view callbacks do their
 * work and then report the visit through articleEmbeddedInteractiveWebViewDidNavigate(). A long
 * press keeps its link until the action sheet reports a button.
 */
#include "articles/HVQArticleLinks.h"
#include "articles/HVQArticleViewController.h"

#include "accounts/HVQSupportEmailController.h"
#include "articles/HVQMultipleArticlesViewController.h"
#include "model/HVQArticle.h"
#include "network/HVQURLParameterHandling.h"
#include "text/HVQTextViewAttachmentView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/Application.h"
#include "platform/ui/MailComposeViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace {

std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key, ""); }

}

bool HVQArticleViewController::textViewShouldInteractWithURL(
    ui::TextView& textView, core::URL const& url, core::Range range)
{
    // The long press shows its own menu for the link.
    if (auto const* articleText = dynamic_cast<HVQTextView const*>(&textView);
        articleText && articleText->isLongPressingLink())
        return false;
    // The touch ended a scroll rather than tapping the link.
    if (HVQTextView::shouldIgnoreTappedLinkInTextView(textView, range))
        return false;
    // False tells the text view that the link is dealt with, so the system doesn't open it a
    // second time.
    if (usesHTTP(url)) {
        openURL(url);
        return false;
    }
    return true; // mail, telephone and other schemes: the system's
}

void HVQArticleViewController::openURL(core::URL const& url)
{
    // An article of ours opens in a phone pager of its own section, pushed
    // on this screen's navigation controller.
    HVQArticleLinkHooks::current().openURL(*this, url, false, m_section,
        [](std::shared_ptr<HVQArticle> const& article) -> std::shared_ptr<ui::ViewController> {
            if (!article)
                return nullptr;
            return core::make<HVQMultipleArticlesViewController>(article, article->section());
        });
}

void HVQArticleViewController::textViewDidLongPressWithURL(HVQTextView&, core::URL const& url, core::Range)
{
    // The sheet's callback brings just a button index, so the link waits here;
    // clickedButtonAtIndex() clears it whichever button was pressed.
    m_longPressURL = url;
    auto sheet = std::make_shared<ui::ActionSheet>(url.absoluteString(),
        std::static_pointer_cast<ui::ActionSheetDelegate>(self()), localized("Cancel"), std::nullopt,
        std::vector<std::string> { localized("Open in Safari") });
    auto* navigation = navigationController();
    sheet->showInView(navigation ? *navigation->view() : *view());
}

void HVQArticleViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, long index)
{
    if (index == sheet.firstOtherButtonIndex() && m_longPressURL)
        ui::Application::shared().openURL(m_longPressURL->absoluteString());
    m_longPressURL.reset();
}

// --- Embedded interactives

void HVQArticleViewController::articleEmbeddedInteractiveWebViewDidTapURL(web::WebView& webView, core::URL const& url)
{
    openURL(url);
    articleEmbeddedInteractiveWebViewDidNavigate(webView);
}

void HVQArticleViewController::articleEmbeddedInteractiveWebViewDidTapMailToRecipients(web::WebView& webView,
    std::vector<std::string> const& recipients, std::string const& subject, std::string const& body)
{
    if (!recipients.empty() && ui::MailComposeViewController::canSendMail()) {
        // An empty subject gives way to the article's headline; without an article it stays empty.
        // The visit is logged below even when no mail can be sent.
        std::string const& title = subject.empty() && m_article ? m_article->headline() : subject;
        if (auto composer = HVQEmailHelper::modalEmailViewControllerWithSubject(title, recipients, {}, body, false, 0))
            presentViewController(composer, true);
    }
    articleEmbeddedInteractiveWebViewDidNavigate(webView);
}

void HVQArticleViewController::articleEmbeddedInteractiveWebViewWillScrollToElementAtYOrigin(
    web::WebView& webView, double y)
{
    auto found = m_sprinkledEmbeddedInteractives.find(&webView);
    if (found == m_sprinkledEmbeddedInteractives.end() || !m_textView)
        return;
    // The map doesn't keep the attachment view alive; once that is gone there is nothing to scroll
    // to, and no visit is logged.
    auto attachment = found->second.lock();
    if (!attachment)
        return;
    auto* navigation = navigationController();
    double const barHeight = navigation ? navigation->navigationBar().frame().height() : 0;
    // With the attachment at 1000, y at 300, a text view 800 tall and a bar of 44, the target
    // starts at 1300 and is 800 - 44 - 16 = 740 tall.
    auto target = attachment->frame();
    target.origin.y += y;
    // Tall enough that an element below the visible text ends up just
    // under the bar rather than at the bottom edge.
    target.size.height = static_cast<ui::View&>(*m_textView).frame().height() - barHeight - 16;
    m_textView->scrollRectToVisible(target, true);
    articleEmbeddedInteractiveWebViewDidNavigate(webView);
}
