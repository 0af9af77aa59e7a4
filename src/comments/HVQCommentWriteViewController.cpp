/*
 * Runs the form on which a reader writes a comment or a reply: four table rows (name, location,
 * email switch, text) above a bar with a moderation note and a character count. The input controls
 * are made on first use and kept, so loading a draft, validating and building a request work
 * before any row is shown. Edits update the submit button, and edits to the comment also update
 * the count and placeholder. Submitting goes through the shared comments manager; success removes
 * the draft and closes the form, while cancelling saves it. Name and location are also remembered
 * in user defaults, tied to the account's registration id.
 */
#include "comments/HVQCommentWriteViewController.h"

#include "comments/HVQCommentImages.h"
#include "comments/HVQCommentsDraftController.h"
#include "comments/HVQCommentsHooks.h"
#include "comments/HVQCommentsManager.h"

#include "accounts/HVQAuth.h"
#include "analytics/HVQAnalytics.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQHTMLStripper.h"

#include "platform/core/Bundle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/TextContainer.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>

namespace {

// The key doubles as the fallback, so a string without a translation shows its English text.
std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key, key); }

// Marks a cell whose content is already built. It has to differ from the tag of a fresh cell,
// which is 0, or no cell would ever be filled.
constexpr long taggedCell = 999;

// 0xA0 is the no-break space, which text copied from web pages often contains.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; }

bool containsBlank(std::u16string const& text)
{
    for (char16_t c : text) {
        if (isBlank(c))
            return true;
    }
    return false;
}

// U+2028 and U+2029 are the Unicode line and paragraph separators; pasted text can hold them
// without any \n or \r.
bool containsLineBreak(std::u16string const& text) { return text.find_first_of(u"\n\r\u2028\u2029") != text.npos; }

std::string trimmedText(std::string const& text)
{
    return core::trimmed(text, core::CharacterSet::whitespaceAndNewline());
}

std::u16string textOf(ui::TextView const& view) { return view.string(); }

// The pattern is a translated string in which %@ may stand anywhere. Plain replacement is used, so
// braces or percent signs elsewhere in a translation have no special meaning.
std::string formatted(std::string const& pattern, std::string const& value)
{
    return core::replacingOccurrences(pattern, "%@", value);
}

}

// An empty parent id means a new comment, otherwise a reply. Delegates and observers wait until
// later, because shared_from_this cannot be used before a shared pointer owns the object.
HVQCommentWriteViewController::HVQCommentWriteViewController(
    std::shared_ptr<HVQArticle> article, std::optional<std::int64_t> parentCommentID)
    : m_article(std::move(article))
    , m_parentCommentID(parentCommentID)
{
}

HVQCommentWriteViewController::~HVQCommentWriteViewController()
{
    // The table may outlive the controller if something else still holds it, so both links back
    // are cut. It is null if the view was never loaded.
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

// Both text fields come from here, with this controller as delegate. The object must already be
// owned by a shared pointer, or shared_from_this throws.
std::shared_ptr<ui::TextField> HVQCommentWriteViewController::textFieldWithPlaceholderText(std::string const& name)
{
    auto field = core::make<ui::TextField>();
    field->setFont(brasselMediumFontOfSize(16));
    field->setTextColor(gfx::Color::black());
    field->setPlaceholder(fmt::format("{} {}", localized(name), localized("(REQUIRED)")));
    field->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
    field->setReturnKeyType(ui::ReturnKeyType::Next);
    field->setAccessibilityLabel(localized(name));
    // The controller owns the field and the field owns the handler, so a strong capture would form
    // a cycle and neither would be freed.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    field->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto self = std::dynamic_pointer_cast<HVQCommentWriteViewController>(weak.lock()))
                self->enableOrDisableSubmitButton();
        },
        ui::ControlEventEditingChanged);
    return field;
}

// Later calls return the same object. textFieldShouldReturn relies on this when it recognises a
// field by its address.
std::shared_ptr<ui::TextField> const& HVQCommentWriteViewController::fullNameTextField()
{
    if (!m_fullName)
        m_fullName = textFieldWithPlaceholderText("Full Name");
    return m_fullName;
}

std::shared_ptr<ui::TextField> const& HVQCommentWriteViewController::locationTextField()
{
    if (!m_location)
        m_location = textFieldWithPlaceholderText("Location");
    return m_location;
}

