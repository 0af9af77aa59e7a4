/*
 * Measures, draws and serves rows of articles, each with a kicker, headline and summary in one
 * text view that flows around an optional square thumbnail. The outer view is data source and
 * delegate of its own inner table and passes a tapped article on to its delegate. One routine,
 * layoutForSize, both measures a row and places its subviews, so the height query and the drawn
 * row start from the same arithmetic. A cell must be given its section style first, then its texts
 * and thumbnail flag, and only then be measured.
 */
#include "articles/HVQiPhoneArticleFooterTableView.h"

#include "articles/HVQiPhoneArticleFooterView.h"
#include "data/HVQMediaLoader.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/ImageAdditions.h"
#include "foundation/ViewAdditions.h"
#include "fronts/HVQFrontImages.h"
#include "lists/HVQTextKitLabelHostView.h"
#include "media/ImageViewCropDisplay.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Image.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double margin = 16;
constexpr double thumbnailSide = 75;

// Turns an empty model string into "absent". Without this an empty headline would still be
// appended with its line break and leave a blank line in the row.
std::optional<std::string> nonEmpty(std::string const& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}

// --- HVQiPhoneArticleFooterTableViewCell

HVQiPhoneArticleFooterTableViewCell::HVQiPhoneArticleFooterTableViewCell(
    ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

void HVQiPhoneArticleFooterTableViewCell::didInit()
{
    // The base class sets itself up first, since the subviews below are added to its content view.
    ui::TableViewCell::didInit();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_ruleView = core::make<ui::View>();
    m_ruleView->setBackgroundColor(hvqcolor::gray226Color());
    contentView().addSubview(m_ruleView);
    m_textView = core::make<HVQTextKitLabelHostView>();
    m_textView->setBackgroundColor(gfx::Color::clear());
    contentView().addSubview(m_textView);
    m_thumbnailView = core::make<ui::ImageView>(gfx::Rect { 0, 0, thumbnailSide, thumbnailSide });
    m_thumbnailView->setBackgroundColor(hvqcolor::gray246Color());
    m_thumbnailView->setContentMode(ui::ContentMode::ScaleAspectFit);
    contentView().addSubview(m_thumbnailView);
}

// A kicker alone shows nothing: without a headline or a summary the text is cleared. The strings
// are stored as well as composed, because layoutForSize needs the kicker again to place the
// thumbnail.
void HVQiPhoneArticleFooterTableViewCell::setHeadlineText(
    std::optional<std::string> headline, std::optional<std::string> summary, std::optional<std::string> kicker)
{
    m_headlineText = std::move(headline);
    m_summaryText = std::move(summary);
    m_kickerText = std::move(kicker);
    if (m_headlineText || m_summaryText)
        composeTextViewAttributedString();
    else
        m_textView->setAttributedText(std::nullopt);
}

// Reads m_sectionStyle at the moment of composing, so the style has to be set before the texts;
// otherwise the fonts come from the previous style.
void HVQiPhoneArticleFooterTableViewCell::composeTextViewAttributedString()
{
    // Starts from an empty string on each call, so a reused cell keeps no part of its earlier
    // text.
    text::AttributedString text;
    if (m_kickerText)
        text.append(HVQiPhoneArticleFooterTextPart(
            *m_kickerText + "\n", preferredFontForArticleKickerWithSectionStyle(m_sectionStyle), std::nullopt, 8, 0));
    // Kicker and headline bring their own line break, so whichever part follows starts on a new
    // line. The summary comes last and has none.
    if (m_headlineText)
        text.append(HVQiPhoneArticleFooterTextPart(*m_headlineText + "\n",
            preferredFontForSectionFrontHeadlineWithSectionStyle(m_sectionStyle), std::nullopt, 3, 0));
    if (m_summaryText)
        text.append(HVQiPhoneArticleFooterTextPart(
            *m_summaryText, preferredFontForSummaryWithSectionStyle(m_sectionStyle), hvqcolor::gray102Color(), 4, 6));
    m_textView->setAttributedText(text);
}

double HVQiPhoneArticleFooterTableViewCell::heightForKicker(
    std::optional<std::string> const& kicker, HVQSectionStyle style)
{
    if (!kicker)
        return 0;
    // Uses the same font and the same 8 and 0 as the kicker part of the composed text, so that the
    // measured height matches the drawn line. Change both places together. The line break is left
    // out here, and no width is passed in.
    return text::StringDrawing::size(HVQiPhoneArticleFooterTextPart(*kicker,
                                         preferredFontForArticleKickerWithSectionStyle(style), std::nullopt, 8, 0))
        .height;
}

void HVQiPhoneArticleFooterTableViewCell::setSubviewsAlpha(double alpha)
{
    m_textView->setAlpha(alpha);
    m_thumbnailView->setAlpha(alpha);
}

void HVQiPhoneArticleFooterTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // Set again after the base call, so the hairline keeps its grey whatever the base class does
    // to backgrounds on highlighting.
    m_ruleView->setBackgroundColor(hvqcolor::gray226Color());
    if (highlighted) {
        // Dimming is immediate; only the way back to full opacity is animated, whatever the
        // animated argument says.
        setSubviewsAlpha(0.55);
        return;
    }
    // The animation block holds the cell weakly, so it does not extend the cell's life and does
    // nothing once the cell is gone.
    std::weak_ptr<HVQiPhoneArticleFooterTableViewCell> weakSelf
        = std::static_pointer_cast<HVQiPhoneArticleFooterTableViewCell>(shared_from_this());
    ui::View::animate(0.3, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->setSubviewsAlpha(1.0);
    });
}

