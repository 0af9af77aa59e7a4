#pragma once

#include "model/HVQModelObject.h"

#include "platform/text/AttributedString.h"
#include "platform/ui/CollectionView.h"

#include <functional>
#include <memory>
#include <optional>

class HVQBlockBasedButton;
namespace ui {
class Button;
class Label;
class SegmentedControl;
}

// The in-feed app-rating prompt: an item the front places among the
// top-news section's items at its position. A model object so that it
// stands among the front's items; it is never archived.
class HVQAppRatingPromo : public HVQModelObject {
public:
    static constexpr std::string_view archiveName = "HVQAppRatingPromo";

    explicit HVQAppRatingPromo(long position = 3)
        : m_position(position)
    {
    }
    long position() const { return m_position; }
    void setPosition(long position) { m_position = position; }

    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override;

private:
    long m_position;
};

// The two-step card: "Do you like the app?" with No and Yes; then a
// heading and a link, to the store after Yes, to a feedback mail after No.
// The callbacks take whether the reader answered (dismiss) or whether the
// reader likes the app (the other two).
class HVQAppRatingPromoView : public ui::View {
public:
    using Block = std::function<void(bool)>;
    enum Answer : long { NotAnswered = 0, Yes = 1, No = 2 };

    using ui::View::View;
    void didInit();
    static double minimumHeight() { return 140; }

    long answer() const { return m_answer; }
    void setDismissBlock(Block block) { m_dismissBlock = std::move(block); }
    Block const& dismissBlock() const { return m_dismissBlock; }
    void setUserChoiceBlock(Block block) { m_userChoiceBlock = std::move(block); }
    Block const& userChoiceBlock() const { return m_userChoiceBlock; }
    void setTakeActionBlock(Block block) { m_takeActionBlock = std::move(block); }
    Block const& takeActionBlock() const { return m_takeActionBlock; }
    bool isShadowHidden() const { return m_shadowHidden; }
    void setShadowHidden(bool hidden);

    std::shared_ptr<ui::View> containerView() const { return m_container.lock(); }
    std::shared_ptr<ui::Label> messageLabel() const { return m_messageLabel.lock(); }
    std::shared_ptr<ui::SegmentedControl> responseSegmentedControl() const { return m_segmentedControl.lock(); }
    std::shared_ptr<ui::Label> helpUsTitleLabel() const { return m_helpUsTitleLabel.lock(); }
    std::shared_ptr<ui::Button> helpUsOutButton() const { return m_helpUsOutButton.lock(); }
    std::shared_ptr<HVQBlockBasedButton> dismissButton() const { return m_dismissButton.lock(); }

    gfx::Rect containerViewFrame() const;
    gfx::Rect messageLabelFrame() const;
    gfx::Rect responseSegmentedControlFrame() const;
    gfx::Rect helpUsTitleLabelFrame() const;
    gfx::Rect helpUsOutButtonFrame() const;
    gfx::Rect dismissButtonFrame() const;
    std::string helpUsTitleMessage() const;
    text::AttributedString helpUsButtonTextWithColor(std::optional<gfx::Color> color) const;

    void responseSegmentedControlValueChanged();
    void helpUsOutButtonPressed();
    void dismissButtonPressed();
    void layoutSubviews() override;

private:
    void setupControls();
    void configureContainerShadow();

    long m_answer = NotAnswered;
    bool m_shadowHidden = false;
    Block m_dismissBlock;
    Block m_userChoiceBlock;
    Block m_takeActionBlock;
    // The card's own subview list owns the controls.
    std::weak_ptr<ui::View> m_container;
    std::weak_ptr<ui::Label> m_messageLabel;
    std::weak_ptr<ui::SegmentedControl> m_segmentedControl;
    std::weak_ptr<ui::Label> m_helpUsTitleLabel;
    std::weak_ptr<ui::Button> m_helpUsOutButton;
    std::weak_ptr<HVQBlockBasedButton> m_dismissButton;
};

// The card's cell in the section front: the card lies flat, filling it.
class HVQAppRatingPromoSectionFrontCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    void didInit();

    static double minimumHeight() { return HVQAppRatingPromoView::minimumHeight(); }
    std::shared_ptr<HVQAppRatingPromoView> const& appRatingPromoView() const { return m_view; }

    void setDismissBlock(HVQAppRatingPromoView::Block block) { m_view->setDismissBlock(std::move(block)); }
    void setUserChoiceBlock(HVQAppRatingPromoView::Block block) { m_view->setUserChoiceBlock(std::move(block)); }
    void setTakeActionBlock(HVQAppRatingPromoView::Block block) { m_view->setTakeActionBlock(std::move(block)); }
    void layoutSubviews() override;

private:
    std::shared_ptr<HVQAppRatingPromoView> m_view;
};

inline constexpr std::string_view HVQAppRatingPromoSectionFrontCellIdentifier
    = "HVQAppRatingPromoSectionFrontCellIdentifier";

// Opens the app's page in the store; nothing when no handler opens it.
void rateApp();
