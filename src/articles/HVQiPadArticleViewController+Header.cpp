/*
 * Fills the top of the article page: breaking news label, kicker, headline, byline, author photo
 * and top media. The text methods take their label from the article view and build its string from
 * m_article, with the section style choosing fonts and spacing. mediaViewForMultimedia also serves
 * the sprinkles in the text, so a change there reaches both places. configureTopMediaView owns the
 * life of m_topMediaView and m_authorImageView and takes down the old ones before it makes new
 * ones. Pictures that are not loaded yet are set later, from download callbacks that hold their
 * target weakly.
 */
#include "articles/HVQiPadArticleViewController.h"

#include "articles/HVQArticle+AttributedStrings.h"
#include "data/HVQMediaLoader.h"
#include "foundation/ColorAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"
#include "video/HVQNewsVideoMediaView.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Screen.h"

#include <fmt/format.h>

namespace {

// One provider serves all pages. It is empty until setBreakingNewsAlertTitleProvider is called, so
// it has to be tested before use: calling an empty std::function throws.
std::function<std::string(std::shared_ptr<void> const&)>& alertTitleHook()
{
    static std::function<std::string(std::shared_ptr<void> const&)> hook;
    return hook;
}

// No data and failed decoding both give null, so a caller has a single case to deal with.
std::shared_ptr<gfx::Image const> decodedImage(HVQImage const& image)
{
    auto data = image.imageData();
    if (!data)
        return nullptr;
    // The string_view copies nothing and just points into the image's bytes, so data has to live
    // until decode returns.
    auto decoded = gfx::Image::decode(
        std::string_view(reinterpret_cast<char const*>(data->data()), data->size()), ui::Screen::main().scale());
    return decoded.ok() ? std::shared_ptr<gfx::Image const>(decoded.value()) : nullptr;
}

}

// Replaces the provider for every page at once. Labels that are already filled change at their
// next configureBreakingNewsLabel.
void HVQiPadArticleViewController::setBreakingNewsAlertTitleProvider(
    std::function<std::string(std::shared_ptr<void> const&)> provider)
{
    alertTitleHook() = std::move(provider);
}

// The article view learns the breaking state even when it has no label, because the flag is set
// before the label is checked.
void HVQiPadArticleViewController::configureBreakingNewsLabel()
{
    auto& view = articleView();
    bool const breaking = m_article && m_article->hasActiveBreakingNewsAlert();
    view.setIsBreakingNews(breaking);
    auto const& label = view.breakingNewsLabel();
    if (!label)
        return;
    if (breaking) {
        auto alert = m_article->alertForArticle();
        // The title is asked for only with both an alert and a provider. An empty title leaves the
        // text the label already has, and the label is shown all the same.
        std::string title = alert && alertTitleHook() ? alertTitleHook()(alert) : std::string();
        if (!title.empty())
            label->setText(core::uppercased(title));
    }
    label->setHidden(!breaking);
}

// For a magazine article with the kicker "Books" the result is "FROM THE MAGAZINE | BOOKS", but
// just "BOOKS" inside a magazine section or the top news. Without a kicker the prefix stands
// alone, with no bar after it. A page without a section counts as outside both.
std::string HVQiPadArticleViewController::kickerForArticle() const
{
    if (!m_article)
        return {};
    auto const kicker = core::uppercased(m_article->kicker());
    bool const inMagazine = m_section && m_section->isMagazineSection();
    bool const inTopNews = m_section && m_section->isTopNews();
    if (m_article->isMagazineArticle() && !inMagazine && !inTopNews) {
        if (!kicker.empty())
            return fmt::format("FROM THE MAGAZINE | {}", kicker);
        return "FROM THE MAGAZINE";
    }
    return kicker;
}

void HVQiPadArticleViewController::configureKicker()
{
    auto label = articleView().kickerLabel();
    if (!label)
        return;
    auto kicker = kickerAttributedStringForPadAtFontSize(13, sectionStyle(), kickerForArticle());
    // No kicker string empties the label, so that the kicker of an earlier article does not stay.
    label->setAttributedText(kicker ? std::move(*kicker) : text::AttributedString());
}