gfx::Size HVQiPhoneArticleFooterTableViewCell::sizeThatFits(gfx::Size size) const
{
    // The cast is needed because layoutForSize is not const. With false it moves no subview, but
    // for a row with a thumbnail it still updates the text view's exclusion rectangle, since the
    // text cannot be measured without it.
    return const_cast<HVQiPhoneArticleFooterTableViewCell*>(this)->layoutForSize(size, false);
}

void HVQiPhoneArticleFooterTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    layoutForSize(bounds().size, true);
    // Must follow layoutForSize, so that it works with the thumbnail frame just set and not with
    // an earlier one.
    displayViewSizeForCrop(*m_thumbnailView);
}

// Only size.width matters; the incoming height is ignored and the needed height is returned. At
// width 320 the content is 320 - 32 = 288 wide. Frames and visibility change only when
// commitLayout is true.
gfx::Size HVQiPhoneArticleFooterTableViewCell::layoutForSize(gfx::Size size, bool commitLayout)
{
    double const W = size.width;
    double const contentWidth = W - 2 * margin;
    if (commitLayout)
        m_thumbnailView->setHidden(true);
    double const pixel = pixelHeight();
    gfx::Rect rule { margin, 0, contentWidth, pixel };
    // A hairline thinner than one point adds nothing: 0.5 floors to 0 and the content starts at
    // 22, while a full point gives 23.
    double const top = std::floor(pixel) + 22;
    // Section style 1 gets 8 extra points below the text. They lengthen the row only when the text
    // reaches lower than the thumbnail.
    double const below = m_sectionStyle == 1 ? 8 : 0;
    gfx::Rect thumbnail {};
    if (m_hasThumbnail) {
        if (commitLayout)
            m_thumbnailView->setHidden(false);
        // The thumbnail starts below the kicker line, level with the headline. A kicker 14 high
        // gives 14 + 7 = 21, so with top at 22 the picture sits at y = 43.
        double const kicker
            = m_kickerText && !m_kickerText->empty() ? heightForKicker(m_kickerText, m_sectionStyle) + 7 : 0;
        double const x = W - thumbnailSide - margin;
        thumbnail = { x, top + kicker, thumbnailSide, thumbnailSide };
        // Relative to the text view, which itself starts at x = margin and y = top. At width 320
        // the thumbnail's x is 320 - 75 - 16 = 229; the rectangle starts at 197, which is 213 in
        // the cell, leaving a gap of 16. It has to be set before sizeThatFits below, or the text
        // would be measured as if it had the full width.
        m_textView->setExclusionRect({ x - 2 * margin, kicker, thumbnailSide + 2 * margin, thumbnailSide + margin });
    }
    auto fitted = m_textView->sizeThatFits({ contentWidth, DBL_MAX });
    gfx::Rect text { margin, top, contentWidth, fitted.height + below };
    // The lower of picture and text decides the height. Without a thumbnail its rectangle is all
    // zeros, so the text wins. With the picture at y = 43 the row is at least 43 + 75 + 16 = 134
    // high.
    double const height = margin + std::max(thumbnail.maxY(), text.maxY());
    if (commitLayout) {
        m_ruleView->setFrame(rule);
        m_thumbnailView->setFrame(thumbnail);
        m_textView->setFrame(text);
        // The casts give the list a single element type. Rounding to pixels comes after the frames
        // are set, because it adjusts the frames in place.
        for (auto* view : { m_ruleView.get(), static_cast<ui::View*>(m_thumbnailView.get()),
                 static_cast<ui::View*>(m_textView.get()) })
            adjustFrameToPixelBoundaries(*view);
    }
    return { W, height };
}

