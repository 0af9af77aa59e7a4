/*
 * Hands the content controller to the platform popover and adds nothing.
 */
#include "foundation/HVQPopoverController.h"

HVQPopoverController::HVQPopoverController(std::shared_ptr<ui::ViewController> contentViewController)
    : ui::PopoverController(std::move(contentViewController))
{
}
