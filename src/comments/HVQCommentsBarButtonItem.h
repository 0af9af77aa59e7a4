#pragma once

#include "platform/ui/BarButtonItem.h"

#include <memory>
#include <string>

namespace ui {
class Button;
}

// The comments button of the article bars: a speech bubble showing the
// count ("999+" from 1000, a bold full-width plus for none) that sends the
// action.
class HVQCommentsBarButtonItem : public ui::BarButtonItem {
public:
    HVQCommentsBarButtonItem(int numberOfComments, Action action);

    int numberOfComments() const { return m_numberOfComments; }
    void setNumberOfComments(int count);
    static std::string titleForNumberOfComments(int count);
    // The bubble inside the item's custom view.
    std::shared_ptr<ui::Button> const& commentsButton() const { return m_commentsButton; }

private:
    void updateCommentsButtonText();

    int m_numberOfComments;
    std::shared_ptr<ui::Button> m_commentsButton;
};