std::shared_ptr<ui::Switch> const& HVQCommentWriteViewController::emailMeSwitch()
{
    if (!m_emailMe) {
        m_emailMe = core::make<ui::Switch>();
        m_emailMe->setOn(false);
        m_emailMe->setAccessibilityLabel(localized("Email me when my comment is published switch"));
    }
    return m_emailMe;
}

std::shared_ptr<ui::TextView> const& HVQCommentWriteViewController::commentTextView()
{
    if (!m_comment) {
        m_comment = core::make<ui::TextView>();
        m_comment->setFont(brasselMediumFontOfSize(16));
        m_comment->setTextColor(gfx::Color::black());
        // layoutComment makes the view as tall as its text, and the table does the scrolling. With
        // its own scrolling on, the two would compete for the same drag.
        m_comment->setScrollEnabled(false);
        m_comment->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
        m_comment->setAccessibilityLabel(localized("Comment"));
    }
    return m_comment;
}

std::shared_ptr<ui::Label> const& HVQCommentWriteViewController::shareYourThoughtsLabel()
{
    if (!m_placeholder) {
        m_placeholder = core::make<ui::Label>();
        m_placeholder->setText(localized("Share your thoughts"));
        m_placeholder->setAccessibilityLabel(localized("Share your thoughts"));
        m_placeholder->setFont(brasselMediumFontOfSize(16));
        m_placeholder->setTextColor(hvqcolor::gray185Color());
        // The label lies on top of the text view, so it has to let taps through for the reader to
        // start typing.
        m_placeholder->setUserInteractionEnabled(false);
    }
    return m_placeholder;
}

