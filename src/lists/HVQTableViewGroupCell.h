#pragma once

#include "lists/HVQTableViewCell.h"

#include <memory>
#include <optional>

// The row of a section-front group (cell styles 13 to 17): the table row on
// a white card, inside a surround of the group's colour. Texts, layout and
// height are the table row's.
class HVQTableViewGroupCell : public HVQTableViewCell {
public:
    // The card's inset from the surround's sides.
    static constexpr double groupArticleBackgroundHorizontalInset = 0;

    HVQTableViewGroupCell(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, std::string reuseIdentifier);
    void didInit();
    std::string className() const override { return "HVQTableViewGroupCell"; }

    std::shared_ptr<ui::View> const& groupArticleBackground();
    void setGroupArticleBackground(std::shared_ptr<ui::View> view);
    // The surround: the content view's background colour.
    std::optional<gfx::Color> groupBorderColor() const;
    void setGroupBorderColor(std::optional<gfx::Color> color);

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_groupArticleBackground;
};
