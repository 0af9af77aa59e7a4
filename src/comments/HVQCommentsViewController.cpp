/*
 * Shows an article's comments in a table with three filters, loaded page by page. A comment is a
 * section, its replies are the rows below it, and a last section holds a spinner row while more is
 * expected. Displaying that row calls fetchAdditionalComments(), whose answer extends the filter's
 * list and reloads the table, with the spinner back if the total is not reached. m_filterType
 * picks the list and failure mark that the table methods read. Writing, flagging and recommending
 * go through runAfterLogin(), with the screen held weakly because it may be gone by then.
 */
#include "comments/HVQCommentsViewController.h"

#include "comments/HVQActivityIndicatorCell.h"
#include "comments/HVQCommentFlagViewController.h"
#include "comments/HVQCommentImages.h"
#include "comments/HVQCommentWriteViewController.h"
#include "comments/HVQCommentsClosedMessageView.h"
#include "comments/HVQCommentsHooks.h"
#include "comments/HVQCommentsManager.h"

#include "accounts/HVQAuth.h"
#include "analytics/HVQAnalytics.h"
#include "config/HVQFeatureFlagManager.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQEmptyView.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/SegmentedControl.h"

namespace {

std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key, key); }

constexpr double indentationWidth = 21;
constexpr std::string_view activityCellIdentifier = "HVQActivityIndicatorCell";
constexpr std::string_view writingFlag = "HVQFeatureFlagCommentWriting";

}

HVQCommentsViewController::HVQCommentsViewController(std::shared_ptr<HVQArticle> article)
    : ui::TableViewController(ui::TableViewStyle::Plain)
    , m_article(std::move(article))
{
}

HVQCommentsViewController::~HVQCommentsViewController() = default;

void HVQCommentsViewController::registerCommentCell()
{
    tableView().registerCellClass<HVQCommentCell>(commentCellIdentifier());
}

void HVQiPadCommentsViewController::registerCommentCell()
{
    tableView().registerCellClass<HVQiPadCommentCell>(commentCellIdentifier());
}

void HVQCommentsViewController::loadView()
{
    ui::TableViewController::loadView();
    auto const size = preferredContentSize();
    if (size.width > 0 && size.height > 0)
        view()->setFrame({ 0, 0, size.width, size.height });
}

// The cell classes are registered before anything here can reload the table, and the first page is
// asked for directly instead of waiting for the spinner row. If that row appears while the request
// is running, m_loadingComments is already set and stops a second request for the same page.
void HVQCommentsViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    setClearsSelectionOnViewWillAppear(false);
    registerCommentCell();
    tableView().registerCellClass<HVQActivityIndicatorCell>(std::string(activityCellIdentifier));
    setTitle(localized("Comments"));
    buildHeader();
    if (isCommentWriteAllowed())
        buildWriteButton();
    tableView().setTableFooterView(core::make<ui::View>());
    fetchAdditionalComments();
    tableView().addSubview(emptyView());
    // Rows are measured and styled again at the reader's new text size.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    m_textSizeObserver = core::NotificationCenter::defaultCenter().addObserver(
        ui::ContentSizeCategoryDidChangeNotification, nullptr, [weak](core::Notification const&) {
            if (auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock()))
                self->tableView().reloadData();
        });
}

// The base class builds the header with the filter control, then the iPad version takes it off the
// table again. The control stays in m_commentsFilterControl, so selectedSegmentTitle() goes on
// working without a table header.
void HVQiPadCommentsViewController::viewDidLoad()
{
    HVQCommentsViewController::viewDidLoad();
    removeTableViewHeaderViewSubViews();
}

void HVQCommentsViewController::removeTableViewHeaderViewSubViews()
{
    if (m_commentsClosedMessageView)
        m_commentsClosedMessageView->removeFromSuperview();
    if (m_commentsFilterControl)
        m_commentsFilterControl->removeFromSuperview();
    tableView().setTableHeaderView(nullptr);
}