void HVQCommentWriteViewController::loadView()
{
    // Starting sizes only: a table 576 high and a bar of 44 make up the 620. In the bar, the note
    // ends at 410, where the count begins, and the count ends at 530, leaving a margin of 10. When
    // the bar widens, the note takes the extra width and the count stays at the right edge.
    auto root = core::make<ui::View>(gfx::Rect { 0, 0, 540, 620 });
    root->setBackgroundColor(gfx::Color::whiteColor());
    m_tableView = core::make<ui::TableView>(gfx::Rect { 0, 0, 540, 576 }, ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->addSubview(m_tableView);
    m_bottomContainerView = core::make<ui::View>(gfx::Rect { 0, 576, 540, 44 });
    m_bottomContainerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    m_moderatedLabel = core::make<ui::Label>();
    m_moderatedLabel->setText(localized("Comments are moderated and may take a while to appear."));
    m_moderatedLabel->setFrame({ 10, 0, 400, 44 });
    m_moderatedLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_letterCountLabel = core::make<ui::Label>();
    m_letterCountLabel->setTextAlignment(text::TextAlignment::Right);
    m_letterCountLabel->setFrame({ 410, 0, 120, 44 });
    m_letterCountLabel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    m_bottomContainerView->addSubview(m_moderatedLabel);
    m_bottomContainerView->addSubview(m_letterCountLabel);
    root->addSubview(m_bottomContainerView);
    setView(root);
}

void HVQCommentWriteViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // Each row has its own identifier, so a cell that holds the name field is never reused for
    // another row. These strings have to match the list in cellForRowAtIndexPath, because
    // dequeuing looks them up by name.
    for (auto const* identifier :
        { "HVQCommentWriteViewControllerCellIdentifierFullName", "HVQCommentWriteViewControllerCellIdentifierLocation",
            "HVQCommentWriteViewControllerCellIdentifierEmailMe",
            "HVQCommentWriteViewControllerCellIdentifierComment" })
        m_tableView->registerCellClass<ui::TableViewCell>(identifier);
    m_tableView->setSeparatorInset({});
    m_tableView->setSeparatorColor(gfx::Color::clear());
    m_tableView->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    m_tableView->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    // The notification centre and the bar buttons keep their handlers, so each handler holds the
    // controller weakly and checks that it still exists before using it.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    m_backgroundObserver = core::NotificationCenter::defaultCenter().addObserver(
        ui::ApplicationDidEnterBackgroundNotification, nullptr, [weak](core::Notification const&) {
            auto self = std::dynamic_pointer_cast<HVQCommentWriteViewController>(weak.lock());
            // Only on the iPad does going to the background close the form; elsewhere it stays
            // open with its text.
            if (self && isiPadUserInterface())
                self->dismissViewControllerAndSaveDraft();
        });
    m_keyboardShowObserver = core::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardWillShowNotification, nullptr, [weak](core::Notification const& note) {
            auto self = std::dynamic_pointer_cast<HVQCommentWriteViewController>(weak.lock());
            auto keyboard = ui::Keyboard::rectFromUserInfo(note.userInfo, ui::KeyboardFrameEndUserInfoKey);
            if (!self || !keyboard || !self->isViewLoaded())
                return;
            // Converting to a null view gives window coordinates. With the form's bottom at 700
            // and the keyboard's top at 500, the overlap is 200; a keyboard wholly below the form
            // would give a negative number, which is raised to 0. The next layout pass uses the
            // result.
            auto const form = self->view()->convertRectToView(self->view()->bounds(), nullptr);
            self->m_keyboardOverlap = std::max(0.0, form.maxY() - keyboard->minY());
            self->view()->setNeedsLayout();
        });
    m_keyboardHideObserver = core::NotificationCenter::defaultCenter().addObserver(
        ui::KeyboardWillHideNotification, nullptr, [weak](core::Notification const&) {
            auto self = std::dynamic_pointer_cast<HVQCommentWriteViewController>(weak.lock());
            if (!self || !self->isViewLoaded())
                return;
            self->m_keyboardOverlap = 0;
            self->view()->setNeedsLayout();
        });
    setTitle(localized(m_parentCommentID ? "New Reply" : "New Comment"));
    m_submit
        = core::make<ui::BarButtonItem>(localized("Submit"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto self = std::dynamic_pointer_cast<HVQCommentWriteViewController>(weak.lock()))
                  self->submitButtonPressed();
          });
    // Starts disabled because the form is empty; enableOrDisableSubmitButton turns it on once the
    // input is complete.
    m_submit->setEnabled(false);
    m_submit->setAccessibilityLabel(localized("Submit"));
    m_cancel
        = core::make<ui::BarButtonItem>(localized("Cancel"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto self = std::dynamic_pointer_cast<HVQCommentWriteViewController>(weak.lock()))
                  self->cancelButtonPressed();
          });
    m_cancel->setAccessibilityLabel(localized("Cancel"));
    navigationItem().setRightBarButtonItem(m_submit);
    navigationItem().setLeftBarButtonItem(m_cancel);
    for (auto const& label : { m_moderatedLabel, m_letterCountLabel }) {
        label->setFont(brasselMediumFontOfSize(14));
        label->setTextColor(hvqcolor::gray165Color());
    }
    // Shows the count for an empty form, since loadCommentDraft may find nothing to load and then
    // never refreshes it. The draft is loaded last because enableOrDisableSubmitButton does
    // nothing until m_submit exists, and a complete draft would otherwise leave the button
    // disabled.
    updateCharacterCount();
    loadCommentDraft();
}

void HVQCommentWriteViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // A field can take the focus only once it is in a window, so this waits until the view has
    // appeared.
    fullNameTextField()->becomeFirstResponder();
}

// Places the bar just above the keyboard and gives the table what remains. In a form 620 high with
// a top guide of 44 and an overlap of 300, bottom is 320, the bar starts at 276 and the table is
// 232 high. The lower bound of top + 44 keeps the bar below the navigation area however large the
// overlap is.
void HVQCommentWriteViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    auto const bounds = view()->bounds();
    double const top = topLayoutGuideLength();
    double const bottom = std::max(top + 44, bounds.height() - m_keyboardOverlap);
    gfx::Rect const container { 0, bottom - 44, bounds.width(), 44 };
    if (m_bottomContainerView->frame() != container)
        m_bottomContainerView->setFrame(container);
    gfx::Rect const table { 0, top, bounds.width(), std::max(0.0, bottom - 44 - top) };
    if (static_cast<ui::View const&>(*m_tableView).frame() != table) {
        // Read before setFrame overwrites the old width. Rows compute their frames from the
        // table's width, so a new width needs a reload, while a height change, as when the
        // keyboard appears, does not.
        bool const widthChanged = static_cast<ui::View const&>(*m_tableView).frame().width() != table.width();
        m_tableView->setFrame(table);
        if (widthChanged)
            m_tableView->reloadData();
    }
    // Runs even when the table's frame is unchanged; the comment's minimum height comes from the
    // table's height.
    layoutComment();
}

