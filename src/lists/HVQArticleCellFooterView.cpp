/*
 * Lays out a time stamp and two optional buttons in a strip, and computes the strip's height from
 * the same styled text the label shows. didInit creates the label and buttons that nearly all
 * other methods use, so it must run first. Setting a tap handler shows or hides its button, and
 * layoutSubviews then hands out the width from the right edge, leaving the remainder to the label.
 * Font, title, image and inset changes each go through their own update method, and those that
 * affect positions ask for a new layout.
 */
#include "lists/HVQArticleCellFooterView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/ImageAdditions.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQHTMLTranslationStyling.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>
#include <mutex>

using namespace hvqcolor;

namespace {

constexpr float verticalSpace = 17;
constexpr float minimumHeight = 45;

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text); }

// The six button images every footer shares, made once.
struct ButtonImages {
    std::shared_ptr<gfx::Image const> saveFilled, saveFilledHighlighted, saveUnfilled, saveUnfilledHighlighted, share,
        shareHighlighted;
};

// Built on the first call and kept for the life of the program; C++ makes the initialisation of a
// local static run once even when threads race for it.
ButtonImages const& buttonImages()
{
    static ButtonImages const images = [] {
        auto tinted = [](std::string_view name, gfx::Color color) -> std::shared_ptr<gfx::Image const> {
            return imageNamed(name, color);
        };
        auto normal = HVQArticleCellFooterView::buttonColor();
        auto highlighted = HVQArticleCellFooterView::highlightedButtonColor();
        return ButtonImages { tinted("HVQArticleCellFooterSaveButtonFilled", normal),
            tinted("HVQArticleCellFooterSaveButtonFilled", highlighted),
            tinted("HVQArticleCellFooterSaveButtonUnfilled", normal),
            tinted("HVQArticleCellFooterSaveButtonUnfilled", highlighted),
            tinted("HVQArticleCellFooterShareButton", normal), tinted("HVQArticleCellFooterShareButton", highlighted) };
    }();
    return images;
}

}

HVQArticleCellFooterView::HVQArticleCellFooterView() = default;

void HVQArticleCellFooterView::didInit()
{
    m_label = core::make<ui::Label>();
    addSubview(m_label);
    // shared_from_this needs an owning shared_ptr, so this work cannot move into the constructor.
    // The capture is weak because the footer owns the buttons and they own the closure; a strong
    // one would form a cycle.
    std::weak_ptr<HVQArticleCellFooterView> weak
        = std::static_pointer_cast<HVQArticleCellFooterView>(shared_from_this());
    // Takes a pointer to the handler member, not the handler itself, so each tap runs whatever is
    // set at that moment and a new handler needs no new target.
    auto makeButton = [&](TapHandler HVQArticleCellFooterView::*handler, std::string_view label) {
        auto button = core::make<ui::Button>(ui::ButtonType::Custom);
        button->setAccessibilityLabel(localized(label));
        button->addTarget(
            [weak, handler](ui::Control&, ui::Event*) {
                // The handler may have gone since the touch began.
                if (auto self = weak.lock())
                    if (auto run = (*self).*handler)
                        run();
            },
            ui::ControlEventTouchUpInside);
        // Hidden until a setter supplies a non-empty handler.
        button->setHidden(true);
        addSubview(button);
        return button;
    };
    m_saveButton = makeButton(&HVQArticleCellFooterView::m_saveHandler, "Read Later");
    m_shareButton = makeButton(&HVQArticleCellFooterView::m_shareHandler, "Share");
    // Both buttons must exist by now, since the colour and font updates touch the two of them.
    updateColors();
    updateButtonTitleFonts();
    setTimestampString(std::nullopt);
}

// Computed on each call and not cached here, so updatePreferredFonts can pick up a changed size.
std::shared_ptr<text::Font> HVQArticleCellFooterView::timestampFont()
{
    return brasselMediumFontOfSize(preferredFontSizeForStandardSize(12));
}

std::shared_ptr<text::Font> HVQArticleCellFooterView::buttonFont()
{
    return brasselMediumFontOfSize(preferredFontSizeForStandardSize(9));
}

gfx::Color HVQArticleCellFooterView::buttonColor() { return gfx::Color(0.373, 0.612, 0.78, 1); }

gfx::Color HVQArticleCellFooterView::highlightedButtonColor() { return gfx::Color(0.686, 0.812, 0.894, 1); }

// No text gives no styled string, while an empty text gives an empty styled one; the height
// calculation therefore tests for emptiness separately.
std::optional<text::AttributedString> HVQArticleCellFooterView::timestampAttributedStringWithString(
    std::optional<std::string> const& text)
{
    if (!text)
        return std::nullopt;
    text::Attributes attributes;
    if (auto font = timestampFont())
        attributes[std::string(text::attr::Font)] = std::shared_ptr<text::Font const>(font);
    // The label's text colour, which a styled text here does not take by itself.
    attributes[std::string(text::attr::ForegroundColor)] = gray165Color();
    return text::AttributedString(std::string_view(*text), std::move(attributes));
}

float HVQArticleCellFooterView::heightForFooterWithTimestampString(std::optional<std::string> const& timestamp)
{
    double text = 0;
    // The dereference of timestamp is reached only when styled has a value, which implies that
    // timestamp has one too. A text 15 high gives 15 + 34 = 49; one of 11 or less stays at the
    // minimum of 45.
    if (auto styled = timestampAttributedStringWithString(timestamp); styled && !timestamp->empty())
        text = attributedTextHeightForWidth(*styled, FLT_MAX);
    return std::max(static_cast<float>(text) + 2 * verticalSpace, minimumHeight);
}

