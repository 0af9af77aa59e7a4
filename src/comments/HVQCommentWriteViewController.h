/*
 * Gathers a comment form's state in one object that is also the data source and delegate of its
 * table and the delegate of its text fields and text view, so row building, edits and button
 * presses all meet in the same members. The article and the optional parent comment are given at
 * construction and say where the text belongs. Most of the inline methods just hand out members;
 * the rest of the work is declared here and defined out of line.
 */
#pragma once

#include "comments/HVQCommentUpdater.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <optional>

// Forward declarations are enough, because the class holds these types by shared pointer; code
// that calls their methods must include their own headers.
class HVQArticle;
namespace ui {
class BarButtonItem;
class Label;
class Switch;
}

inline constexpr std::string_view HVQCommentWriteViewControllerDefaultsKeyPersistedCommentInformation
    = "HVQCommentWriteViewControllerDefaultsKeyPersistedCommentInformation";

// The form for a new comment or a reply: name, location, an e-mail switch
// and up to 1500 characters. It keeps an unsent comment as a draft for its
// article and parent, remembers the name and location for the account, and
// posts through the comments manager; while a post is in flight Submit is off.
class HVQCommentWriteViewController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::TextFieldDelegate,
                                      public ui::TextViewDelegate {
public:
    // Shared by everyone who counts characters. Replacement text reaches the delegate methods as
    // UTF-16, where a character outside the Basic Multilingual Plane, such as most emoji, takes
    // two units.
    static constexpr std::size_t commentLimit = 1500;

    // Without a parent ID the comment stands directly under the article; with one it is a reply.
    HVQCommentWriteViewController(std::shared_ptr<HVQArticle> article, std::optional<std::int64_t> parentCommentID);
    ~HVQCommentWriteViewController() override;
    std::string className() const override { return "HVQCommentWriteViewController"; }

    std::shared_ptr<ui::BarButtonItem> const& submitBarButtonItem() const { return m_submit; }
    std::shared_ptr<ui::BarButtonItem> const& cancelBarButtonItem() const { return m_cancel; }
    // This accessor and the four after it are non-const, unlike the other view accessors, so const
    // code cannot call them.
    std::shared_ptr<ui::TextField> const& fullNameTextField();
    std::shared_ptr<ui::TextField> const& locationTextField();
    std::shared_ptr<ui::Switch> const& emailMeSwitch();
    std::shared_ptr<ui::TextView> const& commentTextView();
    std::shared_ptr<ui::Label> const& shareYourThoughtsLabel();
    std::shared_ptr<ui::Label> const& letterCountLabel() const { return m_letterCountLabel; }
    std::shared_ptr<ui::TableView> const& tableView() const { return m_tableView; }
    bool isSubmitting() const { return m_submitting; }

    bool isCommentValid() const;
    void enableOrDisableSubmitButton();
    void updateCharacterCount();
    std::string assetTaxonomy() const;
    // Returns a request by value. HVQCommentsDraftController keeps its drafts as shared pointers
    // to const objects of this same type.
    HVQCommentWriteRequest commentWriteRequest() const;
    void cancelButtonPressed();
    void submitButtonPressed();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // The section argument is ignored, so the table gets four rows for whichever section it asks
    // about.
    long numberOfRowsInSection(ui::TableView&, long) override { return 4; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    // Refusing the highlight for each row keeps a touch beside a field from looking like a
    // selection.
    bool shouldHighlightRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return false; }

    bool shouldChangeCharactersInRange(ui::TextField&, core::Range, std::u16string const&) override;
    bool textFieldShouldReturn(ui::TextField&) override;
    void textFieldDidEndEditing(ui::TextField&) override;
    bool textViewShouldChangeTextInRange(ui::TextView&, core::Range, std::u16string const&) override;
    void textViewDidChange(ui::TextView&) override;
    void textViewDidEndEditing(ui::TextView&) override;

private:
    std::shared_ptr<ui::TextField> textFieldWithPlaceholderText(std::string const& name);
    void updateTextView();
    void dismissKeyboard();
    void loadCommentDraft();
    void saveCommentDraft();
    void removeCommentDraft();
    void dismissViewControllerAndSaveDraft();
    void loadPersistedNameAndLocation();
    void persistNameAndLocationInDefaults();
    void layoutComment();

    std::shared_ptr<HVQArticle> m_article;
    // Part of a draft's identity: a reply to comment 7 and a top-level comment on the same article
    // have different draft keys, so neither overwrites the other.
    std::optional<std::int64_t> m_parentCommentID;
    std::shared_ptr<ui::BarButtonItem> m_submit;
    std::shared_ptr<ui::BarButtonItem> m_cancel;
    std::shared_ptr<ui::TextField> m_fullName;
    std::shared_ptr<ui::TextField> m_location;
    std::shared_ptr<ui::Label> m_emailMeLabel;
    std::shared_ptr<ui::Switch> m_emailMe;
    std::shared_ptr<ui::TextView> m_comment;
    std::shared_ptr<ui::Label> m_placeholder;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::View> m_bottomContainerView;
    std::shared_ptr<ui::Label> m_moderatedLabel;
    std::shared_ptr<ui::Label> m_letterCountLabel;
    double m_commentHeight = 0;
    // Read from outside through isSubmitting().
    bool m_submitting = false;
    // How far the keyboard reaches into the form from below: the bottom
    // container and the table end above it.
    double m_keyboardOverlap = 0;
    // The three tokens are the last members, so they are destroyed first, while the views and the
    // article above still exist. Keep them below whatever their observers use.
    core::ObserverToken m_backgroundObserver;
    core::ObserverToken m_keyboardShowObserver;
    core::ObserverToken m_keyboardHideObserver;
};