std::shared_ptr<ui::TableViewCell> HVQCommentWriteViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    static char const* const identifiers[] = { "HVQCommentWriteViewControllerCellIdentifierFullName",
        "HVQCommentWriteViewControllerCellIdentifierLocation", "HVQCommentWriteViewControllerCellIdentifierEmailMe",
        "HVQCommentWriteViewControllerCellIdentifierComment" };
    // The clamp keeps the index inside the four identifiers. Rows past 3 get the comment
    // identifier, in line with the default branches below.
    auto cell = table.dequeueReusableCell(identifiers[std::clamp<long>(indexPath.row(), 0, 3)], indexPath);
    double const width = table.bounds().width();
    auto& content = cell->contentView();
    // Content is added once per cell, while frames are set on every call. Without the check, each
    // reload would add another divider and another label to a reused cell.
    if (cell->tag() != taggedCell) {
        cell->setTag(taggedCell);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setSeparatorInset({});
        cell->setLayoutMargins({});
        // Each row but the first draws its own divider along its top edge, since the table's
        // separators are set to clear.
        if (indexPath.row() > 0) {
            auto line = core::make<ui::View>(gfx::Rect { 0, 0, width, 0.5 });
            line->setBackgroundColor(hvqcolor::gray204Color());
            line->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
            content.addSubview(line);
        }
        switch (indexPath.row()) {
        case 0:
            content.addSubview(fullNameTextField());
            break;
        case 1:
            content.addSubview(locationTextField());
            break;
        case 2:
            m_emailMeLabel = core::make<ui::Label>();
            m_emailMeLabel->setText(localized("Email me when my comment is published"));
            m_emailMeLabel->setAccessibilityLabel(localized("Email me when my comment is published"));
            m_emailMeLabel->setFont(brasselMediumFontOfSize(14));
            m_emailMeLabel->setTextColor(gfx::Color::black());
            content.addSubview(m_emailMeLabel);
            content.addSubview(emailMeSwitch());
            break;
        default:
            content.addSubview(commentTextView());
            content.addSubview(shareYourThoughtsLabel());
            break;
        }
    }
    // The rows follow the form's width, which changes once it is on screen.
    switch (indexPath.row()) {
    case 0:
    case 1:
        (indexPath.row() == 0 ? fullNameTextField() : locationTextField())->setFrame({ 10, 10, width - 20, 30 });
        break;
    case 2: {
        auto toggle = emailMeSwitch();
        // The switch's natural size is needed first, as the other numbers depend on it. In a table
        // 540 wide, a switch of 51 by 31 goes to x 479 and y 9.5, centred in the 50-high row. The
        // label is then 459 wide and ends at 469, leaving a gap of 10.
        toggle->sizeToFit();
        auto size = toggle->frame().size;
        toggle->setFrame({ width - 10 - size.width, (50 - size.height) / 2, size.width, size.height });
        m_emailMeLabel->setFrame({ 10, 10, width - 30 - size.width, 30 });
        break;
    }
    default:
        // Offset a little from the text view's own origin of 7, 7, so the placeholder sits where
        // the first typed line will appear.
        shareYourThoughtsLabel()->setFrame({ 12, 15, width - 24, 22 });
        layoutComment();
        break;
    }
    return cell;
}

// Sizes the comment box to its text, but never below a minimum that fills the space under the
// three 50-high rows (150 together). With a table 532 high the minimum is 382: text needing 300
// gets 382, and text needing 500 gets 500. Does nothing until both the table and the text view
// exist.
void HVQCommentWriteViewController::layoutComment()
{
    if (!m_tableView || !m_comment)
        return;
    double const minimum = std::max(120.0, m_tableView->bounds().height() - 150);
    double const width = m_tableView->bounds().width() - 14;
    // The font has to be the one commentTextView sets, or the measured height would not fit the
    // displayed text. The width less 10 and the extra 20 in height allow for the text view's inner
    // margins.
    text::AttributedString measured(
        m_comment->string(), text::Attributes { { std::string(text::attr::Font), brasselMediumFontOfSize(16) } });
    double fitted = std::ceil(text::StringDrawing::boundingRect(
                        measured, { width - 10, DBL_MAX }, text::StringDrawing::UsesLineFragmentOrigin)
                                  .size.height)
        + 20;
    double const height = std::max(fitted, minimum);
    m_comment->setFrame({ 7, 7, width, height });
    if (height != m_commentHeight) {
        // Stored before the update pair, because the table then asks heightForRowAtIndexPath,
        // which reads it. If the update leads back into this method, the heights already match and
        // it stops there. The pair is empty because only the row height changes; a reload would
        // rebuild the row being typed in.
        m_commentHeight = height;
        m_tableView->beginUpdates();
        m_tableView->endUpdates();
    }
}

