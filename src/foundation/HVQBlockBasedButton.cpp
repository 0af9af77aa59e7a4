/*
 * Runs a list of callables on a touch up inside, and paints the button in one of several numbered
 * colour schemes. The constructor just stores the scheme and rounds the corners; didInit then adds
 * the one touch handler and applies the colours. The handler reads the list at the moment of the
 * touch, so actions can be added later and run in the order they were added.
 */
#include "foundation/HVQBlockBasedButton.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"

namespace {
// One point is enough, as a background image is stretched to fill the button.
std::shared_ptr<gfx::Image const> swatch(gfx::Color color) { return gfx::Image::filled({ 1, 1 }, color); }
}

HVQBlockBasedButton::HVQBlockBasedButton(gfx::Rect frame, int colorType)
    : ui::Button(frame)
    , m_colorType(colorType)
{
    layer().setCornerRadius(6);
    // Without clipping, the square background images would cover the rounded corners.
    setClipsToBounds(true);
}

std::shared_ptr<HVQBlockBasedButton> HVQBlockBasedButton::buttonWithType(ui::ButtonType)
{
    return core::make<HVQBlockBasedButton>(gfx::Rect {}, 0);
}

void HVQBlockBasedButton::didInit()
{
    ui::Button::didInit();
    // Done here and not in the constructor, where no shared_ptr owns the button yet and
    // weak_from_this is empty. The handler holds it weakly, because a strong pointer would make
    // the button keep itself alive.
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(weak_from_this().lock());
    addTarget(
        [weak](ui::Control&, ui::Event*) {
            auto self = std::static_pointer_cast<HVQBlockBasedButton>(weak.lock());
            if (!self)
                return;
            auto actions = self->m_actions; // a block may clear them
            for (auto const& action : actions)
                action();
        },
        ui::ControlEventTouchUpInside);
    setColorType(m_colorType);
}

void HVQBlockBasedButton::addAction(std::function<void()> action)
{
    // An empty function is dropped, since calling it would throw.
    if (action)
        m_actions.push_back(std::move(action));
}

void HVQBlockBasedButton::tintColorDidChange()
{
    ui::Button::tintColorDidChange();
    // Scheme 2 is the one that bakes tintColor into its images, so only it has to be rebuilt.
    if (m_colorType == 2)
        setColorType(2);
}

void HVQBlockBasedButton::setColorType(int colorType)
{
    m_colorType = colorType;
    using namespace hvqcolor;
    auto white = gfx::Color::whiteColor();
    // All three states are cleared first because the schemes set different ones: going from 3 to 0
    // would otherwise keep the blue title for the disabled state.
    for (unsigned state : { ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateDisabled }) {
        setBackgroundImage(nullptr, state);
        setTitleColor(std::nullopt, state);
    }
    layer().setBorderWidth(0);
    switch (colorType) {
    case 0:
        layer().setBorderWidth(pixelHeight());
        layer().setBorderColor(gray204Color());
        setTitleColor(gray80Color(), ui::ControlStateNormal);
        setBackgroundImage(swatch(gray226Color()), ui::ControlStateHighlighted);
        break;
    case 1:
        setBackgroundImage(swatch(applicationTintColor()), ui::ControlStateNormal);
        setTitleColor(white, ui::ControlStateNormal);
        setTitleColor(white.withAlpha(0.9), ui::ControlStateDisabled);
        break;
    case 2: {
        auto tint = tintColor();
        setBackgroundImage(swatch(tint), ui::ControlStateNormal);
        setBackgroundImage(swatch(tint.withAlpha(0.4)), ui::ControlStateHighlighted);
        setBackgroundImage(swatch(tint.withAlpha(0.5)), ui::ControlStateDisabled);
        setTitleColor(white, ui::ControlStateNormal);
        setTitleColor(white.withAlpha(0.9), ui::ControlStateDisabled);
        break;
    }
    case 3:
        setTitleColor(blueLinkColor(), ui::ControlStateNormal);
        setTitleColor(blueLinkColor().withAlpha(0.4), ui::ControlStateHighlighted);
        setTitleColor(blueLinkColor(), ui::ControlStateDisabled);
        break;
    case 4:
        setBackgroundImage(swatch(gfx::Color::rgba255(59, 89, 152)), ui::ControlStateNormal);
        setBackgroundImage(swatch(gfx::Color::rgba255(51, 78, 136)), ui::ControlStateHighlighted);
        setTitleColor(white, ui::ControlStateNormal);
        setTitleColor(white.withAlpha(0.9), ui::ControlStateDisabled);
        break;
    case 5:
        setBackgroundImage(swatch(gfx::Color::rgba255(66, 133, 244)), ui::ControlStateNormal);
        setBackgroundImage(swatch(gfx::Color::rgba255(51, 103, 214)), ui::ControlStateHighlighted);
        setTitleColor(white, ui::ControlStateNormal);
        setTitleColor(white.withAlpha(0.9), ui::ControlStateDisabled);
        break;
    // An unlisted number is still stored, and leaves the button without border, background images
    // or title colours of its own.
    default:
        break;
    }
}