// The label is the only store of the time stamp, so one set as an empty string reads back as none.
std::optional<std::string> HVQArticleCellFooterView::timestampString() const
{
    auto text = m_label->text();
    if (text.empty())
        return std::nullopt;
    return text;
}

void HVQArticleCellFooterView::setTimestampString(std::optional<std::string> timestamp)
{
    if (auto styled = timestampAttributedStringWithString(timestamp))
        m_label->setAttributedText(*styled);
    else
        m_label->setText({});
    setNeedsLayout();
}

// An empty handler hides the button, and layout then gives its width and gap to the others.
void HVQArticleCellFooterView::setSaveButtonTapHandler(TapHandler handler)
{
    m_saveHandler = std::move(handler);
    m_saveButton->setHidden(!m_saveHandler);
    setNeedsLayout();
}

void HVQArticleCellFooterView::setShareButtonTapHandler(TapHandler handler)
{
    m_shareHandler = std::move(handler);
    m_shareButton->setHidden(!m_shareHandler);
    setNeedsLayout();
}

void HVQArticleCellFooterView::setArticleSaved(bool saved)
{
    m_articleSaved = saved;
    updateSaveButtonImages();
}

void HVQArticleCellFooterView::setShouldHideButtonLabels(bool hide)
{
    m_hideButtonLabels = hide;
    updateButtonLabelVisibility();
}

void HVQArticleCellFooterView::updatePreferredFonts()
{
    // The font is fixed inside the styled text, so the label's own text is read back and styled
    // again with the current font.
    setTimestampString(timestampString());
    updateButtonTitleFonts();
    updateButtonLabelVisibility();
}

void HVQArticleCellFooterView::updateColors()
{
    m_label->setTextColor(gray165Color());
    for (auto const& button : { m_saveButton, m_shareButton }) {
        button->setTitleColor(buttonColor(), ui::ControlStateNormal);
        button->setTitleColor(highlightedButtonColor(), ui::ControlStateHighlighted);
    }
    updateButtonImages();
}

void HVQArticleCellFooterView::updateButtonTitleFonts()
{
    auto font = buttonFont();
    m_saveButton->titleLabel()->setFont(font);
    m_shareButton->titleLabel()->setFont(font);
    setNeedsLayout();
}

void HVQArticleCellFooterView::updateButtonLabelVisibility()
{
    auto font = buttonFont();
    // Titles disappear once the button font reaches 13 points: 12.9 rounds down to 12 and still
    // shows them. A missing font hides them as well, leaving the images alone.
    bool show = !m_hideButtonLabels && font && std::floor(font->pointSize()) <= 12;
    m_saveButton->setTitle(show ? std::optional(localized("READ LATER")) : std::nullopt, ui::ControlStateNormal);
    m_shareButton->setTitle(show ? std::optional(localized("SHARE")) : std::nullopt, ui::ControlStateNormal);
    // Layout reads this gap, so it has to change together with the titles.
    m_buttonSpacing = show ? 16 : 4;
    setNeedsLayout();
}

void HVQArticleCellFooterView::updateButtonImages()
{
    updateSaveButtonImages();
    auto const& images = buttonImages();
    m_shareButton->setImage(images.share, ui::ControlStateNormal);
    m_shareButton->setImage(images.shareHighlighted, ui::ControlStateHighlighted);
}

void HVQArticleCellFooterView::updateSaveButtonImages()
{
    auto const& images = buttonImages();
    m_saveButton->setImage(m_articleSaved ? images.saveFilled : images.saveUnfilled, ui::ControlStateNormal);
    m_saveButton->setImage(
        m_articleSaved ? images.saveFilledHighlighted : images.saveUnfilledHighlighted, ui::ControlStateHighlighted);
}

void HVQArticleCellFooterView::setInsets(gfx::EdgeInsets insets)
{
    m_insets = insets;
    setNeedsLayout();
}

void HVQArticleCellFooterView::layoutSubviews()
{
    auto b = bounds();
    auto const& margins = m_insets;
    double right = b.width() - margins.right;
    // The buttons stand at the right, title first and image after it.
    for (auto const& button : { m_shareButton, m_saveButton }) {
        // Skipped before any width is taken, so a lone save button moves to the right edge.
        if (button->isHidden())
            continue;
        // Title first, image after it: each moves by the other's width.
        double image = button->currentImage() ? button->currentImage()->size().width : 0;
        double title = button->currentTitle() ? button->titleLabel()->sizeThatFits({}).width : 0;
        // With a title 50 wide and an image 20 wide, the image shifts right by 50 and the title
        // left by 20, which swaps their places. Opposite insets cancel out, so the total width
        // stays the same.
        button->setImageEdgeInsets({ 0, title, 0, -title });
        button->setTitleEdgeInsets({ 0, -image, 0, image });
        auto size = button->sizeThatFits({});
        button->setFrame({ right - size.width, (b.height() - size.height) / 2, size.width, size.height });
        // In a strip 320 wide with a right margin of 10, a share button 60 wide starts at 250;
        // with a gap of 16 the save button then ends at 234.
        right -= size.width + m_buttonSpacing;
    }
    // The footer's height carries the time stamp's measured height as a 32-bit
    // float; a line a hair taller than its label is not drawn at all, so the
    // label takes at least its fitting height.
    double fitting = m_label->text().empty() ? 0 : m_label->sizeThatFits({}).height;
    // The label ends one gap before the leftmost visible button, or at the right margin when both
    // are hidden. If the buttons use up the room, its width stops at 0.
    m_label->setFrame({ margins.left, verticalSpace, std::max(0.0, right - margins.left),
        std::max({ 0.0, b.height() - 2 * verticalSpace, fitting }) });
}