std::optional<double> HVQCommentWriteViewController::heightForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.row() < 3)
        return 50;
    // The same minimum as in layoutComment, so the row is tall enough even before the text has
    // been measured. The 14 covers the margins of 7 above and below the text view.
    double const minimum = std::max(120.0, table.bounds().height() - 150);
    return std::max(m_commentHeight, minimum) + 14;
}

// Refuses a single blank typed at the start and any text with a line break, as both fields hold
// one line. A paste such as " Ann" is longer than one character and passes; its leading space is
// trimmed when editing ends. Deletions arrive as an empty replacement and are allowed.
bool HVQCommentWriteViewController::shouldChangeCharactersInRange(
    ui::TextField&, core::Range range, std::u16string const& replacement)
{
    if (range.location == 0 && replacement.size() == 1 && containsBlank(replacement))
        return false;
    return !containsLineBreak(replacement);
}

// The return key walks from name to location to comment. Returning false leaves the key with no
// further effect.
bool HVQCommentWriteViewController::textFieldShouldReturn(ui::TextField& field)
{
    if (&field == m_fullName.get()) {
        locationTextField()->becomeFirstResponder();
        return false;
    }
    if (&field == m_location.get()) {
        commentTextView()->becomeFirstResponder();
        return false;
    }
    return true;
}

void HVQCommentWriteViewController::textFieldDidEndEditing(ui::TextField& field)
{
    // Trimming can empty a field that held only blanks, and text set from code raises no editing
    // event, so the submit button is checked again by hand.
    field.setText(trimmedText(field.text()));
    enableOrDisableSubmitButton();
}

// Lengths are in UTF-16 units, as in the displayed count, so many emoji use two or more. With 10
// units left, a paste of 8 fits and one of 11 is refused whole rather than cut.
bool HVQCommentWriteViewController::textViewShouldChangeTextInRange(
    ui::TextView& view, core::Range range, std::u16string const& replacement)
{
    if (range.location == 0 && replacement.size() == 1 && containsBlank(replacement))
        return false;
    // The replaced range is not subtracted: at the limit, typing over a selection is refused too.
    if (textOf(view).size() + replacement.size() <= commentLimit)
        return true;
    // A single refused unit is dropped without a message; otherwise each key pressed at the limit
    // would raise an alert.
    if (replacement.size() >= 2)
        HVQAlertView::alertWithOKButtonAndTitle(localized("Unable To Paste"), localized("Pasted text is too long."))
            ->show();
    return false;
}

// Brings everything that depends on the comment text up to date. Code that sets the text itself
// has to call this, since textViewDidChange reports only the reader's edits.
void HVQCommentWriteViewController::updateTextView()
{
    shareYourThoughtsLabel()->setHidden(!commentTextView()->string().empty());
    updateCharacterCount();
    enableOrDisableSubmitButton();
}

void HVQCommentWriteViewController::textViewDidChange(ui::TextView&)
{
    updateTextView();
    layoutComment();
}

void HVQCommentWriteViewController::textViewDidEndEditing(ui::TextView& view)
{
    // A comment of nothing but blanks becomes empty here, which brings the placeholder back and
    // disables submitting.
    view.setText(trimmedText(core::fromU16(view.string())));
    updateTextView();
}

void HVQCommentWriteViewController::updateCharacterCount()
{
    if (m_letterCountLabel)
        m_letterCountLabel->setText(fmt::format("{}/{}", commentTextView()->string().size(), commentLimit));
}

// The getters create a missing control, so they are not const, and the cast allows their use here.
// Only emptiness is tested; blanks are dealt with by trimming when editing ends.
bool HVQCommentWriteViewController::isCommentValid() const
{
    auto* self = const_cast<HVQCommentWriteViewController*>(this);
    return !self->fullNameTextField()->text().empty() && !self->locationTextField()->text().empty()
        && !self->commentTextView()->string().empty();
}

