/*
 * Puts text labels over an image view to show a crop's text and the view's size, in two steps that
 * share nothing but the label's tag. A label is first added without a frame, and once the view has
 * a real size it is measured, completed and given a second tag. That tag keeps it from being
 * completed twice and is what removal looks for. The two size functions stand apart and return the
 * view's size in screen pixels.
 */
#include "media/ImageViewCropDisplay.h"

#include "config/HVQConfiguration.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/Attributes.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>

namespace {

// The tag is a label's whole state: 2014 waits for a size, 2000 is placed.
constexpr long unsizedTag = 2014;
constexpr long sizedTag = 2000;
constexpr double labelWidth = 75;

bool isEnabled()
{
    return !HVQConfiguration::isAppStore() && core::UserDefaults::standard().boolForKey(HVQDefaultsUIModeEnabled);
}

}

void setupCropLabelWithText(ui::ImageView& imageView, std::string_view text)
{
    if (!isEnabled())
        return;
    auto label = core::make<ui::Label>(gfx::Rect::zero());
    label->setBackgroundColor(gfx::Color::rgba(1, 1, 0));
    label->setText(std::string(text));
    label->setNumberOfLines(0);
    label->setTag(unsizedTag);
    imageView.addSubview(label);
}

void displayViewSizeForCrop(ui::ImageView& imageView)
{
    // Without a positive width and height the labels keep their waiting tag, so a later call can
    // still place them.
    auto frame = imageView.frame();
    if (!isEnabled() || !(frame.width() > 0) || !(frame.height() > 0))
        return;
    auto font = kickerFontOfSize(10);
    for (auto const& subview : std::vector(imageView.subviews())) {
        auto label = std::dynamic_pointer_cast<ui::Label>(subview);
        if (!label || label->tag() != unsizedTag)
            continue;
        // No space goes between text and width: "crop" on a 320.7 by 180 view becomes "crop320
        // 180".
        std::string text
            = fmt::format("{}{} {}", label->text(), static_cast<int>(frame.width()), static_cast<int>(frame.height()));
        text::ParagraphStyle style;
        style.setParagraphSpacing(-2);
        text::Attributes attributes;
        if (font)
            attributes[std::string(text::attr::Font)] = text::AttributeValue(font);
        attributes[std::string(text::attr::ParagraphStyle)] = text::AttributeValue(style);
        text::AttributedString string(text, attributes);
        double height = text::StringDrawing::boundingRect(
            string, { labelWidth, DBL_MAX }, text::StringDrawing::UsesLineFragmentOrigin)
                            .height();
        if (font)
            label->setFont(font);
        if (!text.empty())
            label->setAttributedText(string);
        label->setFrame({ 0, imageView.frame().height() / 2 - height / 2, labelWidth, height });
        label->setTag(sizedTag);
    }
}

void hideCrop(ui::ImageView& imageView)
{
    // Walks a copy, since removing a label changes the view's own list. The setting isn't asked,
    // so placed labels go even after it is switched off.
    for (auto const& subview : std::vector(imageView.subviews())) {
        if (subview->tag() == sizedTag)
            subview->removeFromSuperview();
    }
}

int viewWidth(ui::ImageView const& imageView)
{
    // Rounds down before scaling: 100.6 points at scale 2 give 200, not 201.
    return static_cast<int>(std::floor(imageView.frame().width()) * ui::Screen::main().scale());
}

int viewHeight(ui::ImageView const& imageView)
{
    return static_cast<int>(std::floor(imageView.frame().height()) * ui::Screen::main().scale());
}
