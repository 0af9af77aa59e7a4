#pragma once

#include "platform/ui/ViewController.h"

// The settings screen. Until it is built this is its frame: a titled
// screen that can be pushed, naming what it will hold.
class HVQSettingsTableViewController : public ui::ViewController {
public:
    HVQSettingsTableViewController();
    void loadView() override;
};
