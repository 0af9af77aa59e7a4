#pragma once

#include "platform/ui/BarButtonItem.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}

// The comments button of the article bars: a button showing the count
// ("999+" from 1000, "+" for none) that sends the action.
class HVQCommentsBarButtonItem : public ui::BarButtonItem {
public:
    HVQCommentsBarButtonItem(int numberOfComments, Action action);

    int numberOfComments() const { return m_numberOfComments; }
    void setNumberOfComments(int count);
    static std::string titleForNumberOfComments(int count);
    std::shared_ptr<ui::Button> const& button() const { return m_button; }

private:
    int m_numberOfComments;
    std::shared_ptr<ui::Button> m_button;
};