// --- HVQiPhoneArticleFooterTableView

HVQiPhoneArticleFooterTableView::HVQiPhoneArticleFooterTableView(
    std::optional<std::vector<std::shared_ptr<HVQArticle>>> articles, HVQSectionStyle sectionStyle,
    std::optional<std::string> header, double width)
    : ui::View(gfx::Rect { 0, 0, width, 0 })
    , m_hasTable(articles.has_value())
    , m_sectionStyle(sectionStyle)
{
    // No list and an empty list differ: without a list no table is built and the header is
    // dropped, while an empty list still gets a table, with no rows and no header view.
    if (articles) {
        m_articles = std::move(*articles);
        m_header = std::move(header);
    }
}

void HVQiPhoneArticleFooterTableView::didInit()
{
    if (!m_hasTable)
        return;
    m_tableView = core::make<ui::TableView>(frame(), ui::TableViewStyle::Plain);
    // Needs a shared_ptr that already owns this view, so the table is wired up here and not in the
    // constructor.
    auto self = std::static_pointer_cast<HVQiPhoneArticleFooterTableView>(shared_from_this());
    m_tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    // The rows draw their own hairlines.
    m_tableView->setSeparatorColor(gfx::Color::clear());
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Registered before reloadData, because the rows are dequeued by this identifier.
    m_tableView->registerCellClass<HVQiPhoneArticleFooterTableViewCell>(std::string(cellIdentifier));
    addSubview(m_tableView);
    m_tableView->reloadData();
}

void HVQiPhoneArticleFooterTableView::layoutSubviews()
{
    // The label stretches with the view through its resizing mask, but the hairline has no mask,
    // so its width is kept in step here: 320 wide gives 288. The pointer is null until a header
    // has been built.
    if (m_headerRule) {
        auto frame = m_headerRule->frame();
        frame.size.width = bounds().width() - 2 * margin;
        m_headerRule->setFrame(frame);
    }
}

long HVQiPhoneArticleFooterTableView::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(m_articles.size());
}

std::shared_ptr<ui::View> HVQiPhoneArticleFooterTableView::viewForHeaderInSection(ui::TableView&, long)
{
    // A heading over no rows is suppressed, even when header text was given.
    if (!m_header || m_articles.empty())
        return nullptr;
    auto container = core::make<ui::View>(gfx::Rect { 0, 0, bounds().width(), headerHeight });
    container->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto label = core::make<ui::Label>(gfx::Rect { margin, 0, container->bounds().width() - 2 * margin, 40 });
    label->setText(core::uppercased(std::string_view(*m_header)));
    if (auto font = preferredFontForSectionFrontGenericTitleWithSectionStyle(m_sectionStyle))
        label->setFont(font);
    label->setTextColor(hvqcolor::gray128Color());
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // The hairline over the header text.
    m_headerRule = core::make<ui::View>(gfx::Rect { 0, 0, label->frame().width(), pixelHeight() });
    m_headerRule->setBackgroundColor(hvqcolor::gray165Color());
    label->addSubview(m_headerRule);
    container->addSubview(label);
    return container;
}

