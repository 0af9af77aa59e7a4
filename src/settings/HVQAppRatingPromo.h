#pragma once

#include "model/HVQModelObject.h"

#include "platform/ui/CollectionView.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class Label;
}

// The in-feed app-rating prompt: an item the front places among the
// top-news section's items at its preferred index. A model object so that
// it stands among the front's items; it is never archived.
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

// The prompt's cell: first "Enjoying the app?" with yes and no; then, by the
// answer, rate in the store or write feedback, each with "No thanks".
class HVQAppRatingPromoSectionFrontCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    void didInit();

    static double minimumHeight() { return 120; }

    void setDismissBlock(std::function<void()> block) { m_dismissBlock = std::move(block); }
    // YES for the positive answer to the first question.
    void setUserChoiceBlock(std::function<void(bool)> block) { m_userChoiceBlock = std::move(block); }
    // YES to rate in the store, NO to write feedback.
    void setTakeActionBlock(std::function<void(bool)> block) { m_takeActionBlock = std::move(block); }

    std::shared_ptr<ui::Label> const& questionLabel() const { return m_question; }
    std::shared_ptr<ui::Button> const& positiveButton() const { return m_positive; }
    std::shared_ptr<ui::Button> const& negativeButton() const { return m_negative; }
    void layoutSubviews() override;

private:
    void answer(bool positive);

    int m_step = 0;
    bool m_liked = false;
    std::function<void()> m_dismissBlock;
    std::function<void(bool)> m_userChoiceBlock;
    std::function<void(bool)> m_takeActionBlock;
    std::shared_ptr<ui::Label> m_question;
    std::shared_ptr<ui::Button> m_positive;
    std::shared_ptr<ui::Button> m_negative;
};
