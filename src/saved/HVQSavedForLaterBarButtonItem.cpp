#include "saved/HVQSavedForLaterBarButtonItem.h"

#include "foundation/HVQNamedImages.h"

#include "platform/gfx/Image.h"

namespace {

std::shared_ptr<gfx::Image const> imageFor(bool saved)
{
    // Tinted like the bar's other buttons.
    auto image = HVQNamedImages::imageNamed(saved ? "HVQSaveButtonSaved" : "HVQSaveButton");
    return image ? image->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : nullptr;
}

}

HVQSavedForLaterBarButtonItem::HVQSavedForLaterBarButtonItem(bool savedState, Action action)
    : ui::BarButtonItem(imageFor(savedState), ui::BarButtonItemStyle::Plain, std::move(action))
    , m_savedState(savedState)
{
    setAccessibilityLabel(savedState ? "Saved" : "Save");
}

void HVQSavedForLaterBarButtonItem::toggleButtonState()
{
    m_savedState = !m_savedState;
    setImage(imageFor(m_savedState));
    setAccessibilityLabel(m_savedState ? "Saved" : "Save");
}
