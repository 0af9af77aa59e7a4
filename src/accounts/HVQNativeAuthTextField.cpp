/*
 * Sets up and draws a text field that forms the upper or the lower half of a joined box, and
 * styles centred instruction labels. Construction just records the kind and the mode; didInit then
 * applies the kind before the mode, because the placeholder depends on both. The password kinds
 * put an accessory button at the right edge, created on first use. Each layout pass rebuilds the
 * mask and the outline from the current bounds, so both follow a change of size.
 */
#include "accounts/HVQNativeAuthTextField.h"

#include "accounts/HVQOnePasswordHelper.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQBlockBasedButton.h"
#include "foundation/HVQNamedImages.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

#include <algorithm>

namespace {
// The English text is itself the lookup key, so rewording a literal at a call site also changes
// the key.
std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }
// Both password kinds share the placeholder, the secure entry and the lower half of the box; they
// differ in the accessory button.
bool isPasswordKind(HVQNativeAuthTextFieldType type)
{
    return type == HVQNativeAuthTextFieldTypePassword || type == HVQNativeAuthTextFieldTypePasswordManager;
}
}

HVQNativeAuthTextField::HVQNativeAuthTextField(
    HVQNativeAuthTextFieldType type, HVQAuthMode mode, std::weak_ptr<ui::TextFieldDelegate> delegate)
    : ui::TextField(gfx::Rect {})
    , m_type(type)
    , m_mode(mode)
{
    setDelegate(std::move(delegate));
}

void HVQNativeAuthTextField::didInit()
{
    ui::TextField::didInit();
    setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    setFont(brasselMediumFontOfSize(17));
    setBackgroundColor(gfx::Color::whiteColor());
    setTextFieldType(m_type);
    setAuthControllerMode(m_mode);
}

void HVQNativeAuthTextField::setTextFieldType(HVQNativeAuthTextFieldType type)
{
    m_type = type;
    if (type == HVQNativeAuthTextFieldTypeEmail) {
        m_keyboardType = HVQKeyboardType::EmailAddress;
        setReturnKeyType(ui::ReturnKeyType::Next);
    } else if (type == HVQNativeAuthTextFieldTypePassword) {
        setupShowPasswordButton();
        setSecureTextEntry(true);
        setReturnKeyType(ui::ReturnKeyType::Done);
    } else if (type == HVQNativeAuthTextFieldTypePasswordManager) {
        setupOnePasswordButton();
        setSecureTextEntry(true);
        setReturnKeyType(ui::ReturnKeyType::Done);
    }
}

void HVQNativeAuthTextField::setAuthControllerMode(HVQAuthMode mode)
{
    m_mode = mode;
    // The mode changes the wording of the e-mail field alone; a password field reads the same in
    // every mode.
    if (m_type == HVQNativeAuthTextFieldTypeEmail)
        setPlaceholder(localized(mode == HVQAuthModeLogin ? "Email or Member ID" : "Email"));
    else if (isPasswordKind(m_type))
        setPlaceholder(localized("Password"));
    setNeedsLayout();
}

// Created on first request and then reused, so the image set here and the tap action added by the
// controller end up on the same button.
std::shared_ptr<HVQBlockBasedButton> const& HVQNativeAuthTextField::passwordAccessoryButton()
{
    if (!m_accessoryButton)
        m_accessoryButton = core::make<HVQBlockBasedButton>(gfx::Rect { 0, 0, 30, 30 }, 3);
    return m_accessoryButton;
}

void HVQNativeAuthTextField::setupAccessoryButtonWithImageForNormalState(std::shared_ptr<gfx::Image const> image)
{
    auto const& button = passwordAccessoryButton();
    button->setImage(std::move(image), ui::ControlStateNormal);
    button->setTintColor(hvqcolor::gray165Color());
    setRightView(button);
    setRightViewMode(ui::TextFieldViewMode::Always);
}

void HVQNativeAuthTextField::setupShowPasswordButton()
{
    setupAccessoryButtonWithImageForNormalState(HVQNamedImages::imageNamed("HVQShowPasswordIcon"));
    // The second image shows while the button is selected, a state the controller flips together
    // with secure entry.
    passwordAccessoryButton()->setImage(HVQNamedImages::imageNamed("HVQHidePasswordIcon"), ui::ControlStateSelected);
}

