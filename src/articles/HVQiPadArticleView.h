#pragma once

#include "articles/HVQAuthorImageView.h"
#include "articles/HVQiPadArticleTextView.h"

#include "platform/gfx/Path.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class HVQMediaView;

// The root view of one tablet article page. It places everything that sits
// in the body text view's scrolling content: the header stack, the top
// media, the views sprinkled along the body and the columnist's photo, and
// flows the text around them with exclusion paths. Every layout pass
// recomputes all of it from the properties and the current orientation.
class HVQiPadArticleView : public ui::View {
public:
    // A sprinkle entry: a view, or null for an empty slot.
    using SprinkleEntry = std::shared_ptr<ui::View>;

    static constexpr double pagedHeaderTop = 80;
    static constexpr double scrollingHeaderTop = 34;
    static constexpr double scrollingSponsorTop = 12;
    static constexpr double labelOutset = 2;
    static constexpr double sprinklePageTopMargin = 60;
    static constexpr double sprinklePageBottomMargin = 80;
    static constexpr double exclusionGrowth = 15;

    HVQiPadArticleView();
    explicit HVQiPadArticleView(gfx::Rect frame);
    void awakeFromNib() override;

    // --- Outlets (what the page's interface file connects)
    std::shared_ptr<HVQiPadArticleTextView> articleTextView() const { return m_articleTextView.lock(); }
    void setArticleTextView(std::shared_ptr<HVQiPadArticleTextView> const& view) { m_articleTextView = view; }
    std::shared_ptr<ui::Label> kickerLabel() const { return m_kickerLabel.lock(); }
    void setKickerLabel(std::shared_ptr<ui::Label> const& label) { m_kickerLabel = label; }
    std::shared_ptr<ui::Label> headlineLabel() const { return m_headlineLabel.lock(); }
    void setHeadlineLabel(std::shared_ptr<ui::Label> const& label) { m_headlineLabel = label; }
    std::shared_ptr<ui::Label> SEOHeadlineLabel() const { return m_SEOHeadlineLabel.lock(); }
    void setSEOHeadlineLabel(std::shared_ptr<ui::Label> const& label) { m_SEOHeadlineLabel = label; }
    std::shared_ptr<ui::View> ruleView() const { return m_ruleView.lock(); }
    void setRuleView(std::shared_ptr<ui::View> const& view) { m_ruleView = view; }
    std::shared_ptr<ui::Label> bylineLabel() const { return m_bylineLabel.lock(); }
    void setBylineLabel(std::shared_ptr<ui::Label> const& label) { m_bylineLabel = label; }
    std::shared_ptr<ui::ImageView> enderImageView() const { return m_enderImageView.lock(); }
    void setEnderImageView(std::shared_ptr<ui::ImageView> const& view) { m_enderImageView = view; }

    std::shared_ptr<ui::Label> const& breakingNewsLabel() const { return m_breakingNewsLabel; }
    std::shared_ptr<ui::View> const& promoView() const { return m_promoView; }
    void setPromoView(std::shared_ptr<ui::View> view);
    // The sponsor header and the view in it that holds the sponsor's text ad.
    std::shared_ptr<ui::View> const& sponsoredByHeaderView() const { return m_sponsoredByHeaderView; }
    void setSponsoredByHeaderView(std::shared_ptr<ui::View> view, std::shared_ptr<ui::View> sponsorTextAdView = {});
    std::shared_ptr<ui::View> const& sponsorTextAdView() const { return m_sponsorTextAdView; }
    std::shared_ptr<HVQMediaView> const& topMediaView() const { return m_topMediaView; }
    void setTopMediaView(std::shared_ptr<HVQMediaView> view) { m_topMediaView = std::move(view); }
    std::vector<SprinkleEntry> const& sprinkleViews() const { return m_sprinkleViews; }
    void setSprinkleViews(std::vector<SprinkleEntry> views) { m_sprinkleViews = std::move(views); }
    std::shared_ptr<HVQAuthorImageView> const& authorImageView() const { return m_authorImageView; }
    std::string const& authorKicker() const { return m_authorKicker; }
    void setupAuthorImageView(std::shared_ptr<HVQAuthorImageView> view, std::string columnistKicker);

    bool isBreakingNews() const { return m_isBreakingNews; }
    void setIsBreakingNews(bool value) { m_isBreakingNews = value; }
    bool isSponsoredBy() const { return m_isSponsoredBy; }
    void setIsSponsoredBy(bool value) { m_isSponsoredBy = value; }
    bool shouldHideRuleForSectionStyle() const { return m_shouldHideRuleForSectionStyle; }
    void setShouldHideRuleForSectionStyle(bool value) { m_shouldHideRuleForSectionStyle = value; }

