/*
 * Narrows the inherited hit test so that a touch landing on the text view itself counts only where
 * the character under it carries a link attribute.
 */
#include "text/HVQLinkSelectionTextView.h"

#include "platform/text/TextStorage.h"

ui::View* HVQLinkSelectionTextView::hitTest(gfx::Point p, ui::Event* event)
{
    auto* hit = HVQTextView::hitTest(p, event);
    // A hit on a subview is kept as it is.
    if (hit == this && !hasLinkAttributeAtPoint(p))
        return nullptr;
    return hit;
}

bool HVQLinkSelectionTextView::hasLinkAttributeAtPoint(gfx::Point point)
{
    auto& storage = textStorage();
    if (storage.length() == 0)
        return false;
    auto index = layoutManager().characterIndexForPoint(point, textContainer());
    if (index >= storage.length())
        return false;
    return text::findAttribute(storage.attributesAtIndex(index), text::attr::Link) != nullptr;
}