void HVQNativeAuthTextField::setupOnePasswordButton()
{
    setupAccessoryButtonWithImageForNormalState(HVQOnePasswordHelper::buttonImage());
}

gfx::Rect HVQNativeAuthTextField::textRectForBounds(gfx::Rect bounds) const
{
    // Keeps 12 points free on each side: a field 300 points wide gets text from x 12 to 288. The
    // max stops a field narrower than 24 points from getting a negative width.
    return { bounds.minX() + 12, bounds.minY(), std::max(0.0, bounds.width() - 24), bounds.height() };
}

gfx::Rect HVQNativeAuthTextField::editingRectForBounds(gfx::Rect bounds) const { return textRectForBounds(bounds); }

gfx::Rect HVQNativeAuthTextField::rightViewRectForBounds(gfx::Rect bounds) const
{
    return ui::TextField::rightViewRectForBounds(bounds).offset(-8, 0);
}

void HVQNativeAuthTextField::layoutSubviews()
{
    ui::TextField::layoutSubviews();
    roundCornersAndAddStroke();
}

void HVQNativeAuthTextField::roundCornersAndAddStroke()
{
    // Each pass replaces the outline, so outlines do not pile up.
    auto sublayers = layer().sublayers();
    // The loop walks a copy of the list, so removing layers does not disturb it. Every shape
    // sublayer goes, so any other ShapeLayer added to this field would vanish at the next layout
    // too.
    for (auto it = sublayers.rbegin(); it != sublayers.rend(); ++it)
        if (std::dynamic_pointer_cast<ui::ShapeLayer>(*it))
            (*it)->removeFromSuperlayer();
    auto b = bounds();
    unsigned corners = isPasswordKind(m_type) ? (gfx::RectCornerBottomLeft | gfx::RectCornerBottomRight)
                                              : (gfx::RectCornerTopLeft | gfx::RectCornerTopRight);
    auto path = gfx::Path::roundedRect(b, corners, gfx::Size { 4, 4 });
    auto mask = std::make_shared<ui::ShapeLayer>();
    mask->setFrame(b);
    mask->setPath(path);
    layer().setMask(mask);
    auto stroke = std::make_shared<ui::ShapeLayer>();
    stroke->setFrame(b);
    stroke->setPath(path);
    stroke->setFillColor(gfx::Color::clear());
    stroke->setStrokeColor(hvqcolor::gray165Color());
    stroke->setLineWidth(0.75);
    // Turns the length of the top edge into a fraction of the outline: 300 by 50 points gives 300
    // / 700, so the stroke starts about 43 percent along. The corners count as square here, and
    // the test for a positive perimeter avoids dividing by zero while the field has no size.
    double perimeter = 2 * b.width() + 2 * b.height();
    // The path starts at the top left and runs clockwise: the password
    // field leaves out its top edge, which the e-mail field above draws.
    stroke->setStrokeStart(isPasswordKind(m_type) && perimeter > 0 ? b.width() / perimeter : 0);
    layer().addSublayer(stroke);
}

void setAttributedTextForLoginWithString(ui::Label& label, std::optional<std::string> const& string)
{
    label.setNumberOfLines(0);
    label.setTextColor(hvqcolor::gray102Color());
    auto style = std::make_shared<text::ParagraphStyle>(text::ParagraphStyle::defaultStyle());
    style->setLineSpacing(5);
    style->setLineBreakMode(text::LineBreakMode::WordWrapping);
    style->setAlignment(text::TextAlignment::Center);
    // The line count and the colour are already set by now, so a label without text is still
    // prepared for a later one.
    if (!string || string->empty())
        return;
    label.setAttributedText(text::AttributedString(*string,
        text::Attributes { { std::string(text::attr::Font), brasselMediumFontOfSize(17) },
            { std::string(text::attr::ParagraphStyle), std::shared_ptr<text::ParagraphStyle const>(style) } }));
}
