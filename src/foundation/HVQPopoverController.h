#pragma once

#include "platform/ui/PopoverController.h"

// The app's popover controller: the platform's, with pass-through views the
// caller sets (no views pass through unless set).
class HVQPopoverController : public ui::PopoverController {
public:
    explicit HVQPopoverController(std::shared_ptr<ui::ViewController> contentViewController);
};