// The article, the stored metadata and the feature flag must all agree. A URL without metadata
// counts as closed, and a null article gives false before it is used. The answer can change when
// metadata is merged: cells ask again when they are filled, while the header and the write button
// are decided once, in viewDidLoad().
bool HVQCommentsViewController::isCommentWriteAllowed() const
{
    return m_article && m_article->commentsEnabled()
        && HVQCommentsManager::sharedManager().isCommentEnabledForURL(m_article->url())
        && HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(writingFlag);
}

void HVQCommentsViewController::buildHeader()
{
    double const width = tableView().bounds().width();
    double y = 12;
    // The closed notice needs writing to be switched on in general but not allowed for this
    // article. With the flag off no notice appears, and the filter control starts at the top
    // margin of 12.
    if (!isCommentWriteAllowed() && HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(writingFlag)) {
        m_commentsClosedMessageView = core::make<HVQCommentsClosedMessageView>(gfx::Rect { 0, 0, width, 0 });
        y = m_commentsClosedMessageView->frame().height() + 12;
    }
    // The order of the segments is the filter number: index 0, 1 or 2 goes straight into
    // setFilterType() and also picks the texts in setEmptyViewHidden().
    m_commentsFilterControl = core::make<ui::SegmentedControl>(
        std::vector<std::string> { localized("All"), localized("HVQ Picks"), localized("Reader Picks") });
    m_commentsFilterControl->setSelectedSegmentIndex(0);
    m_commentsFilterControl->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    m_commentsFilterControl->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock()))
                self->segmentedControlValueChanged();
        },
        ui::ControlEventValueChanged);
    double const padding = cellMetrics().horizontalPadding;
    m_commentsFilterControl->sizeToFit();
    double const controlHeight = m_commentsFilterControl->frame().height();
    m_commentsFilterControl->setFrame({ padding, y, width - 2 * padding, controlHeight });
    auto header = core::make<ui::View>(gfx::Rect { 0, 0, width, y + controlHeight + 6 });
    header->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    if (m_commentsClosedMessageView)
        header->addSubview(m_commentsClosedMessageView);
    header->addSubview(m_commentsFilterControl);
    tableView().setTableHeaderView(header);
}

// The tap closure holds the screen weakly, since the screen owns the controls that own the
// closure. The iPad button is built and kept in m_writeCommentButton, and is not added to a view
// here.
void HVQCommentsViewController::buildWriteButton()
{
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    auto tapped = [weak] {
        if (auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock()))
            self->commentButtonTapped();
    };
    if (!isiPadUserInterface()) {
        auto compose = core::make<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Compose, [tapped](ui::BarButtonItem&) { tapped(); });
        compose->setAccessibilityLabel(localized("Write Comment"));
        auto space = core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
        space->setWidth(-6);
        navigationItem().setRightBarButtonItems(
            { core::make<ui::BarButtonItem>("", ui::BarButtonItemStyle::Plain), space, compose });
        return;
    }
    m_writeCommentButton = core::make<ui::Button>(ui::ButtonType::System);
    m_writeCommentButton->setBackgroundImage(HVQCommentImageNamed("HVQCommentWriteButton"), ui::ControlStateNormal);
    m_writeCommentButton->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    m_writeCommentButton->setAccessibilityLabel(localized("Write Comment"));
    m_writeCommentButton->addTarget([tapped](ui::Control&, ui::Event*) { tapped(); }, ui::ControlEventTouchUpInside);
}

// Built on first use, hidden and fully transparent, which is the state setEmptyViewHidden() starts
// a fade-in from. It takes no touches, so those reach the table and its filter control beneath.
std::shared_ptr<HVQEmptyView> const& HVQCommentsViewController::emptyView()
{
    if (!m_emptyView) {
        m_emptyView = core::make<HVQEmptyView>();
        m_emptyView->setHidden(true);
        m_emptyView->setAlpha(0);
        m_emptyView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_emptyView->setUserInteractionEnabled(false);
        m_emptyView->titleLabel()->setTextColor(hvqcolor::gray165Color());
        m_emptyView->titleLabel()->setFont(brasselMediumFontOfSize(22));
        m_emptyView->detailTextLabel()->setFont(brasselMediumFontOfSize(16));
    }
    return m_emptyView;
}