// Sets the headline, the rule's colour and the accessibility label together. With no article or an
// empty headline it returns first, and all three stay as they are.
void HVQiPadArticleViewController::configureHeadline()
{
    if (!m_article || m_article->headline().empty())
        return;
    auto& view = articleView();
    text::ParagraphStyle paragraph;
    paragraph.setParagraphSpacing(21);
    if (sectionStyle() != 1)
        paragraph.setLineSpacing(3);
    paragraph.setHeadIndent(2);
    paragraph.setFirstLineHeadIndent(2);
    // The font follows the article before the section: a magazine article gets style 1 even in a
    // section of style 0. Other articles take the style of their section, or 0 without one.
    bool const magazine = m_article->isMagazineArticle() || (m_section && m_section->isMagazineSection());
    HVQSectionStyle const style = magazine ? 1 : (m_section ? m_section->sectionStyle() : 0);
    text::Attributes attributes;
    if (auto font = articleHeadlineFontWithSectionStyle(style))
        attributes[std::string(text::attr::Font)] = font;
    attributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    if (auto label = view.headlineLabel())
        label->setAttributedText(text::AttributedString(m_article->headline(), attributes));
    if (auto rule = view.ruleView())
        rule->setBackgroundColor(hvqcolor::gray204Color());
    // Headline, byline and update time are joined with line breaks, so a screen reader gets them
    // from the text view as one label.
    if (auto textView = articleTextView())
        textView->setAccessibilityLabel(fmt::format(
            "{}\n{}\n{}", m_article->headline(), m_article->byline(), m_article->lastUpdatedDisplayString()));
}

// Only section style 1 has this line. The SEO headline comes first; the summary takes its place
// just for an article with a full bleed display style. If both are empty the label is not touched.
void HVQiPadArticleViewController::configureSEOHeadline()
{
    if (sectionStyle() != 1 || !m_article)
        return;
    std::string text = m_article->SEOHeadline();
    if (text.empty() && !m_article->fullBleedDisplayStyle().empty())
        text = m_article->summary();
    if (text.empty())
        return;
    auto label = articleView().SEOHeadlineLabel();
    if (!label)
        return;
    // Zero lifts the limit on lines, so that a long summary can wrap.
    label->setNumberOfLines(0);
    text::ParagraphStyle paragraph;
    paragraph.setLineSpacing(5);
    text::Attributes attributes;
    if (auto font = magazineSansMediumFontOfSize(20))
        attributes[std::string(text::attr::Font)] = font;
    attributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    label->setAttributedText(text::AttributedString(text, attributes));
}

void HVQiPadArticleViewController::configureByline()
{
    auto label = articleView().bylineLabel();
    if (!label || !m_article)
        return;
    // The flag is the reverse of the test that configureTopMediaView uses for the author photo, so
    // byline and photo go by the same decision.
    label->setAttributedText(
        dateAttributedStringForPadAtFontSize(*m_article, 11, !shouldShowAuthorImage(), sectionStyle()));
}

// Returns a view that is in no superview yet; the caller adds it. The page becomes its delegate,
// and autoresizing is off. News videos get a player of their own if one is available, and
// otherwise take the general way below. The result can be null.
std::shared_ptr<HVQMediaView> HVQiPadArticleViewController::mediaViewForMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia)
{
    if (!multimedia)
        return nullptr;
    if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(multimedia);
        video && HVQVideoViewController::isAvailable()) {
        // Display sizes 0 and 1 give Regular, 2 and 3 give FullBleed, and 4 or more give Unknown.
        unsigned const size = video->displaySize();
        unsigned const origin = size <= 1 ? HVQVideoOriginRegular
            : size <= 3                   ? HVQVideoOriginFullBleed
                                          : HVQVideoOriginUnknown;
        auto player = videoViewControllerForVideo(video, origin);
        // The order follows the rules for child controllers: first the player becomes a child,
        // then its view is placed, and only then is it told that the move is done.
        addChildViewController(player);
        auto view = HVQNewsVideoMediaView::make(video, gfx::Rect {}, player->view(), HVQMediaViewContextArticle);
        player->didMoveToParentViewController(this);
        if (!player->posterImage())
            if (auto still = video->multimediaImage()) {
                // The callback keeps the still, whose data it reads, but holds the player weakly,
                // so a slow download does not keep a closed page's player alive.
                std::weak_ptr<HVQVideoViewController> weakPlayer = player;
                HVQMediaLoader::sharedLoader()->downloadImage(*still, [weakPlayer, still](core::Error const* error) {
                    auto target = weakPlayer.lock();
                    // After an error the data is not read at all. Error, missing data and a player
                    // that is gone all end the same way, with the poster unchanged.
                    auto data = error ? std::nullopt : still->imageData();
                    if (!target || !data)
                        return;
                    if (auto image = gfx::Image::decode(
                            std::string_view(reinterpret_cast<char const*>(data->data()), data->size()));
                        image.ok())
                        target->updatePosterImage(image.value(), true);
                });
            }
        if (view) {
            view->setDelegate(std::static_pointer_cast<HVQMediaViewDelegate>(self()));
            view->setAutoresizingMask(ui::AutoresizingNone);
        }
        return view;
    }
    // Only an interactive without a picture gets the context for that. Other media without a
    // picture keeps the usual article context.
    bool const withoutImage
        = std::dynamic_pointer_cast<HVQArticleInteractive>(multimedia) && !multimedia->multimediaImage();
    int const context = withoutImage ? HVQMediaViewContextArticleNoImage : HVQMediaViewContextArticle;
    auto view = HVQMediaView::mediaViewWithMultimedia(multimedia, gfx::Rect {}, context);
    if (!view)
        return nullptr;
    view->setDelegate(std::static_pointer_cast<HVQMediaViewDelegate>(self()));
    view->setAutoresizingMask(ui::AutoresizingNone);
    return view;
}