    bool canBecomeFirstResponder() const override { return true; }
    std::shared_ptr<ui::View> inputAccessoryView() const override { return m_inputAccessoryView; }
    void setInputAccessoryView(std::shared_ptr<ui::View> view) { m_inputAccessoryView = std::move(view); }

    // --- Margins
    static bool isPortrait();
    double leftMargin() const;
    double headerItemsRightMargin() const;
    double articleBodyRightMargin() const;
    double sprinklesRightMargin(ui::View const& view) const;

    // --- Header
    void layoutBreakingNews();
    void layoutSponsoredBy();
    void layoutKicker();
    void layoutHeadline();
    void layoutSEOHeadline();
    bool shouldHideRuleView() const;
    void layoutRuleView();
    void layoutByline();
    void layoutArticleView();

    // --- Top media
    bool topMediaShouldBeFullWidth() const;
    gfx::Size topMediaViewSize() const;
    gfx::Rect topMediaFrameWithSize(gfx::Size size) const;
    bool shouldLayoutTopMedia() const;
    void layoutTopMediaWithExclusionPaths(std::vector<gfx::Path>& paths);

    // --- Sprinkled views
    gfx::Size sizeOfSprinkledMediaView(HVQMediaView const& view) const;
    gfx::Size sizeForSprinkledView(ui::View const& view) const;
    double startingYForSprinkleViews() const;
    double maxYForPaginatedPageAtIndex(long page) const;
    double minYForPaginatedPageAtIndex(long page) const;
    gfx::Rect paginatedFrameForSprinkledView(ui::View const& view, gfx::Size size, long page) const;
    void layoutPaginatedSprinkledViewsWithExclusionPaths(std::vector<gfx::Path>& paths);
    void layoutScrollingSprinkledViewsWithExclusionPaths(std::vector<gfx::Path>& paths);
    void displayCropForSprinkleView(ui::View& view);
    void layoutTopMediaViewAndSprinkles();

    // --- Author image
    void layoutAuthorImageView();
    gfx::Path exclusionPathForAuthorImageView() const;
    gfx::Path exclusionPathForSubview(ui::View const& view) const;

    // The views whose exclusion paths the text container holds, in the
    // order of its paths (the top media, the sprinkled views, the author
    // image), so that a path can be taken out with its own view.
    std::vector<ui::View const*> const& exclusionPathOwners() const { return m_exclusionOwners; }
    // Index of the view's path among the container's paths, or -1.
    long exclusionPathIndexForView(ui::View const* view) const;
    void setExclusionPathOwners(std::vector<ui::View const*> owners) { m_exclusionOwners = std::move(owners); }

    void layoutSubviews() override;

private:
    void setupBreakingNewsLabel();
    double contentWidth() const;
    double textViewWidth() const;
    bool isPaged() const;
    static double fit(ui::Label const& label, double width);
    // Bottom of the second headline when it has text, else of the headline.
    double headlineBottom() const;
    void placeSprinkledView(ui::View& view, gfx::Rect frame, std::vector<gfx::Path>& paths);
    void applyExclusionPaths(std::vector<gfx::Path> paths);

    std::weak_ptr<HVQiPadArticleTextView> m_articleTextView;
    std::weak_ptr<ui::Label> m_kickerLabel;
    std::weak_ptr<ui::Label> m_headlineLabel;
    std::weak_ptr<ui::Label> m_SEOHeadlineLabel;
    std::weak_ptr<ui::View> m_ruleView;
    std::weak_ptr<ui::Label> m_bylineLabel;
    std::weak_ptr<ui::ImageView> m_enderImageView;

    std::shared_ptr<ui::Label> m_breakingNewsLabel;
    std::shared_ptr<ui::View> m_promoView;
    std::shared_ptr<ui::View> m_sponsoredByHeaderView;
    std::shared_ptr<ui::View> m_sponsorTextAdView;
    std::shared_ptr<HVQMediaView> m_topMediaView;
    std::vector<SprinkleEntry> m_sprinkleViews;
    std::shared_ptr<HVQAuthorImageView> m_authorImageView;
    std::string m_authorKicker;
    bool m_isBreakingNews = false;
    bool m_isSponsoredBy = false;
    bool m_shouldHideRuleForSectionStyle = false;
    std::shared_ptr<ui::View> m_inputAccessoryView;
    std::vector<ui::View const*> m_exclusionOwners;
    std::vector<gfx::Path> m_sprinklePaths; // of this pass, before the author's
};