void HVQCommentWriteViewController::enableOrDisableSubmitButton()
{
    if (!m_submit)
        return;
    // Also false while a post is out, so callers change m_submitting first and then call this.
    bool const enabled = !m_submitting && isCommentValid() && HVQNetworkReachability::isOnline();
    if (enabled == m_submit->isEnabled())
        return;
    m_submit->setEnabled(enabled);
    // The bar draws its items when they are set, so the changed one is set again.
    navigationItem().setRightBarButtonItem(m_submit);
}

// Builds a path from section, headline and slug. Section "sports", headline "Cup Final" and slug
// "cup" give "sports/Cup Final (cup)"; for a blog the result is "blogs/sports/Cup Final (cup)".
// Without a slug the brackets are left out too. Markup is stripped from the headline, which
// becomes empty if stripping yields nothing.
std::string HVQCommentWriteViewController::assetTaxonomy() const
{
    if (!m_article)
        return {};
    std::string slug = m_article->slug().empty() ? std::string() : fmt::format(" ({})", m_article->slug());
    std::string headline = HVQHTMLStripper().stringWithHTMLStripped(m_article->headline()).value_or("");
    auto section = m_article->section();
    bool const blog = m_article->isBlog();
    if (!blog)
        return fmt::format("{}/{}{}", m_article->taxonomySectionName(), headline, slug);
    return fmt::format("blogs/{}/{}{}", section ? section->taxonomySectionName() : std::string(), headline, slug);
}

// Takes a snapshot of the form, used both for posting and for drafts. A missing article or an
// address that does not parse becomes about:blank, because the request needs some URL. The parent
// id and the type are chosen by the same test and have to stay in step: 0 goes with "comment", a
// real id with "userReply".
HVQCommentWriteRequest HVQCommentWriteViewController::commentWriteRequest() const
{
    auto* self = const_cast<HVQCommentWriteViewController*>(this);
    auto url
        = core::URL::parse(m_article ? m_article->url() : std::string()).value_or(*core::URL::parse("about:blank"));
    return HVQCommentWriteRequest(HVQAuth::currentUser(), self->fullNameTextField()->text(),
        self->locationTextField()->text(), m_parentCommentID ? m_parentCommentID : std::optional<std::int64_t>(0),
        core::fromU16(self->commentTextView()->string()), m_parentCommentID ? "userReply" : "comment", url,
        assetTaxonomy(), self->emailMeSwitch()->isOn());
}

void HVQCommentWriteViewController::dismissKeyboard()
{
    for (ui::Responder* responder : { static_cast<ui::Responder*>(fullNameTextField().get()),
             static_cast<ui::Responder*>(locationTextField().get()),
             static_cast<ui::Responder*>(commentTextView().get()) }) {
        // At most one control has the focus, so the search ends at the first match. Giving it up
        // ends editing, which trims that control's text.
        if (responder->isFirstResponder()) {
            responder->resignFirstResponder();
            return;
        }
    }
}

void HVQCommentWriteViewController::cancelButtonPressed() { dismissViewControllerAndSaveDraft(); }

void HVQCommentWriteViewController::submitButtonPressed()
{
    if (m_submitting)
        return;
    // Comes before the validity check and the request, so both see trimmed text: a field of blanks
    // fails the check instead of being posted.
    dismissKeyboard();
    // Checked again here because the connection may have dropped since the button was enabled.
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    if (!isCommentValid())
        return;
    auto request = commentWriteRequest();
    // Saved before the answer is known, so the name and location are remembered even if the post
    // fails.
    persistNameAndLocationInDefaults();
    // One post at a time: a second tap while this one is out would post twice.
    m_submitting = true;
    enableOrDisableSubmitButton();
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    HVQCommentsManager::sharedManager().writeComment(request, [weak](HVQCommentWriteResponse const& response) {
        auto self = std::dynamic_pointer_cast<HVQCommentWriteViewController>(weak.lock());
        if (!self)
            return;
        // Cleared for success and failure alike, and before the button is updated, which reads it.
        // After an error the form stays open with its text, ready for another try.
        self->m_submitting = false;
        self->enableOrDisableSubmitButton();
        if (response.error) {
            HVQAlertView::alertWithOKButtonAndTitle(localized("Could Not Submit Comment"),
                formatted(localized("An error has occurred; please try again. If you continue to see this message, "
                                    "please email %@ for help."),
                    HVQCommentsHooks::current().supportEmailAddress()))
                ->show();
            return;
        }
        HVQAnalytics::logCommentEvent(self->m_parentCommentID ? "comments-submit-reply" : "comments-submit-new",
            self->m_article ? std::optional(self->m_article->url()) : std::nullopt, std::nullopt, std::nullopt);
        HVQAlertView::displayCompletedWithMessage(localized("Your comment has\nbeen submitted and\nis pending review."),
            HVQCommentImageNamed("HVQCommentSubmittedCheckmark"));
        self->removeCommentDraft();
        // The article's figures are read again, so its count button shows the new comment.
        if (self->m_article)
            HVQCommentsManager::sharedManager().commentSummaryForArticle(self->m_article->url(), [] {});
        // Dismisses directly instead of through dismissViewControllerAndSaveDraft, which would
        // store the comment just posted as a new draft.
        self->dismissViewController(true);
    });
}

