#pragma once

#include "platform/ui/BarButtonItem.h"

// The save button of the article bars: the saved or not-saved image, and
// the action on touch up.
class HVQSavedForLaterBarButtonItem : public ui::BarButtonItem {
public:
    HVQSavedForLaterBarButtonItem(bool savedState, Action action);

    bool savedState() const { return m_savedState; }
    void toggleButtonState();

private:
    bool m_savedState;
};