void HVQCommentsViewController::updateEmptyViewAnimated(bool animated)
{
    setEmptyViewHidden(currentCommentCategory().totalNumberOfComments != 0, animated);
}

void HVQCommentsViewController::setEmptyViewHidden(bool hidden, bool animated)
{
    static char const* const titles[] = { "No Comments", "No HVQ Picks", "No Reader Picks" };
    static char const* const details[] = { nullptr,
        "HVQ Picks are a selection of interesting and thoughtful comments that represent a range of views.",
        "Readers' Picks are comments recommended by other Hovaquin readers." };
    auto view = emptyView();
    // The texts are set before the early return below, because switching between two empty filters
    // changes the words but not the visibility.
    view->titleLabel()->setText(localized(titles[m_filterType]));
    view->detailTextLabel()->setText(details[m_filterType] ? localized(details[m_filterType]) : std::string());
    view->setNeedsLayout();
    if (hidden == view->isHidden())
        return;
    // Showing unhides first and then raises the alpha; hiding lowers the alpha and sets hidden at
    // the end, in done. In another order the fade would not be seen.
    if (!hidden)
        view->setHidden(false);
    tableView().setScrollEnabled(hidden);
    std::weak_ptr<HVQEmptyView> weak = view;
    auto change = [weak, hidden] {
        if (auto v = weak.lock())
            v->setAlpha(hidden ? 0 : 1);
    };
    auto done = [weak, hidden](bool) {
        if (auto v = weak.lock(); v && hidden)
            v->setHidden(true);
    };
    if (animated) {
        ui::View::animate(0.25, change, done);
    } else {
        change();
        done(true);
    }
}

void HVQCommentsViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    if (m_emptyView && !m_emptyView->isHidden()) {
        auto bounds = view()->bounds();
        // The empty view is a subview of the table, so the top inset is taken off its height to
        // make it end at the visible bottom: 600 high with an inset of 64 gives 536. It is brought
        // to the front because cells added later could cover it.
        m_emptyView->setFrame({ 0, 0, bounds.width(), bounds.height() - tableView().contentInset().top });
        tableView().bringSubviewToFront(m_emptyView.get());
    }
}

void HVQCommentsViewController::viewDidAppear(bool animated)
{
    ui::TableViewController::viewDidAppear(animated);
    // The write form opens once: the flag is cleared right after, so coming back from the form
    // does not open it again. While the reader is logged out or writing is not allowed, the flag
    // stays set for a later appearance.
    if (isCommentWriteAllowed() && m_showWriteCommentFormOnLoad && HVQAuth::isCurrentUserLoggedIn()) {
        writeNewCommentInReplyToComment(std::nullopt);
        m_showWriteCommentFormOnLoad = false;
    }
}

// A repeated or out-of-range number changes nothing, so -1 from a control with no selection is
// ignored, and the number stored here is a valid index for the title tables.
void HVQCommentsViewController::setFilterType(int type)
{
    if (type == m_filterType || type < 0 || type > 2)
        return;
    m_filterType = type;
    // A request for the former filter may still be running. Clearing the mark lets the new filter
    // load at once, and the completion in fetchAdditionalComments() drops an answer for a filter
    // that is not the one shown.
    m_loadingComments = false;
    // Each filter's list starts at its top, where its spinner row asks for its first page.
    tableView().setContentOffset({ 0, -tableView().contentInset().top });
    tableView().reloadData();
}

std::string HVQCommentsViewController::selectedSegmentTitle() const
{
    if (!m_commentsFilterControl || m_commentsFilterControl->selectedSegmentIndex() < 0)
        return {};
    return m_commentsFilterControl->titleForSegment(
        static_cast<std::size_t>(m_commentsFilterControl->selectedSegmentIndex()));
}

