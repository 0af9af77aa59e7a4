#pragma once

#include "platform/ui/StaticTableViewController.h"

namespace text {
class AttributedString;
}
namespace ui {
class Slider;
class Switch;
}

// "Text Size": follow the system's text size, or the app's own scale set
// with a slider, with a sample passage at the chosen size. A change
// reaches the open fronts and articles at once.
class HVQFontSizeViewController : public ui::StaticTableViewController {
public:
    static constexpr float minimumScale = 0.7f;
    static constexpr float maximumScale = 1.7f;

    explicit HVQFontSizeViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    std::string className() const override { return "HVQFontSizeViewController"; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void setupSystemFontSelectionSection();
    void setSystemFontSizeEnabled(ui::Switch& control);
    void fontSizeSliderChanged(ui::Slider& slider);
    void enableSliderSection();
    void disableSliderSection();
    std::string enabledFooterText() const;
    std::string disabledFooterText() const;
    static gfx::Color previewTextDisabledColor();
    text::AttributedString previewFontAttributedString() const;
    static std::string const& previewText();

    ui::StaticTableSection* fontSelectionSection() const { return m_section; }
    std::shared_ptr<ui::Slider> const& fontSlider();
    std::shared_ptr<ui::TableViewCell> fontSliderCell() const { return m_sliderCell.lock(); }
    std::shared_ptr<ui::TableViewCell> fontPreviewCell() const { return m_previewCell.lock(); }
    std::shared_ptr<ui::Switch> systemSizeSwitch() const { return m_switch.lock(); }

private:
    ui::StaticTableSection* m_section = nullptr;
    std::shared_ptr<ui::Slider> m_slider;
    std::weak_ptr<ui::TableViewCell> m_sliderCell;
    std::weak_ptr<ui::TableViewCell> m_previewCell;
    std::weak_ptr<ui::Switch> m_switch;
};