std::shared_ptr<ui::TableViewCell> HVQiPhoneArticleFooterTableView::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath)
{
    auto cell = std::static_pointer_cast<HVQiPhoneArticleFooterTableViewCell>(
        tableView.dequeueReusableCell(std::string(cellIdentifier), indexPath));
    // The sign is tested before the cast, because a negative row would turn into a huge unsigned
    // number. Out of range, the cell goes back without being configured.
    if (!cell || indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= m_articles.size())
        return cell;
    auto const& article = m_articles[static_cast<std::size_t>(indexPath.row())];
    // Comes before setHeadlineText, which picks its fonts from the style.
    cell->setSectionStyle(m_sectionStyle);
    // The hairline belongs to the top edge of a row, so hiding it on row 0 leaves lines only
    // between rows.
    cell->ruleView()->setHidden(indexPath.row() == 0);
    cell->setHeadlineText(nonEmpty(article->headline()), nonEmpty(article->summary()), article->kickerForArticle());
    if (auto thumbnail = article->promotionalMediaSquareThumbnail()) {
        cell->setHasThumbnail(true);
        auto show = [](HVQiPhoneArticleFooterTableViewCell& row, HVQImage const& media) {
            auto image = imageForMultimedia(media);
            row.thumbnailView()->setImage(image);
            if (image && !::isOpaque(*image))
                row.thumbnailView()->setBackgroundColor(gfx::Color::clear());
        };
        if (thumbnail->isDownloaded()) {
            show(*cell, *thumbnail);
        } else {
            // The callback owns the thumbnail, which is therefore still there when the download
            // ends, but refers to the cell only weakly.
            std::weak_ptr<HVQiPhoneArticleFooterTableViewCell> weakCell = cell;
            HVQMediaLoader::sharedLoader()->downloadImage(*thumbnail, [weakCell, thumbnail, show](core::Error const*) {
                if (auto row = weakCell.lock())
                    show(*row, *thumbnail);
            });
        }
        setupCropLabelWithText(*cell->thumbnailView(), thumbnail->cropInformationForDisplay());
    } else {
        cell->setHasThumbnail(false);
    }
    // Keeps the cell's position and replaces only its size. Measuring moves no subview, so the
    // layout request below is what gets the frames applied.
    auto origin = cell->frame().origin;
    auto size = cell->sizeThatFits({ bounds().width(), DBL_MAX });
    cell->setFrame({ origin.x, origin.y, size.width, size.height });
    cell->setNeedsLayout();
    return cell;
}

double HVQiPhoneArticleFooterTableView::heightForCellWithArticle(
    HVQArticle const& article, HVQSectionStyle style, bool hasThumbnail) const
{
    // A throwaway cell, built for each query and never shown. It must receive the same style,
    // texts and thumbnail flag as cellForRowAtIndexPath gives the real one, or the two heights
    // drift apart.
    auto cell = core::make<HVQiPhoneArticleFooterTableViewCell>(ui::TableViewCellStyle::Default, "PlaceholderCell");
    cell->setSectionStyle(style);
    cell->setHeadlineText(nonEmpty(article.headline()), nonEmpty(article.summary()), article.kickerForArticle());
    cell->setHasThumbnail(hasThumbnail);
    return cell->layoutForSize({ bounds().width(), DBL_MAX }, false).height;
}

std::optional<double> HVQiPhoneArticleFooterTableView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    // A row outside the list gets height 0 instead of reading past the end of the vector.
    if (indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= m_articles.size())
        return 0.0;
    auto const& article = *m_articles[static_cast<std::size_t>(indexPath.row())];
    double const h
        = heightForCellWithArticle(article, m_sectionStyle, article.promotionalMediaSquareThumbnail() != nullptr);
    if (h < 130) {
        auto kicker = article.kickerForArticle();
        return kicker && !kicker->empty() ? 130.0 : 114.0;
    }
    return h;
}

void HVQiPhoneArticleFooterTableView::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath)
{
    // Runs before the range check, so the selection is cleared even when no article is reported.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= m_articles.size())
        return;
    // Copies the shared pointer, so the article stays alive during the delegate call even if that
    // call releases this view's list.
    auto article = m_articles[static_cast<std::size_t>(indexPath.row())];
    if (auto delegate = m_delegate.lock())
        delegate->footerViewDidSelectArticle(*this, article);
}