void HVQCommentsViewController::segmentedControlValueChanged()
{
    setFilterType(m_commentsFilterControl->selectedSegmentIndex());
    updateEmptyViewAnimated(false);
    HVQAnalytics::logEvent("Comments Segment Changed",
        core::Value::dictionary({ { "Segment Tapped", core::Value(selectedSegmentTitle()) } }),
        m_article ? std::optional<std::string>(m_article->url()) : std::nullopt, std::nullopt, std::nullopt,
        static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
}

void HVQCommentsViewController::fetchAdditionalComments()
{
    if (m_loadingComments || !m_article)
        return;
    m_loadingComments = true;
    m_pageFailed[m_filterType] = false;
    int const filter = m_filterType;
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    auto completion = [weak, filter](HVQComments const& page, std::int32_t total, core::Error const* error) {
        auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock());
        // For such an answer m_loadingComments is left alone, as it then belongs to the filter now
        // shown.
        if (!self || self->m_filterType != filter)
            return;
        self->m_loadingComments = false;
        auto& category = self->m_commentCategories[filter];
        if (error) {
            // The reader sees the failure in the spinner row and can ask again.
            self->m_pageFailed[filter] = true;
            self->tableView().reloadData();
            return;
        }
        // Offline, a total of 0 does not mean an article without comments. Storing it would show
        // the empty view and end the paging.
        if (total <= 0 && HVQNetworkReachability::isOffline())
            return;
        category.comments.insert(category.comments.end(), page.begin(), page.end());
        // The total and the list length together end the paging: with 25 of 40 loaded the spinner
        // row stays, and an empty page then sets the total to 25, which removes it.
        category.totalNumberOfComments = total;
        // A page that adds nothing ends the paging, whatever the total says:
        // asking again would get the same empty page for ever.
        if (page.empty())
            category.totalNumberOfComments = static_cast<std::int32_t>(category.comments.size());
        self->updateEmptyViewAnimated(true);
        self->tableView().reloadData();
    };
    auto& manager = HVQCommentsManager::sharedManager();
    auto const& url = m_article->url();
    auto user = HVQAuth::currentUser();
    long const offset = currentOffset();
    // In the default list, sort order 0 becomes "newest" in the manager.
    if (filter == HVQPicks)
        manager.hvqPicksForArticleURL(url, offset, user, completion);
    else if (filter == ReaderPicks)
        manager.readersRecommendedCommentsForArticleURL(url, offset, user, completion);
    else
        manager.commentsFor(url, offset, 0, user, completion);
}

// Both numbers are compared as unsigned, so a negative total becomes very large and keeps the
// spinner: -1 turns into 4294967295. A total of 0 with an empty list gives no spinner.
bool HVQCommentsViewController::shouldShowActivityCell() const
{
    auto const& category = m_commentCategories.at(m_filterType);
    return static_cast<std::uint32_t>(category.totalNumberOfComments)
        > static_cast<std::uint32_t>(category.comments.size());
}

// Section 3, row 0 is the fourth comment, and row 2 is its second reply, replies[1]. Null means
// that the path points past the loaded comments or replies, which is how the table methods
// recognize the spinner row.
HVQCommentPtr HVQCommentsViewController::commentAtIndexPath(ui::IndexPath indexPath) const
{
    auto const& comments = m_commentCategories.at(m_filterType).comments;
    if (indexPath.section < 0 || static_cast<std::size_t>(indexPath.section) >= comments.size())
        return nullptr;
    auto const& comment = comments[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.row() == 0)
        return comment;
    auto const reply = static_cast<std::size_t>(indexPath.row() - 1);
    return reply < comment->replies.size() ? comment->replies[reply] : nullptr;
}

long HVQCommentsViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return static_cast<long>(m_commentCategories.at(m_filterType).comments.size()) + (shouldShowActivityCell() ? 1 : 0);
}

long HVQCommentsViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    auto const& comments = m_commentCategories.at(m_filterType).comments;
    // Past the comments comes the spinner section with its one row. A comment with 2 replies takes
    // 3 rows.
    if (section >= static_cast<long>(comments.size()))
        return 1;
    return 1 + static_cast<long>(comments[static_cast<std::size_t>(section)]->replies.size());
}

std::shared_ptr<ui::TableViewCell> HVQCommentsViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto comment = commentAtIndexPath(indexPath);
    if (!comment) {
        auto cell = std::dynamic_pointer_cast<HVQActivityIndicatorCell>(
            table.dequeueReusableCell(std::string(activityCellIdentifier), indexPath));
        cell->setShouldHideSeparator(true);
        cell->setFailureText(currentPageFailed()
                ? std::optional<std::string>(localized("Comments could not be loaded. Tap to try again."))
                : std::nullopt);
        return cell;
    }
    auto cell
        = std::dynamic_pointer_cast<HVQCommentCell>(table.dequeueReusableCell(commentCellIdentifier(), indexPath));
    cell->setIndentationWidth(indentationWidth);
    cell->setIndentationLevel(indexPath.row() == 0 ? 0 : 1);
    // Between a comment and its replies the separator starts 21 points further in; under the last
    // row of the section it starts at the plain padding. With a padding of 15 that is 36 and 15.
    bool const lastInSection = indexPath.row() == numberOfRowsInSection(table, indexPath.section) - 1;
    double const inset = cellMetrics().horizontalPadding + (lastInSection ? 0 : indentationWidth);
    cell->setSeparatorInset({ 0, inset, 0, 0 });
    cell->setLayoutMargins({ 0, inset, 0, 0 });
    cell->authorLabel()->setText(comment->commentAuthor ? comment->commentAuthor->name.value_or("") : std::string());
    cell->verified = comment->commentAuthor && comment->commentAuthor->isTrusted();
    cell->editorsSelection = comment->editorsSelection;
    cell->lastUpdatedLabel()->setAttributedText(comment->displayAttributedStringForLocationAndLastUpdatedDate());
    cell->setAttributedBodyText(comment->attributedBody);
    cell->replyAllowed = isCommentWriteAllowed();
    cell->commentID = comment->ID;
    // Threads are shown one level deep, so an answer to a reply goes to the top comment: for
    // comment 7 with parent 3 the cell gets 3, and for comment 3 itself it gets 3 too.
    cell->replyCommentID = comment->parentID ? comment->parentID : comment->ID;
    cell->recommendationCount = comment->recommendations;
    cell->recommendedByUser = comment->recommendedByUser;
    cell->flaggedByUser = comment->flaggedByUser;
    cell->delegate = std::dynamic_pointer_cast<HVQCommentCellDelegate>(shared_from_this());
    cell->updateFonts();
    cell->setNeedsLayout();
    return cell;
}

void HVQCommentsViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath)
{
    // A failed page waits for the reader's tap instead of asking again at once.
    if (dynamic_cast<HVQActivityIndicatorCell*>(&cell) && !currentPageFailed())
        fetchAdditionalComments();
}

void HVQCommentsViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    if (!commentAtIndexPath(indexPath) && currentPageFailed()) {
        // The failure mark is cleared before the reload so that the row is drawn as a spinner
        // again. The reload may ask for the page through willDisplayCell(); the direct call then
        // returns because m_loadingComments is set.
        m_pageFailed[m_filterType] = false;
        table.reloadData();
        fetchAdditionalComments();
    }
}

std::optional<double> HVQCommentsViewController::heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto comment = commentAtIndexPath(indexPath);
    if (!comment)
        return 44;
    // A reply is measured narrower by the same 21 points that cellForRowAtIndexPath() indents it.
    // If the two drift apart, the text no longer fits the measured height.
    double const width = table.bounds().width() - (indexPath.row() > 0 ? indentationWidth : 0);
    return HVQCommentCell::heightForComment(*comment, width, cellMetrics());
}

