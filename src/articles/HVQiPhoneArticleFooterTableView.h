/*
 * Declares a table-backed list of further articles and the row cell it shows. The list view is a
 * plain view that is also the data source and delegate of the table it holds, so row counts,
 * cells, heights and selections are all asked of it directly. A separate interface reports a
 * chosen article to an outside object, which the view holds only weakly. A cell keeps its strings,
 * section style and thumbnail flag as state.
 */
#pragma once

#include "text/HVQFontAdditions.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class HVQArticle;
class HVQTextKitLabelHostView;
// Declared ahead because the delegate interface below names the view before the class is defined.
class HVQiPhoneArticleFooterTableView;
namespace ui {
class ImageView;
}

class HVQiPhoneArticleFooterTableViewDelegate {
public:
    virtual ~HVQiPhoneArticleFooterTableViewDelegate() = default;
    // The article arrives as a reference to a shared pointer; an implementer that needs it after
    // the call should copy the pointer to share ownership.
    virtual void footerViewDidSelectArticle(HVQiPhoneArticleFooterTableView&, std::shared_ptr<HVQArticle> const&) = 0;
};

// One row of further articles: kicker, headline, summary and a square
// thumbnail at the right. Made with core::make.
class HVQiPhoneArticleFooterTableViewCell : public ui::TableViewCell {
public:
    HVQiPhoneArticleFooterTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    void didInit();

    std::shared_ptr<ui::View> const& ruleView() const { return m_ruleView; }
    std::shared_ptr<HVQTextKitLabelHostView> const& textView() const { return m_textView; }
    std::shared_ptr<ui::ImageView> const& thumbnailView() const { return m_thumbnailView; }
    HVQSectionStyle sectionStyle() const { return m_sectionStyle; }
    // Only stores the value: text already composed is not rebuilt and no layout is requested here.
    void setSectionStyle(HVQSectionStyle style) { m_sectionStyle = style; }
    bool hasThumbnail() const { return m_hasThumbnail; }
    void setHasThumbnail(bool value) { m_hasThumbnail = value; }
    std::optional<std::string> const& kickerText() const { return m_kickerText; }

    void setHeadlineText(
        std::optional<std::string> headline, std::optional<std::string> summary, std::optional<std::string> kicker);
    void composeTextViewAttributedString();
    // Static, so a kicker's height can be worked out without a cell at hand.
    static double heightForKicker(std::optional<std::string> const& kicker, HVQSectionStyle style);
    void setSubviewsAlpha(double alpha);
    void setHighlighted(bool highlighted, bool animated) override;

    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_ruleView;
    std::shared_ptr<HVQTextKitLabelHostView> m_textView;
    std::shared_ptr<ui::ImageView> m_thumbnailView;
    std::optional<std::string> m_headlineText;
    std::optional<std::string> m_summaryText;
    std::optional<std::string> m_kickerText;
    HVQSectionStyle m_sectionStyle = 0;
    bool m_hasThumbnail = false;
};

// The further articles under a phone article's text, with an upper-case
// header over a hairline. Made with core::make.
class HVQiPhoneArticleFooterTableView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // A string_view, while the cell's constructor takes a std::string, so it has to be converted
    // explicitly when passed there.
    static constexpr std::string_view cellIdentifier = "HVQiPhoneArticleFooterTableViewCellIdentifier";
    static constexpr double headerHeight = 30;

    // Null articles: a view without a table.
    HVQiPhoneArticleFooterTableView(std::optional<std::vector<std::shared_ptr<HVQArticle>>> articles,
        HVQSectionStyle sectionStyle, std::optional<std::string> header, double width);
    void didInit();

    std::vector<std::shared_ptr<HVQArticle>> const& articles() const { return m_articles; }
    HVQSectionStyle sectionStyle() const { return m_sectionStyle; }
    std::optional<std::string> const& header() const { return m_header; }
    std::shared_ptr<ui::TableView> const& tableView() const { return m_tableView; }
    std::shared_ptr<ui::View> const& headerRuleLayer() const { return m_headerRule; }
    // Held weakly: the caller must keep the delegate alive, and an empty pointer detaches it.
    void setDelegate(std::weak_ptr<HVQiPhoneArticleFooterTableViewDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    // Takes the style and thumbnail flag as arguments, so a height can be asked for without
    // configuring a cell first.
    double heightForCellWithArticle(HVQArticle const& article, HVQSectionStyle style, bool hasThumbnail) const;

    void layoutSubviews() override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    // The same 30 points for each section, even when the header text is null.
    std::optional<double> heightForHeaderInSection(ui::TableView&, long) override { return headerHeight; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    bool m_hasTable = false;
    // A plain vector, so by itself it cannot tell a null list passed to the constructor from an
    // empty one.
    std::vector<std::shared_ptr<HVQArticle>> m_articles;
    HVQSectionStyle m_sectionStyle = 0;
    std::optional<std::string> m_header;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::View> m_headerRule;
    std::weak_ptr<HVQiPhoneArticleFooterTableViewDelegate> m_delegate;
};
