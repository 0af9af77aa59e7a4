#pragma once

#include "text/HVQTextView.h"

// A text view that lets touches through to the views behind it except on
// links (the comment bodies are built on it).
class HVQLinkSelectionTextView : public HVQTextView {
public:
    using HVQTextView::HVQTextView;

    ui::View* hitTest(gfx::Point p, ui::Event* event) override;
    // The point is taken as a container point, insets not subtracted.
    bool hasLinkAttributeAtPoint(gfx::Point point);
};