bool HVQCommentsViewController::shouldShowMenuForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    return commentAtIndexPath(indexPath) != nullptr;
}

bool HVQCommentsViewController::canPerformAction(ui::TableView&, std::string_view action, ui::IndexPath, void const*)
{
    return action == "copy:";
}

// The body comes first and the article's URL after an empty line; a part that is empty is left out
// together with its gap.
void HVQCommentsViewController::performAction(
    ui::TableView&, std::string_view action, ui::IndexPath indexPath, void const*)
{
    auto comment = commentAtIndexPath(indexPath);
    if (action != "copy:" || !comment)
        return;
    std::vector<std::string> parts;
    if (comment->attributedBody.length() > 0)
        parts.push_back(comment->attributedBody.utf8());
    if (m_article && !m_article->url().empty())
        parts.push_back(m_article->url());
    std::string text;
    for (auto const& part : parts)
        text += (text.empty() ? "" : "\n\n") + part;
    ui::Pasteboard::general().setString(text);
}

// Runs the step at once for a logged-in reader, else when the log-in screen reports 1. Another
// status drops the step, which is also what happens with the default hook, as it answers 0. The
// step may run much later, so it should hold the screen weakly and check that it is still there.
void HVQCommentsViewController::runAfterLogin(std::function<void()> step)
{
    if (HVQAuth::isCurrentUserLoggedIn()) {
        step();
        return;
    }
    HVQCommentsHooks::current().presentLoginWithDismissCompletion([step = std::move(step)](int status) {
        if (status == 1)
            step();
    });
}

void HVQCommentsViewController::presentInNavigationController(std::shared_ptr<ui::ViewController> root)
{
    auto navigation = core::make<ui::NavigationController>(std::move(root));
    if (isiPadUserInterface())
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    presentViewController(navigation, true);
}

// The network check comes before the log-in, so an offline reader is not sent through a log-in
// that leads nowhere. Without a parentID the form starts a new comment.
void HVQCommentsViewController::writeNewCommentInReplyToComment(std::optional<std::int64_t> parentID)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    runAfterLogin([weak, parentID] {
        auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock());
        if (!self)
            return;
        self->presentInNavigationController(core::make<HVQCommentWriteViewController>(self->m_article, parentID));
    });
}

void HVQCommentsViewController::flagComment(HVQCommentCell& cell)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    auto indexPath = tableView().indexPathForCell(cell);
    // The comment is looked up before the log-in, while the tapped cell still shows it; afterwards
    // the cell may serve another row. The tab title is taken early too, so it names the tab the
    // reader tapped in.
    auto comment = indexPath ? commentAtIndexPath(*indexPath) : nullptr;
    if (!comment)
        return;
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    std::weak_ptr<HVQComment> weakComment = comment;
    auto success = [weak, weakComment] {
        auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock());
        if (auto flagged = weakComment.lock())
            flagged->flaggedByUser = true;
        if (self) {
            self->tableView().beginUpdates();
            self->tableView().reloadRowsAtIndexPaths(
                self->tableView().indexPathsForVisibleRows(), ui::TableViewRowAnimation::None);
            self->tableView().endUpdates();
        }
    };
    std::string const title = selectedSegmentTitle();
    runAfterLogin([weak, comment, title, success] {
        auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock());
        if (!self)
            return;
        self->presentInNavigationController(
            core::make<HVQCommentFlagViewController>(comment->ID, self->m_article->url(), title, success));
    });
}

// Its own inverse, which lets recommendComment() undo a change by calling it again: 4 and not
// recommended becomes 5 and recommended, then 4 again. The cell may be null, and is updated only
// while it still shows this comment.
void HVQCommentsViewController::toggleRecommendation(HVQComment& comment, HVQCommentCell* cell)
{
    comment.recommendedByUser = !comment.recommendedByUser;
    comment.recommendations += comment.recommendedByUser ? 1 : -1;
    if (!cell || cell->commentID != comment.ID)
        return;
    cell->recommendedByUser = comment.recommendedByUser;
    cell->recommendationCount = comment.recommendations;
    cell->setNeedsLayout();
}