// A layout width of 300 is enough, 299 is not. Interactives are turned down at any width. Offline,
// only media that is already downloaded passes, as nothing could be loaded to fill the view.
bool HVQiPadArticleViewController::mediaCanBeTopMultimedia(std::shared_ptr<HVQMultimedia> const& multimedia) const
{
    if (!multimedia)
        return false;
    if (multimedia->layoutSize().width < 300)
        return false;
    if (std::dynamic_pointer_cast<HVQInteractive>(multimedia))
        return false;
    return multimedia->isDownloaded() || HVQNetworkReachability::isOnline();
}

// All four conditions have to hold. setupAuthorImageView relies on the first and uses m_article
// without a check of its own.
bool HVQiPadArticleViewController::shouldShowAuthorImage() const
{
    return m_article && m_article->isOpinionArticle() && m_article->authorImage()
        && HVQAuthorImageView::columnistKickerFits(m_article->columnistKicker());
}

// Can run again on the same page: the old author photo and top media are taken down before
// anything new is made, so views do not pile up. Both end up in the text view, and the article
// view is told of them for layout.
void HVQiPadArticleViewController::configureTopMediaView()
{
    auto textView = articleTextView();
    auto& view = articleView();
    // A configuration without an author photo keeps none from an earlier one.
    if (m_authorImageView) {
        m_authorImageView->removeFromSuperview();
        m_authorImageView.reset();
        // The article view was handed this photo by setupAuthorImageView, so it has to hear that
        // the photo is gone.
        view.setupAuthorImageView(nullptr, {});
    }
    if (shouldShowAuthorImage())
        setupAuthorImageView();

    auto top = m_article ? m_article->topMultimediaFromFeed() : nullptr;
    // An earlier top media view leaves whether or not a new one comes.
    if (m_topMediaView) {
        m_topMediaView->removeFromSuperview();
        m_topMediaView.reset();
        view.setTopMediaView(nullptr);
    }
    if (!top || !mediaCanBeTopMultimedia(top))
        return;
    if (auto image = top->multimediaImage())
        HVQMediaLoader::sharedLoader()->downloadImage(*image, 4, {});
    m_topMediaView = mediaViewForMultimedia(top);
    if (!m_topMediaView)
        return;
    if (textView)
        textView->addSubview(m_topMediaView);
    view.setTopMediaView(m_topMediaView);
}

// Call it only when shouldShowAuthorImage is true. A downloaded photo is decoded at once, another
// one when its download ends. Offline the view stays with the columnist kicker and no photo.
void HVQiPadArticleViewController::setupAuthorImageView()
{
    m_authorImageView = core::make<HVQAuthorImageView>();
    m_authorImageView->setBylineString(m_article->columnistKicker());
    auto image = m_article->authorImage();
    if (image && image->isDownloaded()) {
        m_authorImageView->setupImageForImageView(decodedImage(*image));
    } else if (image && HVQNetworkReachability::isOnline()) {
        std::weak_ptr<HVQiPadArticleViewController> weak = self();
        // The page may have changed by the time the download ends, so the callback checks photo
        // view and article again. It reads the image from the article of that moment, not from the
        // one that started the download.
        HVQMediaLoader::sharedLoader()->downloadImage(*image, [weak](core::Error const*) {
            auto page = weak.lock();
            if (!page || !page->m_authorImageView || !page->m_article || !page->m_article->authorImage())
                return;
            page->m_authorImageView->setupImageForImageView(decodedImage(*page->m_article->authorImage()));
        });
    }
    if (auto textView = articleTextView())
        textView->addSubview(m_authorImageView);
    articleView().setupAuthorImageView(m_authorImageView, m_article->columnistKicker());
}
