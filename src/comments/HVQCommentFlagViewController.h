/*
 * Declares the form for reporting a comment and the row cell it uses. The controller owns the mask
 * of chosen reasons and each cell only mirrors its own bit, so scrolling and cell reuse lose no
 * ticks. The submitting flag and the mask together decide whether Submit is enabled.
 */
#pragma once

#include "platform/core/URL.h"
#include "platform/ui/TableView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class BarButtonItem;
}

// One reason's row of the flag form, with its check mark.
class HVQCommentFlagCell : public ui::TableViewCell {
public:
    static std::string reuseIdentifier() { return "HVQCommentFlagCell"; }
    HVQCommentFlagCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    void didInit();
    bool isFlagged() const { return m_flagged; }
    // Changes the picture only. The controller updates its mask separately, so a caller has to do
    // both to keep them in step.
    void setFlagged(bool flagged);
    void setHighlighted(bool highlighted, bool animated) override;

private:
    void setupAccessoryView();
    bool m_flagged = false;
};

// Reporting a comment for one or more reasons. The host's completion runs
// once the flag was accepted and the form has closed.
class HVQCommentFlagViewController : public ui::TableViewController {
public:
    HVQCommentFlagViewController(std::optional<std::int64_t> commentID, std::string const& articleURLString,
        std::string commentSegmentTitle, std::function<void()> successCompletionHandler);
    std::string className() const override { return "HVQCommentFlagViewController"; }

    std::shared_ptr<ui::BarButtonItem> const& submitBarButtonItem() const { return m_submit; }
    std::shared_ptr<ui::BarButtonItem> const& cancelBarButtonItem() const { return m_cancel; }
    std::uint32_t reasonsFlagged() const { return m_reasonsFlagged; }
    bool commentIsFlagged() const { return m_reasonsFlagged != 0; }
    bool isSubmitting() const { return m_submitting; }
    void cancelButtonPressed();
    void submitButtonPressed();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    // Needs m_submit, which is created in viewDidLoad, so it mustn't be called before the view has
    // loaded.
    void setSubmitEnabled(bool enabled);

    std::optional<std::int64_t> m_commentID;
    std::optional<core::URL> m_articleURL;
    std::string m_commentSegmentTitle;
    // May be empty. It isn't run on cancel or after a failed request.
    std::function<void()> m_successCompletionHandler;
    // Maps each reason's bit to its untranslated description, which is localized when a row is
    // filled.
    std::map<std::uint32_t, std::string> m_flagReasons;
    // The map's keys by row number, since a map can't be indexed by position.
    std::vector<std::uint32_t> m_orderedFlagReasonsKeys;
    // One bit per ticked reason: with 1 and 16 ticked it is 17.
    std::uint32_t m_reasonsFlagged = 0;
    // True from sending the request until its answer arrives, so that one form has at most one
    // request out.
    bool m_submitting = false;
    std::shared_ptr<ui::BarButtonItem> m_submit;
    std::shared_ptr<ui::BarButtonItem> m_cancel;
};