void HVQCommentsViewController::recommendComment(HVQCommentCell& cell)
{
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    auto weakCell = std::weak_ptr<HVQCommentCell>(std::static_pointer_cast<HVQCommentCell>(cell.shared_from_this()));
    runAfterLogin([weak, weakCell] {
        auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock());
        auto cell = weakCell.lock();
        if (!self || !cell || !self->m_article)
            return;
        auto indexPath = self->tableView().indexPathForCell(*cell);
        auto comment = indexPath ? self->commentAtIndexPath(*indexPath) : nullptr;
        if (!comment)
            return;
        auto article = core::URL::parse(self->m_article->url());
        if (!article)
            return;
        // Built before the toggle, because it carries the state the reader wants, the opposite of
        // the present one. The article's URL was parsed earlier still, so that a URL that cannot
        // be parsed changes nothing on the screen.
        HVQCommentRecommendationRequest request(
            HVQAuth::currentUser(), comment->ID, comment->parentID, *article, !comment->recommendedByUser);
        toggleRecommendation(*comment, cell.get());
        std::string const tab = self->selectedSegmentTitle();
        std::string const url = self->m_article->url();
        // The comment is held, so a failure undoes the change even when its
        // row is gone or shows another comment by then.
        HVQCommentsManager::sharedManager().recommendComment(
            request, [weak, weakCell, comment, tab, url](HVQCommentRecommendationResponse const& response) {
                auto self = std::dynamic_pointer_cast<HVQCommentsViewController>(weak.lock());
                if (response.error) {
                    // Undone before the test for the screen, as the comment's count has to be put
                    // back even if the screen is gone.
                    toggleRecommendation(*comment, weakCell.lock().get());
                    if (!self)
                        return;
                    auto alert = core::make<ui::AlertController>(localized("Comment Recommendation"),
                        localized("Your recommendation was not submitted. An error occurred."),
                        ui::AlertControllerStyle::Alert);
                    alert->addAction(std::make_shared<ui::AlertAction>(localized("OK"), ui::AlertActionStyle::Cancel));
                    self->presentViewController(alert, true);
                    return;
                }
                HVQAnalytics::logCommentEvent(comment->recommendedByUser ? "Recommend" : "Unrecommend", url,
                    comment->ID ? std::optional(std::to_string(*comment->ID)) : std::nullopt, tab);
            });
    });
}

// False tells the text view to do nothing itself, as web links open in the modal browser. Other
// schemes, such as mailto, return true and are left to the text view.
bool HVQCommentsViewController::bodyTextViewShouldInteractWithURL(ui::TextView&, core::URL const& url, core::Range)
{
    if (url.scheme() != "http" && url.scheme() != "https")
        return true;
    if (auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url.absoluteString()))
        presentViewController(browser, true);
    return false;
}

void HVQCommentsViewController::bodyTextViewDidLongPressWithURL(ui::TextView&, core::URL const& url, core::Range)
{
    // Kept for clickedButtonAtIndex(), which gets the button's index but not the URL.
    m_longPressURL = url;
    auto sheet = std::make_shared<ui::ActionSheet>(url.absoluteString(),
        std::dynamic_pointer_cast<ui::ActionSheetDelegate>(shared_from_this()), localized("Cancel"), std::nullopt,
        std::vector<std::string> { localized("Open in Safari") });
    sheet->showInView(*(navigationController() ? navigationController()->view() : view()));
}

void HVQCommentsViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, long index)
{
    if (index != sheet.cancelButtonIndex() && m_longPressURL)
        ui::Application::shared().openURL(m_longPressURL->absoluteString());
    // Forgotten after cancelling too, so a later sheet cannot open an old URL.
    m_longPressURL.reset();
}
