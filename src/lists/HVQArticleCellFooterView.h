#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}
namespace text {
class AttributedString;
class Font;
}
namespace ui {
class Button;
class Label;
}

// The strip under a row's article: the time stamp at the left, "Read Later"
// and "Share" at the right. Each button shows only while its owner hands
// it a tap handler; what a tap does is the handler's business.
class HVQArticleCellFooterView : public ui::View {
public:
    using TapHandler = std::function<void()>;

    HVQArticleCellFooterView();
    void didInit();
    std::string className() const override { return "HVQArticleCellFooterView"; }

    // Never less than 45: the time stamp's height plus 17 above and below.
    static float heightForFooterWithTimestampString(std::optional<std::string> const& timestamp);
    static std::shared_ptr<text::Font> timestampFont();
    static std::shared_ptr<text::Font> buttonFont();
    static gfx::Color buttonColor();
    static gfx::Color highlightedButtonColor();
    static std::optional<text::AttributedString> timestampAttributedStringWithString(
        std::optional<std::string> const& text);

    std::optional<std::string> timestampString() const;
    void setTimestampString(std::optional<std::string> timestamp);
    void setSaveButtonTapHandler(TapHandler handler);
    void setShareButtonTapHandler(TapHandler handler);
    bool isArticleSaved() const { return m_articleSaved; }
    void setArticleSaved(bool saved);
    bool shouldHideButtonLabels() const { return m_hideButtonLabels; }
    void setShouldHideButtonLabels(bool hide);
    // After a change of the reader's text size.
    void updatePreferredFonts();
    // Where the text column sits inside the row.
    void setInsets(gfx::EdgeInsets insets);
    void layoutSubviews() override;

    ui::Button& saveButton() const { return *m_saveButton; }
    ui::Button& shareButton() const { return *m_shareButton; }
    ui::Label& timestampLabel() const { return *m_label; }
    double buttonSpacing() const { return m_buttonSpacing; }

private:
    void updateColors();
    void updateButtonTitleFonts();
    void updateButtonLabelVisibility();
    void updateButtonImages();
    void updateSaveButtonImages();

    gfx::EdgeInsets m_insets;
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::Button> m_saveButton;
    std::shared_ptr<ui::Button> m_shareButton;
    TapHandler m_saveHandler;
    TapHandler m_shareHandler;
    bool m_articleSaved = false;
    bool m_hideButtonLabels = false;
    double m_buttonSpacing = 16;
};
