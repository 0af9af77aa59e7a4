#pragma once

#include "platform/ui/TableViewCell.h"

#include <optional>
#include <string>

// The instruction row of the log-in tables, in the log-in label style.
class HVQLoginTitleTableViewCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    std::optional<std::string> const& titleText() const { return m_titleText; }
    // An equal text changes nothing.
    void setTitleText(std::optional<std::string> text);
    void styleAndDisplayTitleText();
    int styleCountForTesting() const { return m_styled; }

private:
    std::optional<std::string> m_titleText;
    int m_styled = 0;
};

// A row whose text label starts at a chosen x.
class HVQLoginTableViewCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    float horizontalMargin() const { return m_horizontalMargin; }
    void setHorizontalMargin(float margin) { m_horizontalMargin = margin; }
    void layoutSubviews() override;

private:
    float m_horizontalMargin = 0;
};

// The hairline at the edges of the field and switch rows.
class HVQLoginCellRuleView : public ui::View {
public:
    explicit HVQLoginCellRuleView(gfx::Rect frame);
};
