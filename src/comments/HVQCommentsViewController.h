#pragma once

#include "comments/HVQComment.h"
#include "comments/HVQCommentCell.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"

#include <array>
#include <memory>
#include <optional>

class HVQArticle;
class HVQCommentsClosedMessageView;
class HVQEmptyView;
namespace ui {
class Button;
class SegmentedControl;
}

// The comments of one article, by filter (0 all, newest first; 1 the
// editors' picks; 2 the readers' picks), page by page as the reader
// scrolls, and the entry to writing, replying, flagging and recommending,
// each after a log-in when needed.
class HVQCommentsViewController : public ui::TableViewController,
                                  public HVQCommentCellDelegate,
                                  public ui::ActionSheetDelegate {
public:
    enum FilterType : int { All = 0, HVQPicks = 1, ReaderPicks = 2 };

    explicit HVQCommentsViewController(std::shared_ptr<HVQArticle> article);
    ~HVQCommentsViewController() override;
    std::string className() const override { return "HVQCommentsViewController"; }

    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    void setShowWriteCommentFormOnLoad(bool value) { m_showWriteCommentFormOnLoad = value; }
    bool shouldShowWriteCommentFormOnLoad() const { return m_showWriteCommentFormOnLoad; }
    int filterType() const { return m_filterType; }
    void setFilterType(int type);
    bool isLoadingComments() const { return m_loadingComments; }
    HVQCommentsCategory const& commentCategory(int filter) const { return m_commentCategories.at(filter); }
    HVQCommentsCategory& currentCommentCategory() { return m_commentCategories.at(m_filterType); }
    long currentOffset() const { return static_cast<long>(m_commentCategories.at(m_filterType).comments.size()); }
    // The last page of the current filter failed; the spinner row says so and takes a tap.
    bool currentPageFailed() const { return m_pageFailed.at(m_filterType); }
    HVQCommentPtr commentAtIndexPath(ui::IndexPath indexPath) const;
    bool shouldShowActivityCell() const;
    bool isCommentWriteAllowed() const;

    std::shared_ptr<HVQEmptyView> const& emptyView();
    std::shared_ptr<ui::SegmentedControl> const& commentsFilterControl() const { return m_commentsFilterControl; }
    std::shared_ptr<HVQCommentsClosedMessageView> const& commentsClosedMessageView() const
    {
        return m_commentsClosedMessageView;
    }
    std::shared_ptr<ui::Button> const& writeCommentButton() const { return m_writeCommentButton; }

    void fetchAdditionalComments();
    void writeNewCommentInReplyToComment(std::optional<std::int64_t> parentID);
    void flagComment(HVQCommentCell& cell);
    void recommendComment(HVQCommentCell& cell);
    void segmentedControlValueChanged();
    void commentButtonTapped() { writeNewCommentInReplyToComment(std::nullopt); }
    void updateEmptyViewAnimated(bool animated);

    // The cell class: the phone's here, the tablet's in the tablet list.
    virtual HVQCommentCellMetrics const& cellMetrics() const { return HVQCommentCell::phoneMetrics(); }
    virtual std::string commentCellIdentifier() const { return "HVQCommentCell"; }
    virtual void registerCommentCell();

    // A preferred content size set before the view loads is its first
    // frame, so the header is built at the width it is shown at.
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool shouldShowMenuForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canPerformAction(ui::TableView&, std::string_view action, ui::IndexPath, void const*) override;
    void performAction(ui::TableView&, std::string_view action, ui::IndexPath, void const*) override;
    // The responder's own forms stay callable beside the table's.
    using ui::ViewController::canPerformAction;
    using ui::ViewController::performAction;

    bool bodyTextViewShouldInteractWithURL(ui::TextView&, core::URL const&, core::Range) override;
    void bodyTextViewDidLongPressWithURL(ui::TextView&, core::URL const&, core::Range) override;
    void didPressFlagComment(HVQCommentCell& cell) override { flagComment(cell); }
    void didPressReplyOnComment(HVQCommentCell& cell) override { writeNewCommentInReplyToComment(cell.replyCommentID); }
    void didPressRecommendComment(HVQCommentCell& cell) override { recommendComment(cell); }
    void clickedButtonAtIndex(ui::ActionSheet&, long index) override;

protected:
    void removeTableViewHeaderViewSubViews();

private:
    void buildHeader();
    void buildWriteButton();
    void setEmptyViewHidden(bool hidden, bool animated);
    void runAfterLogin(std::function<void()> step);
    void presentInNavigationController(std::shared_ptr<ui::ViewController> root);
    // Flips the recommendation of the comment, and of the cell when it
    // still shows that comment.
    static void toggleRecommendation(HVQComment& comment, HVQCommentCell* cell);
    std::string selectedSegmentTitle() const;

    std::shared_ptr<HVQArticle> m_article;
    std::array<HVQCommentsCategory, 3> m_commentCategories;
    std::array<bool, 3> m_pageFailed { false, false, false };
    int m_filterType = All;
    bool m_loadingComments = false;
    bool m_showWriteCommentFormOnLoad = false;
    std::shared_ptr<HVQEmptyView> m_emptyView;
    std::shared_ptr<ui::SegmentedControl> m_commentsFilterControl;
    std::shared_ptr<HVQCommentsClosedMessageView> m_commentsClosedMessageView;
    std::shared_ptr<ui::Button> m_writeCommentButton;
    std::optional<core::URL> m_longPressURL;
    core::ObserverToken m_textSizeObserver;
};

// The tablet's list inside the comments container: tablet rows, and the
// banner, filters and write button taken out of the table for the
// container's filter bar.
class HVQiPadCommentsViewController : public HVQCommentsViewController {
public:
    using HVQCommentsViewController::HVQCommentsViewController;
    std::string className() const override { return "HVQiPadCommentsViewController"; }
    HVQCommentCellMetrics const& cellMetrics() const override { return HVQiPadCommentCell::padMetrics(); }
    std::string commentCellIdentifier() const override { return "HVQiPadCommentCell"; }
    void registerCommentCell() override;
    void viewDidLoad() override;
    void bodyTextViewDidLongPressWithURL(ui::TextView&, core::URL const&, core::Range) override { }
};
