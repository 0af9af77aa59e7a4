#pragma once

#include "platform/ui/BarButtonItem.h"

#include <memory>

namespace ui {
class Button;
}

// The save button of the article bars: a button showing the saved or
// not-saved artwork, in a container view a little wider and lower than
// itself. Its owner keeps it in step with the saved list by calling
// toggleButtonState after each toggle; the item never asks the list.
class HVQSavedForLaterBarButtonItem : public ui::BarButtonItem {
public:
    static constexpr std::string_view savedImageName = "HVQSavedForLaterArticleTopSaved";
    static constexpr std::string_view notSavedImageName = "HVQSavedForLaterArticleTopNotSaved";

    // Made through core::make: the button's action reaches the item weakly.
    HVQSavedForLaterBarButtonItem(bool savedState, Action action);
    void didInit();

    static std::shared_ptr<gfx::Image const> imageForState(bool saved);

    bool isSaved() const { return m_isSaved; }
    void setIsSaved(bool saved) { m_isSaved = saved; }
    std::shared_ptr<ui::Button> const& savedForLaterButton() const { return m_button; }
    void setSavedForLaterButton(std::shared_ptr<ui::Button> button) { m_button = std::move(button); }
    // Flips isSaved and shows the artwork of the new state.
    void toggleButtonState();

private:
    bool m_isSaved;
    std::shared_ptr<ui::Button> m_button;
};