// Drafts are looked up by article address and parent id together, so a reply and a new comment on
// the same article have separate drafts. Without a draft, only the remembered name and location
// are filled in.
void HVQCommentWriteViewController::loadCommentDraft()
{
    if (!m_article)
        return;
    auto draft
        = HVQCommentsManager::sharedManager().commentDraftForArticleURLString(m_article->url(), m_parentCommentID);
    if (!draft) {
        loadPersistedNameAndLocation();
        return;
    }
    fullNameTextField()->setText(draft->userDisplayName);
    locationTextField()->setText(draft->userLocationString);
    commentTextView()->setText(draft->body);
    emailMeSwitch()->setOn(draft->notifyViaEmailOnApproval);
    // One call after all the fields are set, so the submit button is judged on the complete draft.
    updateTextView();
}

void HVQCommentWriteViewController::saveCommentDraft()
{
    // A name or location alone makes no draft; there has to be comment text. Without an article
    // there is no address to file it under.
    if (!m_article || commentTextView()->string().empty())
        return;
    HVQCommentsManager::sharedManager().addCommentDraft(
        std::make_shared<HVQCommentWriteRequest const>(commentWriteRequest()), m_article->url(), m_parentCommentID);
}

void HVQCommentWriteViewController::removeCommentDraft()
{
    if (m_article)
        HVQCommentsManager::sharedManager().removeCommentDraftForArticleURLString(m_article->url(), m_parentCommentID);
}

// Shared by the cancel button and the move to the background. Saving comes first, while the form
// is still up and its fields hold the text.
void HVQCommentWriteViewController::dismissViewControllerAndSaveDraft()
{
    saveCommentDraft();
    dismissViewController(true);
}

void HVQCommentWriteViewController::loadPersistedNameAndLocation()
{
    auto& defaults = core::UserDefaults::standard();
    auto data = defaults.dataForKey(HVQCommentWriteViewControllerDefaultsKeyPersistedCommentInformation);
    if (!data)
        return;
    auto record = HVQPersistedCommentInformation::fromArchivedData(*data);
    auto user = HVQAuth::currentUser();
    // Three things are needed: a readable record, a current user and equal registration ids. If
    // any fails, the record is removed below, so it is also lost when there is no current user.
    if (record && user && record->registrationID() == user->registrationID()) {
        fullNameTextField()->setText(record->name());
        locationTextField()->setText(record->location());
        updateTextView();
        return;
    }
    // Another account's name and location are not offered to this reader.
    defaults.remove(HVQCommentWriteViewControllerDefaultsKeyPersistedCommentInformation);
}

// Stores the account's registration id with the name and location; loadPersistedNameAndLocation
// compares it before offering them again.
void HVQCommentWriteViewController::persistNameAndLocationInDefaults()
{
    auto user = HVQAuth::currentUser();
    auto record = std::make_shared<HVQPersistedCommentInformation>(
        fullNameTextField()->text(), locationTextField()->text(), user ? user->registrationID() : std::nullopt);
    HVQPersistedCommentInformation::registerArchiveClass();
    auto data = core::KeyedArchiver::archivedData(record);
    // If archiving gives no data, the record stored earlier stays as it was.
    if (data)
        core::UserDefaults::standard().set(HVQCommentWriteViewControllerDefaultsKeyPersistedCommentInformation,
            core::Value(core::Data(data->begin(), data->end())));
}
